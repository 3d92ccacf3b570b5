// A whole run of the program in the scripted view, on an installation that the set-up
// made in a temporary data root (drive C, tables in \qor\), with a drive E holding
// the folder \transfer\ as the transfer medium. Each run() starts from a fresh variable
// store and settings, as a new start of the program does; the script goes to view(), and
// so do the error boxes, as in the program. The forms shown are read back by the names of
// their entries (entries_by_name.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "entries_by_name.h"
#include "kit/app_window.h"
#include "kit/error_box.h"
#include "kit/event_queue.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "kit/multiline_edit.h"
#include "kit/scripted/scripted_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "program/appsys_main.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "support/process_state.h"
#include "support/temp_dir.h"
#include "tables/installation.h"

namespace e2e {

namespace fs = std::filesystem;
using kit::kKeyEnter;
using kit::kKeyEsc;
using kit::kKeyTab;

// Keys typed while the memo editor's edit control has the focus go to it, as the window
// system delivers them. on_box runs when a box opens, before the script answers it: what
// the user does outside the program meanwhile (plugs in the stick).
class View : public kit::scripted::ScriptedView {
public:
    std::function<void(const kit::BoxState&)> on_box;
    void open_box(const kit::BoxState& b) override {
        ScriptedView::open_box(b);
        if (on_box) on_box(b);
    }
    std::optional<kit::Event> next_event(double timeout) override {
        auto e = ScriptedView::next_event(timeout);
        if (e && e->code == kit::kEvKeyboard && !e->target &&
            std::dynamic_pointer_cast<kit::MultiLineEdit>(kit::focus_widget()))
            e->target = kit::focus_widget();
        return e;
    }
};

inline const std::string kCapture = "C:\\qor\\exkdobjekt";
inline const std::string kTransfer = "E:\\transfer\\xkdobjekt";

class Run : public ::testing::Test {
protected:
    test::TempDir temp{"qor-e2e"};
    fs::path root = temp.path();
    std::unique_ptr<View> v = std::make_unique<View>();
    test::ProcessState state;

    View& view() { return *v; }

    void SetUp() override {
        fs::create_directories(root / "e" / "transfer");
        os::init_drives(root);
        db::install();
        tables::set_up_installation('C', [](const std::string&) {});
    }

    // One run of the program; returns its exit code. The script must be used up.
    int run() {
        test::ProcessState::start_values();
        os::init_drives(root);
        db::install();
        kit::install_error_presenter();
        kit::set_view(v.get());
        int code = os::run_program([] {
            program::APPSYS();
            program::MAIN();
        });
        db::DBCLOSEALL();  // what the platform's exit procedure does at the end of a run
        EXPECT_EQ(view().steps_left(), 0u) << "Skript nicht aufgebraucht";
        return code;
    }
    // A new view for the next run.
    View& next_view() {
        v = std::make_unique<View>();
        return *v;
    }

    // The object form: customer, object, import and transfer answers, drive and folder
    // (nullptr leaves an input as it comes), then "OK".
    void object_form(const char* kunde, const char* objekt, const char* import, const char* transfer,
                     const char* lw = nullptr, const char* pfad = nullptr) {
        auto& s = view().script().form();
        if (kunde) s.focus("persnrsuch").keys(kunde);
        if (objekt) s.focus("obnrdf").keys(objekt);
        if (import) s.focus("itrans").keys(import);
        if (transfer) s.focus("ctrans").keys(transfer);
        if (lw) s.focus("translw").keys(lw);
        if (pfad) s.focus("transpfad").keys(pfad);
        s.click("OK");
    }
    void next_object(const char* answer) { view().script().form().keys(answer).key(kKeyEnter); }
    void start_screen() { view().script().form().key(kKeyEnter); }
    void close_box() { view().script().box().key(kKeyEnter); }

    // The form shown n-th (from 0) with the given title start.
    const kit::FormState& form(std::size_t n) { return view().forms().at(n).opened; }
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& b : view().boxes()) out.push_back(b.lines.size() > 1 ? b.lines[1] : std::string());
        return out;
    }

    // A record of a table read back by key through its index (work area 200).
    struct Record {
        bool found = false;
        std::map<std::string, rt::Value> fields;
        std::string text(const std::string& f) const { return fields.at(f).text(); }
    };
    Record read(const std::string& table, const std::string& index, const std::string& key) {
        Record r;
        int before = db::SELECT();
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", table, "lesen", false);
        db::ORDLISTADD(index);
        if (db::DBSEEK(key)) {
            r.found = true;
            for (int i = 1; i <= db::FCOUNT(); ++i) r.fields[db::FIELDNAME(i)] = db::FIELDGET(i);
        }
        db::DBCLOSEAREA();
        db::DBSELECTAREA(before);
        return r;
    }
    // OBNR of every record in index order, and the record count.
    std::vector<std::string> keys_in_order(const std::string& table, const std::string& index) {
        std::vector<std::string> out;
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", table, "lesen", false);
        if (!index.empty()) db::ORDLISTADD(index);
        for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) out.push_back(db::fget("OBNR").text());
        db::DBCLOSEAREA();
        return out;
    }
    // Writes fields of a record found by key (the table opened exclusive with its index).
    void write(const std::string& table, const std::string& index, const std::string& key,
               const std::vector<std::pair<std::string, rt::Value>>& values) {
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", table, "schreiben", false);
        db::ORDLISTADD(index);
        ASSERT_TRUE(db::DBSEEK(key)) << key;
        for (const auto& [f, val] : values) db::fput(f, val);
        db::DBCLOSEAREA();
    }
    // Appends a capture record (the capture table opened exclusive with its index).
    void add_capture_record(const std::string& key, const std::string& kessel, const std::string& info = "") {
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", kCapture, "schreiben", false);
        db::ORDLISTADD(kCapture);
        db::DBAPPEND();
        db::fput("OBNR", key);
        db::fput("PERSNR", key.substr(0, 5));
        db::fput("KESSEL", kessel);
        if (!info.empty()) db::fput("INFO", info);
        db::DBCLOSEAREA();
    }
    // Writes the transfer table on E:\transfer\ from the capture table, as the export does.
    void make_transfer_table() {
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", kCapture, "lesen", false);
        db::ORDLISTADD(kCapture);
        db::DbExport(kTransfer + ".dbf");
        db::DBUSEAREA(false, "", kTransfer + ".dbf", "neu", false);
        db::DBCREATEINDEX(kTransfer + ".ntx", "obnr");
        db::DBCLOSEAREA();
    }
    long record_count(const std::string& table) {
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", table, "zaehlen", false);
        long n = db::RECCOUNT();
        db::DBCLOSEAREA();
        return n;
    }
    std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

}  // namespace e2e
