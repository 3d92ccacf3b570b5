// The memo editor in the Qt view under QT_QPA_PLATFORM=offscreen: a real dialog with a
// real edit control; a note comes back byte for byte but for what the user typed, which
// comes back as code page 850 with CR LF line ends.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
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
#include "support/qt/qt_fixture.h"

namespace {

// Steps run once the editor's loop (or the key-help window's) waits for the user.
class QtMemoTest : public test::QtFixture {};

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

// The line and column display as shown: "line|column".
QString line_and_column(QWidget* d) {
    QString line, column;
    const QList<QLabel*> labels = d->findChildren<QLabel*>();
    for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
        if (labels[i]->text() == " Zeile") line = labels[i + 1]->text();
        if (labels[i]->text() == " Spalte") column = labels[i + 1]->text();
    }
    return line + "|" + column;
}

// A click as the window system delivers it: to the window, at the widget's place in it.
void click_in_window(QWidget* w, QPoint at = {}) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at.isNull() ? w->rect().center() : at));
}

// The editor's arguments: the text, the area of the device capture form, edit or read-only
// mode, the title; word wrap as given.
std::vector<rt::Value> editor_args(const std::string& text, bool edit_mode = true, bool wrap = true) {
    return {text, 10, 3, 36, 80, edit_mode, false, 80, 75, 0, 0, 0, 0, "Notiz", {}, true, wrap};
}

std::string run_editor(std::vector<rt::Value> args) { return forms::DC_GUIMEMOEDIT(std::span<rt::Value>(args)); }

}  // namespace

TEST_F(QtMemoTest, TypeAndSave) {
    QString shown;
    QRect save;
    int dialog_h = 0;
    when_waiting([&] {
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
    when_waiting([&] {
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
    when_waiting([&] {
        QDialog* d = editor_window("Gross");
        ASSERT_NE(d, nullptr);
        auto* edit = d->findChild<QPlainTextEdit*>();
        const QRect before = edit->geometry();
        d->resize(800, 600);
        // The window system tells the window its new size; the editor lays it out again.
        when_waiting(
            [&, d, edit] {
                edit_geo = edit->geometry();
                QPushButton* b = button(d, "&Speichern");
                save_geo = b->geometry();
                QTest::mouseClick(b, Qt::LeftButton);
            },
            [edit, before] { return edit->geometry() != before; });
    });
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
    when_waiting([&] {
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
    when_waiting([&] {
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
    EXPECT_TRUE(forms::POPCAL(rt::make_date(2021, 12, 24)));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(date_shown);
    EXPECT_EQ(on_screen, QStringList{"Ok"});
    EXPECT_EQ(view->top_form(), nullptr);
}

// A note opened and closed without an edit comes back byte for byte, in either mode and by
// every way out: every byte 1..255, hard blanks, lone CR and LF, soft returns, a CR LF at
// the end, an empty note.
struct KeptCase {
    const char* name;
    std::string text;
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class NoteKept : public QtMemoTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(NoteKept, OpenedAndClosedComesBackByteForByte) {
    struct Way {
        const char* name;
        bool edit_only;
        std::function<void(QDialog*, QPlainTextEdit*, bool)> close;
    };
    const Way ways[] = {
        {"first button", false,
         [](QDialog* d, QPlainTextEdit*, bool edit) {
             QTest::mouseClick(button(d, edit ? "&Speichern" : "&Beenden"), Qt::LeftButton);
         }},
        {"&Abbrechen", true, [](QDialog* d, QPlainTextEdit*, bool) { QTest::mouseClick(button(d, "&Abbrechen"), Qt::LeftButton); }},
        {"Esc", false, [](QDialog*, QPlainTextEdit* e, bool) { QTest::keyClick(e, Qt::Key_Escape); }},
        {"Ctrl+W", false, [](QDialog*, QPlainTextEdit* e, bool) { QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier); }},
        {"window closed", false, [](QDialog* d, QPlainTextEdit*, bool) { d->close(); }},
    };
    const std::string& text = GetParam().text;
    for (bool edit_mode : {true, false})
        for (const Way& way : ways) {
            if (way.edit_only && !edit_mode) continue;
            SCOPED_TRACE(std::string(way.name) + (edit_mode ? ", edit mode" : ", read-only"));
            bool closed = false;
            when_waiting([&] {
                QDialog* d = editor_window("Notiz");
                ASSERT_NE(d, nullptr);
                way.close(d, d->findChild<QPlainTextEdit*>(), edit_mode);
                closed = true;
            });
            EXPECT_EQ(run_editor(editor_args(text, edit_mode)), text);
            EXPECT_TRUE(closed);
            EXPECT_FALSE(kit::next_event(0)) << "an event left for the window below";
            qt->steps.clear();
        }
}

std::string every_byte() {
    std::string s;
    for (int c = 1; c <= 255; ++c) s += static_cast<char>(c);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteKept,
    ::testing::Values(KeptCase{"EveryByte", every_byte()},
                      KeptCase{"HardBlanks", "Kessel\xFF\xFF" "24 kW\xFF"},
                      KeptCase{"LoneCr", "Kessel\rBrenner"},
                      KeptCase{"LoneLf", "Kessel\nBrenner\n"},
                      KeptCase{"SoftReturns", "Kessel \x8D\nBrenner \x8D\n\x8D\nPumpe"},
                      KeptCase{"CrLfAtTheEnd", "Kessel\r\nBrenner\r\n"},
                      KeptCase{"MixedLineEnds", "a\n\rb\r\r\nc\n\n\r\n"},
                      KeptCase{"Empty", ""}),
    [](const ::testing::TestParamInfo<KeptCase>& i) { return std::string(i.param.name); });

// An edit changes only what the user changed: hard blanks, lone line ends and soft returns
// elsewhere keep their bytes; a line break typed is CR LF; a lone LF deleted goes alone.
TEST_F(QtMemoTest, EditChangesOnlyWhatTheUserChanged) {
    QString shown;
    when_waiting([&] {
        ASSERT_NE(editor_window("Notiz"), nullptr);
        auto* e = editor_window("Notiz")->findChild<QPlainTextEdit*>();
        shown = e->document()->toRawText();
        QTest::keyClick(e, Qt::Key_Delete);     // "A"
        QTest::keyClick(e, Qt::Key_Right);      // over the hard blank
        QTest::keyClicks(e, "z");
        QTest::keyClick(e, Qt::Key_Down);       // into "C"
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Backspace);  // the lone LF before "C"
        QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(e, "x");
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClicks(e, "y");
        QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
    });
    EXPECT_EQ(run_editor(editor_args("A\xFF" "B\nC\rD\x8D\nE\r\n")), "\xFFzBC\rD\x8D\nE\r\nx\r\ny");
    // Shown: the hard blank as U+00A0, each line end as one line break.
    EXPECT_EQ(shown, QString::fromUtf8("A\u00a0B\u2029C\u2029D\u00ec\u2029E\u2029"));
}

// "&Hilfe" opens the key-help window as the editor's modal child: it takes the window
// system's keys and clicks while the editor waits, its list scrolls to its last line, Esc
// and "Ok" close it, and the editor goes on with the focus in its edit control.
TEST_F(QtMemoTest, HelpWindowTakesInputOverTheEditor) {
    QDialog* editor = nullptr;
    QWidget* help_parent = nullptr;
    int scrolled = -1, scroll_end = -1;
    bool closed_by_esc = false, closed_by_ok = false;
    auto help = [] { return editor_window("Memo Editing Keys"); };
    when_waiting([&] {
        editor = editor_window("Notiz");
        ASSERT_NE(editor, nullptr);
        click_in_window(button(editor, "&Hilfe"));
        when_waiting([&] {
            ASSERT_NE(help(), nullptr);
            help_parent = help()->parentWidget();
            for (int i = 0; i < 6; ++i) QTest::keyClick(help()->windowHandle(), Qt::Key_PageDown);
            when_waiting([&] {
                auto* list = help()->findChild<QPlainTextEdit*>();
                scrolled = list->verticalScrollBar()->value();
                scroll_end = list->verticalScrollBar()->maximum();
                QTest::keyClick(help()->windowHandle(), Qt::Key_Escape);
                when_waiting([&] {
                    closed_by_esc = help() == nullptr;
                    QTest::keyClick(editor->windowHandle(), 'x');
                    click_in_window(button(editor, "&Hilfe"));
                    when_waiting([&] {
                        ASSERT_NE(help(), nullptr);
                        click_in_window(button(help(), "Ok"));
                        when_waiting([&] {
                            closed_by_ok = help() == nullptr;
                            QTest::keyClick(editor->windowHandle(), 'y');
                            QTest::keyClick(editor->windowHandle(), Qt::Key_W, Qt::ControlModifier);
                        });
                    });
                });
            });
        });
    });
    EXPECT_EQ(run_editor(editor_args("ab")), "xyab");
    EXPECT_EQ(help_parent, editor);
    EXPECT_GT(scroll_end, 0);  // the list is longer than the window
    EXPECT_EQ(scrolled, scroll_end);
    EXPECT_TRUE(closed_by_esc);
    EXPECT_TRUE(closed_by_ok);
}

// A mouse click that moves the cursor shows its line and column at once.
TEST_F(QtMemoTest, ClickShowsItsLineAndColumn) {
    QString before, after;
    when_waiting([&] {
        QDialog* d = editor_window("Notiz");
        ASSERT_NE(d, nullptr);
        auto* e = d->findChild<QPlainTextEdit*>();
        before = line_and_column(d);
        QTextCursor second(e->document()->findBlockByNumber(1));
        second.setPosition(second.position() + 3);  // after "Bre"
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->cursorRect(second).center() + QPoint(1, 0));
        when_waiting([&, d, e] {
            after = line_and_column(d);
            QTest::keyClick(e, Qt::Key_Escape);
        });
    });
    run_editor(editor_args("Kessel\r\nBrenner"));
    EXPECT_EQ(before, "1|1");
    EXPECT_EQ(after, "   2|   4");
}

// With word wrap the navigator's line moves and the display go by the edit control's screen
// lines (Ctrl+X into the next screen line of a wrapped paragraph, at the same column);
// without it by the CR LF lines.
TEST_F(QtMemoTest, LineMovesFollowTheScreenLines) {
    const std::string paragraph = [] {
        std::string p;
        for (int i = 0; i < 40; ++i) p += "Kessel ";
        return p;
    }();
    struct Case {
        bool wrap;
        int block, line_in_block;  // where Ctrl+X leads
    };
    for (const Case& c : {Case{true, 0, 1}, Case{false, 1, 0}}) {
        SCOPED_TRACE(c.wrap ? "word wrap" : "no word wrap");
        int block = -1, line_in_block = -1, column = -1, back = -1;
        int screen_lines = 0;
        QString display;
        when_waiting([&] {
            QDialog* d = editor_window("Notiz");
            ASSERT_NE(d, nullptr);
            auto* e = d->findChild<QPlainTextEdit*>();
            screen_lines = e->document()->firstBlock().layout()->lineCount();
            QTest::keyClick(e, Qt::Key_Right);
            QTest::keyClick(e, Qt::Key_Right);
            QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
            when_waiting([&, d, e] {
                QTextCursor cur = e->textCursor();
                block = cur.blockNumber();
                line_in_block = cur.block().layout()->lineForTextPosition(cur.positionInBlock()).lineNumber();
                column = cur.columnNumber();
                display = line_and_column(d);
                QTest::keyClick(e, Qt::Key_E, Qt::ControlModifier);
                when_waiting([&, e] {
                    back = e->textCursor().position();
                    QTest::keyClick(e, Qt::Key_Escape);
                });
            });
        });
        run_editor(editor_args(paragraph + "\r\nBrenner", true, c.wrap));
        if (c.wrap) {
            EXPECT_GT(screen_lines, 2);
        }
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(line_in_block, c.line_in_block);
        EXPECT_EQ(column, 2);
        EXPECT_EQ(display, "   2|   3");
        EXPECT_EQ(back, 2);
        qt->steps.clear();
    }
}

// Characters an input method commits reach the edit control as typed keys: code page 850
// bytes, and one the code page lacks is refused like such a key.
TEST_F(QtMemoTest, InputMethodTextIsTyped) {
    when_waiting([&] {
        ASSERT_NE(editor_window("Notiz"), nullptr);
        auto* e = editor_window("Notiz")->findChild<QPlainTextEdit*>();
        for (const char* typed : {"é", "€", "ü!"}) {
            QInputMethodEvent im;
            im.setCommitString(QString::fromUtf8(typed));
            QApplication::sendEvent(e, &im);
        }
        when_waiting([e] { QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier); });
    });
    EXPECT_EQ(run_editor(editor_args("ab")), "éü!ab"_cp);
}

// A character that code page 850 lacks never reaches the screen, typed, committed by an
// input method or pasted: it is refused with the view's sign, once for each refusal, and
// the characters around it are taken.
struct RefusedCase {
    const char* name;
    std::function<void(QPlainTextEdit*)> enter;  // enters "a€b" at the cursor
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"Typed",
     [](QPlainTextEdit* e) {
         QTest::keyClicks(e, "a");
         // AltGr+E on a German keyboard: the window system reports the euro sign as the key.
         QTest::sendKeyEvent(QTest::Click, e, static_cast<Qt::Key>(0x20AC), QString::fromUtf8("€"), Qt::NoModifier);
         QTest::keyClicks(e, "b");
     }},
    {"InputMethod",
     [](QPlainTextEdit* e) {
         QInputMethodEvent im;
         im.setCommitString(QString::fromUtf8("a€b"));
         QApplication::sendEvent(e, &im);
     }},
    {"Pasted",
     [](QPlainTextEdit* e) {
         QApplication::clipboard()->setText(QString::fromUtf8("a€b"));
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
     }},
    {"PastedAlone",  // nothing left to insert: the mark stays as it was
     [](QPlainTextEdit* e) {
         QApplication::clipboard()->setText(QString::fromUtf8("€"));
         QTest::keyClicks(e, "a");
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         QTest::keyClicks(e, "b");
     }},
};

class RefusedCharacter : public QtMemoTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCharacter, IsNeitherShownNorStored) {
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    std::string shown;
    when_waiting([&] {
        ASSERT_NE(editor_window("Notiz"), nullptr);
        auto* e = editor_window("Notiz")->findChild<QPlainTextEdit*>();
        GetParam().enter(e);
        when_waiting([&shown, e] {
            shown = e->toPlainText().toStdString();
            QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
        });
    });
    EXPECT_EQ(run_editor(editor_args("Kessel")), "abKessel");
    EXPECT_EQ(shown, "abKessel");
    EXPECT_EQ(refused.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedCharacter, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

