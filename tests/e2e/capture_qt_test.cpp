// A run in the Qt view (QT_QPA_PLATFORM=offscreen), driven as a user drives it: Enter on the
// start screen, clicks into the inputs of the object form and the device capture form,
// typing, button clicks. The filled device capture form is saved as a PNG file (the
// README's picture): in $QOR_SCREENSHOT_DIR when set, else in the build folder.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "qt_run_fixture.h"

namespace e2e {
namespace {

using CaptureQt = QtViewRun;

// Looks the name up in the form's state and returns the widget at that entry's index, or nullptr
// when no entry has that name, so the callers' assertions can report which name was missing.
QWidget* widget_named(kit::qt::FormWindow* f, const std::string& name) {
    const kit::ShownEntry* e = find_entry(f->state(), name);
    return e ? f->entry_widget(e->index) : nullptr;
}

// Clicks into an input and types.
void type_into(kit::qt::FormWindow* f, const std::string& name, const QString& text) {
    QWidget* w = widget_named(f, name);
    ASSERT_NE(w, nullptr) << name;
    // The click mirrors a user focusing the input before typing into it.
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClicks(w, text);
}
// Finds the entry by its caption and presses it with click(). The test fails if no entry has that
// caption or if it is not a QPushButton.
void click(kit::qt::FormWindow* f, const std::string& caption) {
    auto* b = qobject_cast<QPushButton*>(widget_named(f, caption));
    ASSERT_NE(b, nullptr) << caption;
    b->click();
}

TEST_F(CaptureQt, FillsTheDeviceCaptureFormAndSavesItsPicture) {
    const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
    const fs::path png = fs::path(dir ? dir : QOR_BUILD_DIR) / "geraeteerfassung.png";
    // The old picture is removed so that the exists check after the run can only see a file
    // written by this run.
    fs::remove(png);

    // Holds every box and form already handled, so a window that stays on top for many ticks is
    // acted on only once.
    std::set<QObject*> done;
    QSize saved;
    QString device_title;
    // Reset to 0 once the device form is filled, so the picture is grabbed 15 ticks later, about
    // 600 ms at the 40 ms interval.
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        ++ticks;
        // A message box on top takes precedence over any form, and each box gets Return once.
        if (auto* b = qt->top_box()) {
            if (done.insert(b).second) QTest::keyClick(b, Qt::Key_Return);
            return;
        }
        kit::qt::FormWindow* f = qt->top_form();
        if (!f || !f->isVisible()) return;
        const kit::FormState& s = f->state();
        if (find_entry(s, "kessel")) {  // the device capture form
            if (done.insert(f).second) {
                device_title = f->windowTitle();
                type_into(f, "kessel", "Therma 200");
                type_into(f, "ketyp", "biferral");
                type_into(f, "kefabr", QString::fromUtf8("Heizwerk Öl"));
                type_into(f, "kebj", "1998");
                type_into(f, "kekw", "22");
                type_into(f, "brenner", "Flamma");
                type_into(f, "brbj", "2004");
                type_into(f, "boiler", "Aqua 300");
                type_into(f, "pumpe", "Umlauf 25-60");
                type_into(f, "fest", "Kaminofen");
                ticks = 0;
            } else if (ticks == 15 && saved.isEmpty()) {
                QPixmap pic = f->grab();
                pic.save(QString::fromStdString(png.string()));
                saved = pic.size();
                click(f, "OK");
            }
            return;
        }
        // Every other form is handled only once, the first time it is seen.
        if (!done.insert(f).second) return;
        if (find_entry(s, "persnrsuch")) {  // object form
            type_into(f, "persnrsuch", "12345");
            type_into(f, "obnrdf", "001");
            type_into(f, "itrans", "n");
            type_into(f, "ctrans", "n");
            click(f, "OK");
        } else if (find_entry(s, "antwort2")) {  // the next-object question
            // The keys go to the form itself, not to one of its inputs.
            QTest::keyClicks(f, "n");
            QTest::keyClick(f, Qt::Key_Return);
        } else {  // start screen
            QTest::keyClick(f, Qt::Key_Return);
        }
    });
    // The timer is started before the program runs, so it is already ticking when the first window
    // appears.
    driver.start(40);
    kit::set_view(qt.get());
    test::ProcessState::start_values();
    int code = os::run_program([] {
        program::APPSYS();
        program::MAIN();
    });
    // The driver is stopped and the tables are closed before the records are read back.
    driver.stop();
    db::DBCLOSEALL();
    EXPECT_EQ(code, 0);

    EXPECT_EQ(device_title.toStdString(), rt::to_utf8("Erfassung und Korrektur von Objektstammdaten - Geräte       \u00a0"_cp));
    ASSERT_TRUE(fs::exists(png));
    QImage img(QString::fromStdString(png.string()));
    EXPECT_EQ(img.size(), saved);
    EXPECT_GT(img.width(), 900);

    // The key joins the customer number "12345" and the object number "001" typed into the object
    // form. Padded fields are trimmed, while KEBJ is compared as it is.
    Record r = read(kCapture, kCapture, "12345001");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(rt::TRIM(r.text("KESSEL")), "Therma 200");
    EXPECT_EQ(rt::TRIM(r.text("KEFABR")), "Heizwerk Öl"_cp);
    EXPECT_EQ(r.text("KEBJ"), "1998");
    EXPECT_EQ(rt::TRIM(r.text("FEST")), "Kaminofen");
}

}  // namespace
}  // namespace e2e
