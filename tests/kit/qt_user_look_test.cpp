// What the user sees around the forms in the Qt view (QT_QPA_PLATFORM=offscreen): Qt's own
// texts in German, boxes titled with the program's name, a focus plain to see and only in
// the window that has the input, a date that does not exist refused, the lock wait's
// notice, and the names a screen reader says for inputs and buttons.
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/app_window.h"
#include "kit/message_box.h"
#include "kit/qt/qt_focus_button.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "kit/wait_notice.h"
#include "kit_fixture.h"
#include "runtime/cp850.h"
#include "runtime/dates.h"
#include "support/qt/qt_fixture.h"

namespace {

class QtUserLook : public test::QtFixture {};

rt::Array options() {
    rt::Array o = rt::array_of(kit::option::Count);
    kit::option_at(o, kit::option::Height) = 800;
    kit::option_at(o, kit::option::Width) = 1400;
    kit::option_at(o, kit::option::TextFont) = "10.Verdana";
    kit::option_at(o, kit::option::FieldFont) = "10.Verdana";
    // red on yellow for the input with the focus, blue on white for the others
    kit::option_at(o, kit::option::InputColors) = rt::array({rt::array({2, 6}), rt::array({1, -2})});
    return o;
}

QStringList texts_of(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text().remove('&').section('\t', 0, 0);
    return out;
}

// Pixels of a colour in a picture.
int pixels_of(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == colour;
    return n;
}

}  // namespace

// The memo editor's context menu and Qt's standard buttons speak German.
TEST_F(QtUserLook, QtsOwnTextsAreGerman) {
    QPlainTextEdit edit;
    edit.setPlainText("Text");
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = texts_of(*menu);
    for (const char* german : {"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen",
                               "Alles auswählen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german << " in " << texts.join(", ").toStdString();
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        EXPECT_FALSE(texts.contains(english)) << english;
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), "Ja");
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().remove('&'), "Nein");
}

// A box without a title of its own bears the main window's, without the blanks that spread
// it over the main window; one with a title keeps it.
TEST_F(QtUserLook, BoxesBearTheProgramsName) {
    auto main = std::make_shared<kit::Dialog>();
    main->set_title("      QOR Anlagenerfassung      Version 1.0   01.01.22    ");
    kit::SETAPPWINDOW(main);
    QStringList titles;
    auto take = [&] {
        titles << view->top_box()->windowTitle();
        QTest::keyClick(view->top_box(), Qt::Key_Return);
    };
    when_waiting(take, [&] { return view->top_box() != nullptr; });
    kit::DC_MSGBOX({{}, {}, "Gespeichert"});
    when_waiting(take, [&] { return view->top_box() != nullptr; });
    kit::DC_MSGBOX({{}, {}, "Gespeichert", {}, {}, {}, {}, "Hinweis"});
    kit::SETAPPWINDOW(nullptr);
    EXPECT_EQ(titles, (QStringList{"QOR Anlagenerfassung Version 1.0 01.01.22", "Hinweis"}));
}

// The button with the focus wears a frame as plain as the focused input's colour; under a
// box the form shows no focus: the focused input looks like the others until the box goes.
TEST_F(QtUserLook, FocusIsPlainAndOnlyInTheActiveWindow) {
    rt::PUBLIC("a", " ");
    rt::PUBLIC("b", " ");
    rt::Array l = rt::array();
    kittest::input(l, "a", 3, 25);
    kittest::input(l, "b", 4, 25);
    kittest::button(l, "Info", 37, 50, [](std::span<rt::Value>) {
        kit::DC_MSGBOX({{}, {}, "Hinweis"});
        return rt::Value();
    });
    kittest::exit_button(l, "Abbruch", 25, kit::action::Cancel);
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    QColor under_box, after_box;
    QImage focused, unfocused;
    auto base = [&] { return view->top_form()->entry_widget(1)->palette().color(QPalette::Base); };
    when_waiting([&] {
        ASSERT_EQ(base(), yellow);
        static_cast<QPushButton*>(view->top_form()->entry_widget(3))->click();
        when_waiting(
            [&] {
                under_box = base();
                QTest::keyClick(view->top_box(), Qt::Key_Return);
                when_waiting([&] {
                    after_box = base();
                    // Tab, Tab: the focus on the first button
                    QTest::keyClick(view->top_form(), Qt::Key_Tab);
                    QTest::keyClick(view->top_form(), Qt::Key_Tab);
                    when_waiting([&] {
                        focused = view->top_form()->entry_widget(3)->grab().toImage();
                        unfocused = view->top_form()->entry_widget(4)->grab().toImage();
                        QTest::keyClick(view->top_form(), Qt::Key_Escape);
                    });
                });
            },
            [&] { return view->top_box() && QApplication::activeWindow() == view->top_box(); });
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Fokus", options()}));
    EXPECT_EQ(under_box, white);
    EXPECT_EQ(after_box, yellow);
    // A frame of FocusButton::kFrame pixels round the button in the highlight colour.
    const QColor mark = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const int frame = 2 * (focused.width() + focused.height()) * kit::qt::FocusButton::kFrame * 8 / 10;
    EXPECT_GE(pixels_of(focused, mark) - pixels_of(unfocused, mark), frame);
}

// "31.99.26" typed into the work date: the sign of a refused key, the date stays in its
// input with the focus, the variable keeps the date it had.
TEST_F(QtUserLook, DateThatDoesNotExistIsRefused) {
    rt::SET(rt::SET_DATEFORMAT, "dd.mm.yy");
    rt::SET(rt::SET_EPOCH, 1950);
    const rt::Date start = rt::make_date(2026, 3, 1);
    rt::PUBLIC("arbdatum", start);
    rt::PUBLIC("b", " ");
    rt::Array l = rt::array();
    kittest::input(l, "arbdatum", 33.85, 67, "@D");
    kittest::input(l, "b", 35, 67);
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    QString shown;
    bool still_focused = false;
    when_waiting([&] {
        QTest::keyClicks(view->top_form()->entry_widget(1), "319926");
        QTest::keyClick(view->top_form()->entry_widget(1), Qt::Key_Return);
        when_waiting([&] {
            auto* date = static_cast<QLineEdit*>(view->top_form()->entry_widget(1));
            shown = date->text();
            still_focused = date->hasFocus();
            QTest::keyClick(date, Qt::Key_Escape);
        });
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Start", options()}));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(shown, "31.99.26");
    EXPECT_TRUE(still_focused);
    EXPECT_EQ(rt::mvar("arbdatum").date(), start);
}

// While the program waits for a table another program holds: the wait cursor and a window
// with the line naming it, until the notice ends.
TEST_F(QtUserLook, LockWaitShowsTheWaitCursorAndTheTable) {
    const std::string line = "Warte auf Datei geraete - von einem anderen Programm belegt ...";
    {
        kit::WaitNotice notice(line);
        ASSERT_NE(view->notice(), nullptr);
        EXPECT_TRUE(view->notice()->isVisible());
        const auto labels = view->notice()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text().toStdString(), line);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(view->notice(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A screen reader says an input's label (with the heading of its column of labels) and a
// button's caption: through Qt's accessibility interface, which AT-SPI reads.
TEST_F(QtUserLook, InputsAndButtonsCarryTheirAccessibleNames) {
    for (const char* v : {"persnrsuch", "kessel", "ketyp"}) rt::PUBLIC(v, "     ");
    rt::Array l = rt::array();
    kittest::text(l, "Kundennummer\u00a0      "_cp, 8.5, 5);
    kittest::input(l, "persnrsuch", 8.35, 25, "!!!!!");
    kittest::text(l, "Kessel     ", 12, 5);
    kittest::text(l, "Bezeichnung     ", 13.5, 5);
    kittest::input(l, "kessel", 13.35, 15);
    kittest::text(l, "Typ     ", 15, 5);
    kittest::input(l, "ketyp", 14.85, 15);
    kittest::exit_button(l, "&Abbruch", 25, kit::action::Cancel);
    QStringList names;
    when_waiting([&] {
        for (int i : {2, 5, 7, 8}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view->top_form()->entry_widget(i));
            names << (a ? a->text(QAccessible::Name) : QString("(none)"));
        }
        QTest::keyClick(view->top_form(), Qt::Key_Escape);
    });
    EXPECT_FALSE(kit::DC_READGUI({l, "Namen", options()}));
    EXPECT_EQ(names, (QStringList{"Kundennummer", "Kessel, Bezeichnung", "Kessel, Typ", "Abbruch"}));
}
