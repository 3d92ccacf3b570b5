// RECLOCK, ADDREC and FILLOCK against a second process that holds the lock.
#include <gtest/gtest.h>

#include "dbf/xbase.h"
#include "frame/record_locks.h"
#include "kit/keys.h"
#include "frame/installation.h"

namespace {

class RecordLocks : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        db::DBCREATE("C:\\kunden", {{"NAME", 'C', 10, 0}});
        db::DBSELECTAREA(7);
        db::DBUSEAREA(false, "", "C:\\kunden", "kunden", true);
        db::DBAPPEND();
        db::fput("NAME", "erster");
        db::DBCOMMIT();
        db::DBUNLOCK();
    }
    // Starts the other program while this one has the table closed (a forked process
    // must not share this one's open files), then opens it again on record 1.
    std::unique_ptr<test::OtherProgram> other_program(void (*hold)()) {
        db::DBSELECTAREA(7);
        db::DBCLOSEAREA();
        auto h = std::make_unique<test::OtherProgram>(hold);
        db::DBUSEAREA(false, "", "C:\\kunden", "kunden", true);
        db::DBGOTO(1);
        return h;
    }
    static void hold_record() {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\kunden", "kunden", true);
        if (db::NETERR() || !db::RLOCK()) throw 1;
    }
    static void hold_table() {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\kunden", "kunden", true);
        if (db::NETERR() || !db::FLOCK()) throw 1;
    }
};

TEST_F(RecordLocks, FreeRecordLocksAtOnce) {
    double start = view.clock();
    EXPECT_TRUE(frame::RECLOCK());
    EXPECT_EQ(view.clock(), start);
    EXPECT_TRUE(view.forms().empty());
}

TEST_F(RecordLocks, HeldRecordPromptsAfterNineTriesEachRound) {
    auto other = other_program(hold_record);
    view.script().form().key(kit::kKeyEnter);
    view.script().form().keys("n").key(kit::kKeyEnter);
    double start = view.clock();
    EXPECT_FALSE(frame::RECLOCK());
    EXPECT_TRUE(rt::mvar("esca").truthy());
    ASSERT_EQ(view.forms().size(), 2u);
    EXPECT_EQ(view.forms()[1].opened.entries.at(1).text, "Satz in KUNDEN von einer anderen Anwendung im Netz gesperrt");
    EXPECT_NEAR(view.clock() - start, 2 * 9 * 0.5, 0.01);
    // From the first refused try of each round to its prompt, a notice names the record's table.
    ASSERT_EQ(view.notices().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(view.notices()[round].line, "Warte auf Satz in KUNDEN - von einem anderen Programm belegt ...");
        EXPECT_NEAR(view.notices()[round].came - start, 4.5 * round, 0.01);
        EXPECT_NEAR(view.notices()[round].went - start, 4.5 * (round + 1), 0.01);
    }
}

TEST_F(RecordLocks, HeldTablePromptsForFileLock) {
    auto other = other_program(hold_table);
    view.script().form().key(kit::kKeyEsc);
    double start = view.clock();
    EXPECT_FALSE(frame::FILLOCK());
    ASSERT_EQ(view.forms().size(), 1u);
    EXPECT_EQ(view.forms()[0].opened.entries.at(1).text, "Datei KUNDEN von einer anderen Anwendung im Netz gesperrt");
    EXPECT_NEAR(view.clock() - start, 9.0, 0.01);
}

TEST_F(RecordLocks, RefusedAppendNeverReturnsTrue) {
    auto other = other_program(hold_table);
    // After each refused append the current record is locked too (the table lock of the
    // other program refuses that as well, so its own prompt comes and is given up), then
    // the append's prompt after the ninth refused append.
    for (int i = 0; i < 9; ++i) view.script().form().key(kit::kKeyEsc);
    view.script().form().keys("n").key(kit::kKeyEnter);
    EXPECT_FALSE(frame::ADDREC());
    ASSERT_EQ(view.forms().size(), 10u);
    EXPECT_EQ(view.forms()[0].opened.entries.at(1).text, "Satz in KUNDEN von einer anderen Anwendung im Netz gesperrt");
    EXPECT_EQ(view.forms()[9].opened.entries.at(1).text,
              "Neuer Satz in KUNDEN von einer anderen Anwendung im Netz gesperrt");
    other->release();
    EXPECT_EQ(db::RECCOUNT(), 1);
}

TEST_F(RecordLocks, AppendMakesTheNewRecordCurrent) {
    EXPECT_TRUE(frame::ADDREC());
    EXPECT_EQ(db::RECNO(), 2);
    EXPECT_EQ(db::fget("NAME").text(), std::string(10, ' '));
}

TEST_F(RecordLocks, WithoutNetworkNothingIsLockedAndAppendRunsOnce) {
    rt::assign("netz", false);
    auto other = other_program(hold_record);
    EXPECT_TRUE(frame::RECLOCK());
    EXPECT_TRUE(frame::FILLOCK());
    other->release();
    EXPECT_TRUE(frame::ADDREC());
    EXPECT_EQ(db::RECCOUNT(), 2);
    EXPECT_TRUE(view.forms().empty());
    EXPECT_TRUE(frame::UNLOCKE());
}

}  // namespace
