/*
 * Runs the program under one error handler, with the presenter and the exit procedures kept in
 * function-local statics. Errors that escape the main procedure or an exit procedure go to report.
 * report shows them at most once and appends them to the error log. present and ask_retry share
 * the presented flag, so an error the user already saw while being asked to retry is not shown
 * again at the top.
 */
#include "os/error_handler.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <iostream>
#include <vector>

#include "os/drives.h"
#include "runtime/cp850.h"

namespace os {

namespace {
ErrorPresenter& presenter() {
    static ErrorPresenter p;
    return p;
}

std::vector<std::function<void()>>& exit_procs() {
    static std::vector<std::function<void()>> v;
    return v;
}

void present(rt::Error& e) {
    if (e.presented) return;
    e.presented = true;
    // Without a presenter the text goes to standard error, converted from code page 850 to UTF-8.
    if (presenter())
        presenter()(e, false);
    else
        std::cerr << "Fehler: " << rt::to_utf8(e.what()) << "\n";
}

// Shows and logs an error that ends the run, or that arose in an exit procedure.
void report(rt::Error& e) {
    present(e);
    write_error_log(e);
}

void report(const std::exception& ex) {
    // A foreign exception becomes an rt::Error with the operation "intern", its UTF-8 text turned
    // into code page 850.
    rt::Error e(rt::from_utf8(ex.what()), "intern");
    report(e);
}
}  // namespace

void set_error_presenter(ErrorPresenter p) { presenter() = std::move(p); }

bool can_retry(const rt::Error& e) {
    if (e.can_retry()) return true;
    switch (e.os_code()) {
        case ENOENT:
        case ENOTDIR:
        case ENOSPC:
        case EDQUOT:
        case EROFS:
        case EACCES:
        case EPERM:
        case EBUSY:
        case EAGAIN:
            return true;
        default:
            return false;
    }
}

namespace detail {
bool ask_retry(rt::Error& e) {
    // Without a presenter nobody can be asked, so retrying rethrows the error.
    if (!presenter()) return false;
    e.presented = true;
    return presenter()(e, true) == ErrorChoice::Retry;
}
}  // namespace detail

void add_exit_procedure(std::function<void()> fn) { exit_procs().push_back(std::move(fn)); }

bool run_exit_procedures() {
    // The list is moved out and cleared, so a second call runs nothing and procedures registered
    // while these run are not run this time.
    auto procs = std::move(exit_procs());
    exit_procs().clear();
    bool ok = true;
    // The procedures run in reverse order, the last registered first. An error in one is reported,
    // and the loop goes on with the rest.
    for (auto it = procs.rbegin(); it != procs.rend(); ++it) {
        try {
            (*it)();
        } catch (rt::Error& e) {
            report(e);
            ok = false;
        } catch (const std::exception& ex) {
            report(ex);
            ok = false;
        }
    }
    return ok;
}

std::filesystem::path error_log_path() { return data_root() / "anlagenerfassung-error.log"; }

// A log field as one line: control characters are written in caret notation (a line
// feed as ^J, NUL as ^@, DEL as ^?), so every entry keeps its one line per field.
static std::string one_line(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += '^';
            // XOR with 0x40 gives the caret letter, so a tab (0x09) becomes ^I.
            out += static_cast<char>(b ^ 0x40);
        } else {
            out += c;
        }
    }
    return out;
}

void write_error_log(const rt::Error& e) {
    std::error_code ec;
    std::filesystem::create_directories(error_log_path().parent_path(), ec);
    std::ofstream log(error_log_path(), std::ios::app);
    std::time_t t = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    log << "---- " << when << "\n"
        << "Beschreibung: " << one_line(rt::to_utf8(e.description())) << "\n"
        << "Operation:    " << one_line(e.operation()) << "\n"
        << "Datei:        " << one_line(rt::to_utf8(e.filename())) << "\n"
        << "OS-Code:      " << e.os_code() << "\n"
        << "Aufrufe:\n";
    for (const std::string& p : e.call_stack()) log << "  " << one_line(p) << "\n";
}

int run_program(const std::function<void()>& main_procedure) {
    int code = 0;
    try {
        main_procedure();
    } catch (const rt::Quit& q) {
        // An rt::Quit from QUIT ends the run with its own exit code and no error report. The exit
        // procedures still run below.
        code = q.exit_code;
    } catch (rt::Error& e) {
        report(e);
        code = 1;
    } catch (const std::exception& ex) {
        report(ex);
        code = 1;
    }
    // the exit procedures write the tables' last changes: a failure there is no normal end
    if (!run_exit_procedures()) code = 1;
    return code;
}

void QUIT() { throw rt::Quit{0}; }

}  // namespace os
