// The memo editor in the Qt view under QT_QPA_PLATFORM=offscreen: a real dialog with a
// real edit control; what the user types comes back as code page 850 with CR LF line ends.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "forms/memo/memo_edit.h"
#include "forms/memo/popcal.h"
#include "kit/qt/qt_form_window.h"
#include "runtime/dates.h"
#include "kit/event_queue.h"
#include "kit/qt/qt_view.h"
#include "runtime/settings.h"
#include "runtime/variables.h"

namespace {

class QtMemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::release_all();
        rt::reset_settings();
        kit::clear_posted_events();
        view = std::make_unique<kit::qt::QtView>();
        kit::set_view(view.get());
    }
    void TearDown() override {
        kit::set_view(nullptr);
        view.reset();
    }
    // Runs f once the editor is on screen and its loop waits.
    void later(std::function<void()> f, int ms = 30) { QTimer::singleShot(ms, f); }

    std::unique_ptr<kit::qt::QtView> view;
};

QDialog* editor_window(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
    return nullptr;
}

QPushButton* button(QWidget* w, const QString& caption) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

}  // namespace

TEST_F(QtMemoTest, TypeAndSave) {
    QString shown;
    QRect save;
    int dialog_h = 0;
    later([&] {
        QDialog* d = editor_window("Details");
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QPlainTextEdit*>();
        ASSERT_NE(edit, nullptr);
        shown = edit->toPlainText();
        QPushButton* b = button(d, "&Speichern");
        ASSERT_NE(b, nullptr);
        save = b->geometry();
        dialog_h = d->height();
        // "Öl " and Enter at the start, then Ctrl+A (word left: position 2, not select all)
        // and "x" there.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Odiaeresis, QString::fromUtf8("Ö"), Qt::NoModifier);
        QTest::keyClicks(edit, "l ");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "x");
        QTest::mouseClick(b, Qt::LeftButton);
    });
    std::vector<rt::Value> args = {"Kessel\r\nBrenner", 10, 3, 36, 80, true, false, 80, 75, 0, 0, 0, 0, "Details"};
    std::string r = forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args));
    EXPECT_EQ(shown, "Kessel\nBrenner");
    EXPECT_EQ(r, "Öxl \r\nKessel\r\nBrenner"_cp);
    EXPECT_FALSE(rt::is_var("memoabbruch"));
    // The button row sits 10 pixels above the bottom edge.
    EXPECT_EQ(save.x(), 10);
    EXPECT_EQ(save.y(), dialog_h - 10 - 20);
    EXPECT_EQ(editor_window("Details"), nullptr);  // destroyed
}

TEST_F(QtMemoTest, ReadOnlyKeepsTheText) {
    later([&] {
        QDialog* d = editor_window("Lesen");
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QPlainTextEdit*>();
        QTest::keyClicks(edit, "zz");
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(d->findChildren<QPushButton*>().size(), 1);
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    std::vector<rt::Value> args = {"ab\r\ncd", 0, 0, 24, 80, false, {}, {}, {}, {}, {}, {}, {}, "Lesen"};
    EXPECT_EQ(forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args)), "ab\r\ncd");
    EXPECT_TRUE(rt::mvar("memoabbruch").truthy());
}

// A resize: the edit control takes the client area less 20 by 60, the buttons stay at the
// bottom edge.
TEST_F(QtMemoTest, ResizeKeepsTheLayout) {
    QRect edit_geo, save_geo;
    later([&] { editor_window("Gross")->resize(800, 600); });
    later(
        [&] {
            QDialog* d = editor_window("Gross");
            edit_geo = d->findChild<QPlainTextEdit*>()->geometry();
            QPushButton* b = button(d, "&Speichern");
            save_geo = b->geometry();
            QTest::mouseClick(b, Qt::LeftButton);
        },
        120);
    std::vector<rt::Value> args = {"", 10, 3, 36, 80, true, {}, {}, {}, {}, {}, {}, {}, "Gross"};
    forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args));
    EXPECT_EQ(edit_geo.size(), QSize(780, 540));
    EXPECT_EQ(edit_geo.bottom() + 1, 600 - 45);
    EXPECT_EQ(save_geo.top(), 600 - 10 - 20);
}

// The device capture form's call: the window's outer size is the nominal 540.5 by 496
// (widened to the buttons' least width) plus 30 each way; the edit control sits 10 from
// the left and 45 from the bottom of the client area, 30 narrower and 80 lower than the
// outer size.
TEST_F(QtMemoTest, OuterSizeIsThirtyPixelsLarger) {
    const forms::MemoLayout L = forms::memo_layout(10, 3, 36, 80, true, 0, 0);
    EXPECT_EQ(L.height, 496);
    EXPECT_GE(L.width, 540.5);
    const int outer_w = static_cast<int>(std::lround(L.width + 30)), outer_h = static_cast<int>(std::lround(L.height + 30));
    QSize frame, client;
    QRect edit;
    later([&] {
        QDialog* d = editor_window("Details");
        ASSERT_NE(d, nullptr);
        frame = d->frameGeometry().size();
        client = d->size();
        edit = d->findChild<QPlainTextEdit*>()->geometry();
        QTest::keyClick(d->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
    });
    std::vector<rt::Value> args = {"", 10, 3, 36, 80, true, false, 80, 75, 0, 0, 0, 0, "Details"};
    forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args));
    EXPECT_EQ(frame, QSize(outer_w, outer_h));
    EXPECT_LT(client.height(), outer_h);  // the frame is not part of the client area
    EXPECT_EQ(edit.size(), QSize(outer_w - 30, outer_h - 80));
    EXPECT_EQ(edit.x(), 10);
    EXPECT_EQ(client.height() - edit.bottom() - 1, 45);
}

// The pop-up calendar as a real dialog: it opens on the given date, of its two buttons only
// "Ok" is on screen ("Abbrechen" lies outside the window), and "Ok" ends it.
TEST_F(QtMemoTest, PopcalShowsOnlyOkAndOkEndsIt) {
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    bool date_shown = false;
    QStringList on_screen;
    bool clicked = false;
    later([&] {
        kit::qt::FormWindow* f = view->top_form();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Kalender");
        for (QWidget* w : f->findChildren<QWidget*>()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
            if (text == "24.12.21" && w->isVisible()) date_shown = true;
        }
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if ((b->text() == "Ok" || b->text() == "Abbrechen") && b->isVisible() &&
                f->rect().intersects(b->geometry()))
                on_screen << b->text();
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text() == "Ok") {
                clicked = true;
                QTest::mouseClick(b, Qt::LeftButton);
            }
    });
    // A calendar that did not end fails the test instead of waiting for ever.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the calendar did not end";
        kit::Event e;
        e.code = kit::kEvClose;
        view->push(e);
    });
    guard.start(3000);
    EXPECT_TRUE(forms::POPCAL(rt::make_date(2021, 12, 24)));
    EXPECT_TRUE(guard.isActive());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(date_shown);
    EXPECT_EQ(on_screen, QStringList{"Ok"});
    EXPECT_EQ(view->top_form(), nullptr);
}

int main(int argc, char** argv) {
    // CTest sets the platform; test discovery at build time runs without it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
