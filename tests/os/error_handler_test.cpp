/*
 * run_program runs a body and catches an rt::Error that it throws. It shows the error through the
 * error presenter, writes it to the error log, runs the exit procedures and returns 1. QUIT ends
 * the run with 0. retrying runs an operation again each time the presenter answers Retry, and the
 * error is thrown again after Cancel. Retry is offered for the OS codes the user can mend and for
 * errors marked as retryable; the presenter is not asked for the rest. A failing exit procedure
 * also ends the run with 1, and control characters in the log are written in caret form so that
 * each field stays on its own line.
 */
#include "temp_root.h"

#include <algorithm>
#include <cerrno>

#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/variables.h"

namespace {
// A missing file gives an empty string.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST_F(TempRoot, ErrorEndsTheRunWithLogExitProceduresAndCodeOne) {
    bool closed = false;
    os::add_exit_procedure([&] { closed = true; });
    int shown = 0;
    // The presenter counts how often it is called and always answers Cancel.
    os::set_error_presenter([&](const rt::Error&, bool) {
        ++shown;
        return os::ErrorChoice::Cancel;
    });
    int code = os::run_program([] {
        // The frame is still live when the error is thrown, so its name VORNALIX must appear in
        // the log.
        rt::Frame f("VORNALIX");
        throw rt::Error("Datei nicht gefunden", "DBUSEAREA", "C:\\qor\\exkdobjekt.dbf", 2);
    });
    // The presenter is cleared while shown, which it refers to, still exists.
    os::set_error_presenter(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(shown, 1);
    std::string log = read_all(os::error_log_path());
    EXPECT_NE(log.find("Datei nicht gefunden"), std::string::npos);
    EXPECT_NE(log.find("DBUSEAREA"), std::string::npos);
    EXPECT_NE(log.find("VORNALIX"), std::string::npos);
}

TEST_F(TempRoot, QuitEndsNormallyAndRunsExitProcedures) {
    bool closed = false;
    os::add_exit_procedure([&] { closed = true; });
    EXPECT_EQ(os::run_program([] { os::QUIT(); }), 0);
    EXPECT_TRUE(closed);
}

TEST_F(TempRoot, RetryRunsTheOperationAgainAndCancelGivesUp) {
    int tries = 0;
    // The answers are used in order: Retry the first time, Cancel the second.
    std::vector<os::ErrorChoice> answers{os::ErrorChoice::Retry, os::ErrorChoice::Cancel};
    os::set_error_presenter([&](const rt::Error&, bool retry) {
        EXPECT_TRUE(retry);
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    // The first failure gets Retry and the operation runs again; the second gets Cancel and the
    // error is thrown again, so tries ends at 2.
    EXPECT_THROW(os::retrying([&] {
                     ++tries;
                     // The final true marks the error as one that can be retried.
                     throw rt::Error("gesperrt", "DBUSEAREA", "x", 0, true);
                 }),
                 rt::Error);
    EXPECT_EQ(tries, 2);
    os::set_error_presenter(nullptr);
}

// Retry is offered for what the user can mend outside the program, whatever the failed
// operation says of itself; not for a damaged file or a fault of the device.
TEST_F(TempRoot, RetryIsOfferedForWhatTheUserCanMend) {
    struct Case {
        const char* what;
        rt::Error error;
        bool offered;
    };
    // ENOSPC, EROFS, EACCES, ENOTDIR and the flag offer a retry; an error with no code and EIO do
    // not, so the presenter must not be asked for them.
    const Case cases[] = {
        {"medium full while writing", rt::Error("Datenträger voll"_cp, "_DBEXPORT", "x", ENOSPC), true},
        {"medium read-only", rt::Error("schreibgeschützt"_cp, "_DBEXPORT", "x", EROFS), true},
        {"file held by another program", rt::Error("benutzt", "_DBEXPORT", "x", EACCES), true},
        {"folder missing", rt::Error("Verzeichnis", "DBCREATEINDEX", "x", ENOTDIR), true},
        {"the operation says so", rt::Error("gesperrt", "DBUSEAREA", "x", 0, true), true},
        {"damaged file", rt::Error("Datei ist beschädigt"_cp, "DBF", "x"), false},
        {"device fault", rt::Error("Dateifehler", "_DBEXPORT", "x", EIO), false},
    };
    for (const Case& c : cases) {
        int asked = 0;
        os::set_error_presenter([&](const rt::Error&, bool retry) {
            EXPECT_TRUE(retry) << c.what;
            ++asked;
            return os::ErrorChoice::Cancel;
        });
        // The error is thrown again both after Cancel and when no retry was offered.
        EXPECT_THROW(os::retrying([&] { throw c.error; }), rt::Error) << c.what;
        EXPECT_EQ(asked, c.offered ? 1 : 0) << c.what;
    }
    os::set_error_presenter(nullptr);
}

TEST_F(TempRoot, FailedExitProcedureIsShownLoggedAndEndsWithCodeOne) {
    // the exit procedures write the tables' last changes: a failure there must not pass
    // for a normal end
    bool earlier_ran = false;
    os::add_exit_procedure([&] { earlier_ran = true; });
    // This procedure fails the way a last write of a table would.
    os::add_exit_procedure([] { throw rt::Error("Datenträger voll"_cp, "DBCOMMIT", "C:\\qor\\x.dbf"); });
    int shown = 0;
    os::set_error_presenter([&](const rt::Error&, bool) {
        ++shown;
        return os::ErrorChoice::Cancel;
    });
    // The body does nothing, so the failure and the code 1 come from the exit procedure alone.
    int code = os::run_program([] {});
    os::set_error_presenter(nullptr);
    EXPECT_EQ(code, 1);
    // The procedure that does not throw still runs.
    EXPECT_TRUE(earlier_ran);  // the others still run
    EXPECT_EQ(shown, 1);
    std::string log = read_all(os::error_log_path());
    // The log holds the text in UTF-8, not in the program's code page.
    EXPECT_NE(log.find(rt::to_utf8("Datenträger voll"_cp)), std::string::npos);
    EXPECT_NE(log.find("DBCOMMIT"), std::string::npos);
}

// A line break or NUL inside a field (a typed folder, a text from a table) stays on the
// field's line, so each entry keeps its layout of one line per field.
TEST_F(TempRoot, ControlCharactersInTheLogStayOnTheirLine) {
    // The file name holds a NUL and ends in "\r\n"; written as they are, these would split its log
    // line.
    std::string file = std::string("A:\\trans") + '\0' + "fer\r\n";
    {
        rt::Frame f("OBJEKT\nSCHLEIFE");
        os::write_error_log(rt::Error("Zeile 1\nZeile 2\x7F", "OP\tX", file, 5));
    }
    std::string log = read_all(os::error_log_path());
    // The newline count is the same as without the control characters, because none of them is
    // written as a raw byte.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log;
    // "\n" is written as ^J and 0x7F as ^?; below, tab becomes ^I, NUL ^@ and "\r" ^M.
    EXPECT_NE(log.find("Beschreibung: Zeile 1^JZeile 2^?\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Operation:    OP^IX\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Datei:        A:\\trans^@fer^M^J\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  OBJEKT^JSCHLEIFE\n"), std::string::npos) << log;
}
