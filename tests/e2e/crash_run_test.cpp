// A run that dies (SIGKILL) or is asked to end (SIGTERM, SIGHUP, as at a logout) at a moment
// of the capture of a new object loses at most the input being edited: the next run finds
// the object by its key without appending it again, shows every value typed before the last
// input was left, and exports it. The first run goes on in a child process; at the moment
// its script names, its view reports through a pipe and waits there, so the test signals it
// exactly then.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "os/quit_signals.h"
#include "run_fixture.h"
#include "support/process.h"

namespace e2e {
namespace {

// A scripted event that stands for a moment of the run: the view reports it and waits for a
// request to end the run (or for its death).
constexpr int kMoment = 0x7FFF0001;

class MomentView : public View {
public:
    int report = -1;
    std::optional<kit::Event> next_event(double timeout) override {
        auto e = View::next_event(timeout);
        if (!e || e->code != kMoment) return e;
        (void)!::write(report, "m", 1);
        pollfd p{os::quit_signal_fd(), POLLIN, 0};
        while (::poll(&p, 1, -1) < 0) {
        }
        return std::nullopt;  // the runner asks again and meets the request
    }
};

kit::Event moment() {
    kit::Event e;
    e.code = kMoment;
    return e;
}

const std::string kKey = "12345001";
const std::string kNote = "Brenner neu eingestellt";

struct Case {
    const char* name;
    int signal;
    // The first run after the object form, up to the moment.
    std::function<void(kit::scripted::Script&)> script;
    const char* kessel;  // what the next run shows, blank-padded to the field
    const char* ketyp;
    const char* info;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CrashRun : public Run, public ::testing::WithParamInterface<Case> {
protected:
    // Runs the program in a child process up to the moment and signals it there; gives how
    // the child ended (exit code, or 128 + signal).
    int run_until_moment(const Case& c) {
        int p[2];
        if (::pipe(p) != 0) return -1;
        auto mv = std::make_unique<MomentView>();
        mv->report = p[1];
        v = std::move(mv);
        start_screen();
        object_form("12345", "001", "n", nullptr);
        c.script(view().script());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(p[0]);
            os::catch_quit_signals();
            ::_exit(run());
        }
        ::close(p[1]);
        char m = 0;
        const bool reached = ::read(p[0], &m, 1) == 1;
        ::close(p[0]);
        if (reached) ::kill(pid, c.signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(reached) << "the run ended before the moment";
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST_P(CrashRun, NextRunFindsTheObjectWithWhatWasTypedAndExportsIt) {
    const Case& c = GetParam();
    const int ended = run_until_moment(c);
    // asked to end, the run ends as a cancelled one does; killed, it just dies
    EXPECT_EQ(ended, c.signal == SIGKILL ? 128 + SIGKILL : 0);

    next_view();
    start_screen();
    object_form("12345", "001", "n", nullptr, "e", "\\transfer");
    view().script().form().click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);

    const kit::FormState& geraete = form(2);
    EXPECT_EQ(rt::TRIM(entry(geraete, "kessel").text), c.kessel);
    EXPECT_EQ(rt::TRIM(entry(geraete, "ketyp").text), c.ketyp);
    EXPECT_EQ(record_count(kCapture), 1);  // found, not appended again
    Record r = read(kTransfer, kTransfer, kKey);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.text("OBNR"), kKey);
    EXPECT_EQ(rt::TRIM(r.text("KESSEL")), c.kessel);
    EXPECT_EQ(rt::TRIM(r.text("KETYP")), c.ketyp);
    EXPECT_EQ(r.text("INFO"), c.info);
}

using kit::scripted::Script;

void typed_and_left(Script& s) { s.form().focus("kessel").keys("Vitola").key(kKeyTab); }
void next_input_typed(Script& s) {
    typed_and_left(s);
    s.keys("NT 24").post(moment());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CrashRun,
    ::testing::Values(
        Case{"KilledRightAfterTheAppend", SIGKILL, [](Script& s) { s.form().post(moment()); }, "", "", ""},
        Case{"KilledAfterAnInputWasLeft", SIGKILL, [](Script& s) {
                 typed_and_left(s);
                 s.post(moment());
             }, "Vitola",
             "", ""},
        Case{"KilledWhileTheNextInputIsEdited", SIGKILL, next_input_typed, "Vitola", "", ""},
        Case{"KilledAfterTheNoteWasSaved", SIGKILL,
             [](Script& s) {
                 s.form().focus("kessel").keys("Vitola").click("Details eintragen").post(moment());
                 s.dialog().keys(kNote).click("Speichern");
             },
             "Vitola", "", kNote.c_str()},
        Case{"KilledAtTheNextObjectQuestion", SIGKILL,
             [](Script& s) {
                 typed_and_left(s);
                 s.keys("NT 24").click("OK");
                 s.form().post(moment());
             },
             "Vitola", "NT 24", ""},
        Case{"TerminatedWhileTheNextInputIsEdited", SIGTERM, next_input_typed, "Vitola", "NT 24", ""},
        Case{"HungUpWhileTheNextInputIsEdited", SIGHUP, next_input_typed, "Vitola", "NT 24", ""},
        Case{"TerminatedInTheNoteEditor", SIGTERM,
             [](Script& s) {
                 s.form().focus("kessel").keys("Vitola").click("Details eintragen");
                 s.dialog().keys("nicht gespeichert").post(moment());
             },
             "Vitola", "", ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The record an older build left at a crash (the count says 1, the record is an end mark and
// NULs, the index knows nothing of it) neither stops the capture nor its export; the set-up
// tool reports it and makes it a blank record.
TEST_F(Run, ARecordAnOlderBuildLeftAtACrashStopsNeitherTheCaptureNorTheExport) {
    const fs::path dbf = root / "c" / "qor" / "exkdobjekt.dbf";
    std::string b = slurp(dbf);
    const std::size_t hlen = uint8_t(b[8]) | uint8_t(b[9]) << 8, rlen = uint8_t(b[10]) | uint8_t(b[11]) << 8;
    b.resize(hlen);
    b += '\x1A' + std::string(rlen - 1, '\0') + '\x1A';
    b[4] = 1;
    std::ofstream(dbf, std::ios::binary | std::ios::trunc) << b;

    start_screen();
    object_form("12345", "001", "n", nullptr, "e", "\\transfer");
    view().script().form().focus("kessel").keys("Vitola").click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);
    Record r = read(kTransfer, kTransfer, kKey);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(rt::TRIM(r.text("KESSEL")), "Vitola");
    EXPECT_EQ(record_count(kTransfer), 2);  // the odd record went along, as a blank live one

    const test::ProcessResult setup = test::run_process({QOR_SETUP_TOOL}, {"QOR_DATA=" + root.string()});
    ASSERT_EQ(setup.exit_code, 0) << setup.out;
    EXPECT_NE(setup.out.find("Satz 1 in C:\\qor\\exkdobjekt.dbf: Löschkennzeichen 0x1A durch Leerzeichen ersetzt"),
              std::string::npos)
        << setup.out;
    EXPECT_EQ(slurp(dbf).substr(hlen, rlen), std::string(rlen, ' '));
}

}  // namespace
}  // namespace e2e
