#include "temp_root.h"

#include <algorithm>

#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/variables.h"

namespace {
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST_F(TempRoot, ErrorEndsTheRunWithLogExitProceduresAndCodeOne) {
    bool closed = false;
    os::add_exit_procedure([&] { closed = true; });
    int shown = 0;
    os::set_error_presenter([&](const rt::Error&, bool) {
        ++shown;
        return os::ErrorChoice::Cancel;
    });
    int code = os::run_program([] {
        rt::Frame f("VORNALIX");
        throw rt::Error("Datei nicht gefunden", "DBUSEAREA", "C:\\qor\\exkdobjekt.dbf", 2);
    });
    os::set_error_presenter(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(shown, 1);
    std::string log = read_all(os::error_log_path());
    EXPECT_NE(log.find("Datei nicht gefunden"), std::string::npos);
    EXPECT_NE(log.find("DBUSEAREA"), std::string::npos);
    EXPECT_NE(log.find("VORNALIX"), std::string::npos);
    rt::release_all();
}

TEST_F(TempRoot, QuitEndsNormallyAndRunsExitProcedures) {
    bool closed = false;
    os::add_exit_procedure([&] { closed = true; });
    EXPECT_EQ(os::run_program([] { os::QUIT(); }), 0);
    EXPECT_TRUE(closed);
}

TEST_F(TempRoot, RetryRunsTheOperationAgainAndCancelGivesUp) {
    int tries = 0;
    std::vector<os::ErrorChoice> answers{os::ErrorChoice::Retry, os::ErrorChoice::Cancel};
    os::set_error_presenter([&](const rt::Error&, bool retry) {
        EXPECT_TRUE(retry);
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    EXPECT_THROW(os::retrying([&] {
                     ++tries;
                     throw rt::Error("gesperrt", "DBUSEAREA", "x", 0, true);
                 }),
                 rt::Error);
    EXPECT_EQ(tries, 2);
    os::set_error_presenter(nullptr);
}

TEST_F(TempRoot, FailedExitProcedureIsShownLoggedAndEndsWithCodeOne) {
    // the exit procedures write the tables' last changes: a failure there must not pass
    // for a normal end
    bool earlier_ran = false;
    os::add_exit_procedure([&] { earlier_ran = true; });
    os::add_exit_procedure([] { throw rt::Error("Datenträger voll"_cp, "DBCOMMIT", "C:\\qor\\x.dbf"); });
    int shown = 0;
    os::set_error_presenter([&](const rt::Error&, bool) {
        ++shown;
        return os::ErrorChoice::Cancel;
    });
    int code = os::run_program([] {});
    os::set_error_presenter(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(earlier_ran);  // the others still run
    EXPECT_EQ(shown, 1);
    std::string log = read_all(os::error_log_path());
    EXPECT_NE(log.find(rt::to_utf8("Datenträger voll"_cp)), std::string::npos);
    EXPECT_NE(log.find("DBCOMMIT"), std::string::npos);
}

// A line break or NUL inside a field (a typed folder, a text from a table) stays on the
// field's line, so each entry keeps its layout of one line per field.
TEST_F(TempRoot, ControlCharactersInTheLogStayOnTheirLine) {
    std::string file = std::string("A:\\trans") + '\0' + "fer\r\n";
    {
        rt::Frame f("OBJEKT\nSCHLEIFE");
        os::write_error_log(rt::Error("Zeile 1\nZeile 2\x7F", "OP\tX", file, 5));
    }
    std::string log = read_all(os::error_log_path());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log;
    EXPECT_NE(log.find("Beschreibung: Zeile 1^JZeile 2^?\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Operation:    OP^IX\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Datei:        A:\\trans^@fer^M^J\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  OBJEKT^JSCHLEIFE\n"), std::string::npos) << log;
    rt::release_all();
}
