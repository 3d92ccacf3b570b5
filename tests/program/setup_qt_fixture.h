// The set-up forms (first start, drive letters) in the Qt view, offscreen, driven as a user
// drives them: clicks into inputs, keys, button clicks, Enter on the boxes. A test lists
// its steps in order; each runs once the view waits for the user and its window is on top,
// and the code under test runs them from its loop. The data root is a fresh temporary
// folder, not made until the code under test makes it.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "e2e/entries_by_name.h"
#include "kit/qt/qt_form_window.h"
#include "os/drives.h"
#include "runtime/cp850.h"
#include "support/qt/qt_fixture.h"
#include "support/temp_dir.h"

namespace setup_test {

namespace fs = std::filesystem;

class SetupQt : public test::QtFixture {
protected:
    test::TempDir temp{"qor-setup"};
    fs::path root = temp.path() / "daten";  // the data root, not there yet
    fs::path elsewhere = temp.path() / "anderswo";

    void SetUp() override {
        test::QtFixture::SetUp();
        fs::create_directories(elsewhere);
        os::init_drives(root);
        db::install();
    }
    void TearDown() override {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps not run";
        steps_.clear();
        test::QtFixture::TearDown();
    }

    // The next step: on the form on top that has an entry of that name (an input's
    // variable, a button's caption, a text).
    void on_form(std::string entry, std::function<void(kit::qt::FormWindow*)> act) {
        steps_.push_back({[this, entry] {
                              auto* f = view->top_form();
                              return !view->top_box() && f && find(f, entry);
                          },
                          [this, act] { act(view->top_form()); }});
        if (steps_.size() == 1) arm();
    }
    // The next step: on the box on top; its text (the lines joined by blanks) is kept in
    // box_texts, then Enter closes it.
    void on_box() {
        steps_.push_back({[this] { return view->top_box() != nullptr; },
                          [this] {
                              auto* b = view->top_box();
                              std::string text;
                              for (QLabel* l : b->lines) text += (text.empty() ? "" : " ") + l->text().toStdString();
                              box_texts.push_back(text);
                              QTest::keyClick(b, Qt::Key_Return);
                          }});
        if (steps_.size() == 1) arm();
    }
    std::vector<std::string> box_texts;  // UTF-8

    // The entry of a name (UTF-8) as e2e::find_entry finds it.
    static const kit::ShownEntry* find(kit::qt::FormWindow* f, const std::string& name) {
        return e2e::find_entry(f->state(), rt::from_utf8(name));
    }
    // An input's widget, a button's, a text's.
    static QWidget* widget(kit::qt::FormWindow* f, const std::string& name) {
        const kit::ShownEntry* e = find(f, name);
        return e ? f->entry_widget(e->index) : nullptr;
    }
    // What an entry shows (UTF-8, without the blanks it is padded with).
    static std::string shows(kit::qt::FormWindow* f, const std::string& name) {
        const kit::ShownEntry* e = find(f, name);
        std::string t = e ? rt::to_utf8(e->text) : std::string("<keine Eingabe " + name + ">");
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // The texts of a form, one a line (UTF-8, without the blanks they are padded with).
    static std::string texts(kit::qt::FormWindow* f) {
        std::string out;
        for (const kit::ShownEntry& e : f->state().entries) {
            if (e.kind != kit::EntryKind::Text) continue;
            const std::string t = rt::to_utf8(e.text);
            out += t.substr(0, t.find_last_not_of(' ') + 1) + "\n";
        }
        return out;
    }
    // Clicks into an input, clears it and types text (UTF-8).
    static void retype(kit::qt::FormWindow* f, const std::string& name, const std::string& text) {
        QWidget* w = widget(f, name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Home);
        for (int i = 0; i < 80; ++i) QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, QString::fromStdString(text));
    }
    static void click(kit::qt::FormWindow* f, const std::string& caption) {
        auto* b = qobject_cast<QPushButton*>(widget(f, caption));
        ASSERT_NE(b, nullptr) << caption;
        b->click();
    }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Every file and folder under a folder, relative to it.
    static std::vector<std::string> tree(const fs::path& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void arm() {
        qt->when_waiting(
            [this] {
                Step s = steps_.front();
                steps_.pop_front();
                if (!steps_.empty()) arm();
                s.act();
            },
            [this] { return !steps_.empty() && steps_.front().ready(); });
    }
    std::deque<Step> steps_;
};

}  // namespace setup_test
