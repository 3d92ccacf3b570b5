// The forms of the program in the Qt view (QT_QPA_PLATFORM=offscreen), reached the way a
// user reaches them. Every form, measured with the font metrics of its widgets: each static
// text shows whole, up to its last character that is not blank, and each input and button
// holds its text; none reaches into another entry or out of the window. And the windows of
// a run on the screen: on one as large as the main window they keep their layout, on a
// smaller one they are drawn smaller, with every control on the screen and within reach.
// CTest runs these tests on a screen of 1920 x 1080 pixels, of 1366 x 768 (laptop.*), of
// 1280 x 720 (wide.*) and of 1024 x 768 (small.*): every form measured lies on the screen.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

#include "config/service_defaults.h"
#include "forms/memo/popcal.h"
#include "frame/netmelde.h"
#include "kit/app_window.h"
#include "kit/qt/qt_look.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "program/drive_dialog.h"
#include "program/first_start.h"
#include "run_fixture.h"
#include "runtime/dates.h"
#include "support/qt/qt_steps.h"
#include "tables/company_layouts.h"
#include "tables/structure_table.h"

namespace e2e {
namespace {

using kit::qt::FormWindow;

// The entry of a form with that input name or button caption.
QWidget* entry_named(FormWindow* f, const std::string& name) {
    for (const auto& e : f->state().entries)
        if ((e.kind == kit::EntryKind::Input && e.name == name) || (e.kind == kit::EntryKind::Button && e.text == name))
            return f->entry_widget(e.index);
    return nullptr;
}

QString without_trailing_blanks(QString t) {
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);  // U+00A0, the hard blank, too
    return t;
}

// What does not fit in a form, one line each.
std::vector<std::string> misfits(FormWindow* f) {
    struct Shown {
        QString what;
        QRect rect;
    };
    std::vector<Shown> shown;
    std::vector<std::string> faults;
    auto fault = [&](const QString& s) { faults.push_back(s.toStdString()); };
    for (const auto& e : f->state().entries) {
        QWidget* w = f->entry_widget(e.index);
        if (e.kind == kit::EntryKind::Frame || !w || w->x() < 0 || w->y() < 0) continue;  // placed outside on purpose
        Shown s;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = without_trailing_blanks(l->text());
            if (t.isEmpty()) continue;
            QFontMetrics fm(l->font());
            s = {"\"" + t + "\"", QRect(l->pos(), QSize(fm.horizontalAdvance(t), fm.height()))};
        } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
            s = {"input " + le->objectName(), le->geometry()};
            QStyleOptionFrame o;
            o.initFrom(le);
            o.lineWidth = le->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, le);
            const QRect area = le->style()->subElementRect(QStyle::SE_LineEditContents, &o, le);
            const QString t = without_trailing_blanks(le->text());
            const int need = QFontMetrics(le->font()).horizontalAdvance(t);
            if (need > area.width() - 4)  // the line edit's own margin of 2 on each side
                fault(QString("%1 shows \"%2\" (%3 px) in %4 px").arg(s.what, t).arg(need).arg(area.width() - 4));
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            s = {"button \"" + b->text() + "\"", b->geometry()};
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
            const int need = QFontMetrics(b->font()).horizontalAdvance(b->text());
            if (need > area.width()) fault(QString("%1 needs %2 px of %3").arg(s.what).arg(need).arg(area.width()));
        } else {
            continue;
        }
        if (!f->rect().contains(s.rect)) fault(s.what + " leaves the window");
        for (const Shown& other : shown)
            if (other.rect.intersects(s.rect))
                fault(QString("%1 (x %2 to %3) meets %4 (x %5 to %6)")
                          .arg(other.what)
                          .arg(other.rect.left())
                          .arg(other.rect.right())
                          .arg(s.what)
                          .arg(s.rect.left())
                          .arg(s.rect.right()));
        shown.push_back(s);
    }
    return faults;
}

// What the user does with a window once it waits: with a form, told by an input name or a
// button caption it has (act), or with a dialog of its own loop when form is "" (on_dialog);
// measure marks the form a case is about.
struct Step {
    std::string form;
    std::function<void(FormWindow*)> act;
    bool measure = false;
    std::function<void(QWidget*)> on_dialog = {};
};

// The dialog of its own loop on screen (the memo editor), null when none.
QWidget* loop_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w) && !qobject_cast<FormWindow*>(w) &&
            !qobject_cast<kit::qt::BoxWindow*>(w))
            return w;
    return nullptr;
}

void click(FormWindow* f, const std::string& caption) {
    auto* b = qobject_cast<QPushButton*>(entry_named(f, caption));
    ASSERT_NE(b, nullptr) << caption;
    b->click();
}
void type_into(FormWindow* f, const std::string& name, const char* text) {
    QWidget* w = entry_named(f, name);
    ASSERT_NE(w, nullptr) << name;
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClicks(w, QString::fromUtf8(text));
}
void enter(FormWindow* f) { QTest::keyClick(f, Qt::Key_Return); }

const Step kStart{"arbdatum", enter};
const Step kToDeviceForm{"persnrsuch", [](FormWindow* f) {
                             type_into(f, "persnrsuch", "12345");
                             type_into(f, "obnrdf", "001");
                             type_into(f, "itrans", "n");
                             type_into(f, "ctrans", "n");
                             click(f, "OK");
                         }};

struct FormCase {
    const char* name;
    std::vector<Step> steps;
    // Runs after the start-up, which the steps end on the start screen (none: the start-up
    // leads to the form).
    std::function<void()> after_start;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

std::vector<FormCase> form_cases() {
    const auto esc = [](FormWindow* f) { QTest::keyClick(f, Qt::Key_Escape); };
    return {
        {"Startbild", {{"arbdatum", esc, true}}, {}},
        {"Objekt", {kStart, {"persnrsuch", esc, true}}, {}},
        {"ObjekteLeeren", {kStart, {"persnrsuch", [](FormWindow* f) { click(f, "Objekte Leeren"); }}, {"lzantwort", esc, true}}, {}},
        {"Geraete", {kStart, kToDeviceForm, {"kessel", [](FormWindow* f) { click(f, "OK"); }, true}}, {}},
        {"TransferLeeren",
         {kStart, kToDeviceForm, {"kessel", [](FormWindow* f) { click(f, "Transfer leeren"); }}, {"lzantwort", esc, true}},
         {}},
        {"NochEinObjekt", {kStart, kToDeviceForm, {"kessel", [](FormWindow* f) { click(f, "OK"); }}, {"antwort2", esc, true}}, {}},
        {"Netzwerkmeldung", {{"arbdatum", esc}, {"zugriff", esc, true}}, [] { frame::NETMELDE("J", "Datei exkdobjekt"); }},
        {"Kalender", {{"arbdatum", esc}, {"Ok", esc, true}}, [] { forms::POPCAL(rt::make_date(2021, 12, 24)); }},
        {"Vorgaben", {{"arbdatum", esc}, {"kdnummer", esc, true}}, [] { config::KDVORGAB(); }},
        // the first start, on a data root without an installation
        {"ErsterStart", {{"arbdatum", esc}, {"Beenden", esc, true}}, [] {
             os::init_drives(os::data_root() / "leer");
             program::first_start();
         }},
        {"Laufwerke", {{"arbdatum", esc}, {"lwordner_C", esc, true}}, [] { program::drive_dialog(); }},
    };
}

// A window lies on the screen's area for windows, frame and all.
bool on_screen(QWidget* window) {
    return QGuiApplication::primaryScreen()->availableGeometry().contains(window->frameGeometry());
}

// A run of the program in the Qt view with steps as the user.
class QtRun : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        make_company_tables();
        qt = std::make_unique<test::QtViewUnderTest>();
    }
    void TearDown() override {
        qt.reset();
        Run::TearDown();
    }

    // The company-constant tables of the defaults form, in C:\QOR\STAMM\.
    void make_company_tables() {
        const std::string stamm = "C:\\QOR\\STAMM\\";
        fs::create_directories(root / "c" / "qor" / "stamm");
        db::DBCREATE(stamm + "fikonst1", {{"FIRMA", 'C', 30, 0}, {"USTZ", 'N', 4, 1}});
        tables::create_table_from_layout(stamm + "kdfiko1", tables::KD3);
        tables::create_table_from_layout(stamm + "kdfiko2", tables::KD4);
        tables::create_table_from_layout(stamm + "kdfiko3", tables::KD5);
    }

    // Runs the program with the case's steps as the user; returns what did not fit in the
    // measured form, or a note that it never came.
    std::vector<std::string> run_case(const FormCase& c) {
        std::vector<std::string> faults{"the form did not come"};
        std::size_t next = 0;
        kit::qt::QtView* view = qt->view.get();
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!view->waiting()) return;
            qt->watchdog.start();
            if (auto* b = view->top_box()) {
                EXPECT_NE(b->windowTitle().toStdString(), "Fehler") << b->lines.at(0)->text().toStdString();
                QTest::keyClick(b, Qt::Key_Return);
                return;
            }
            FormWindow* f = view->top_form();
            if (!f || !f->isVisible()) return;
            if (next == c.steps.size()) {  // the case is done: leave the program
                QTest::keyClick(f, Qt::Key_Escape);
                return;
            }
            const Step& s = c.steps[next];
            if (s.form.empty()) {
                QWidget* d = loop_dialog();
                if (!d) return;
                ++next;
                s.on_dialog(d);
                return;
            }
            if (loop_dialog() || !entry_named(f, s.form)) return;
            ++next;
            if (s.measure) {
                faults = misfits(f);
                if (!on_screen(f)) faults.push_back("the form leaves the screen");
            }
            s.act(f);
        });
        user.start(10);
        test::ProcessState::start_values();
        kit::install_error_presenter();
        os::run_program([] {
            program::APPSYS();
            program::MAIN();
        });
        if (c.after_start) {
            rt::assign("stpfad", "C:\\QOR\\STAMM\\");
            os::run_program(c.after_start);
        }
        user.stop();
        EXPECT_EQ(next, c.steps.size()) << "steps left";
        return faults;
    }

    std::unique_ptr<test::QtViewUnderTest> qt;
};

class FormsQt : public QtRun, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormsQt, EveryTextAndEntryFitsItsPlace) {
    std::vector<std::string> faults = run_case(GetParam());
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Forms, FormsQt, ::testing::ValuesIn(form_cases()),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.name); });

class ScreenQt : public QtRun {};

QRect screen_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A window lies on the screen's area for windows, frame and all.
void expect_on_screen(QWidget* window, const char* what) {
    ASSERT_NE(window, nullptr) << what;
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen_area().contains(frame)) << what << " at " << frame.x() << "," << frame.y() << " size "
                                               << frame.width() << " x " << frame.height();
}

// A control lies on the screen, the mouse finds it at its centre, and its text is legible
// (10-point text at least 9 pixels high at the least scale).
void expect_within_reach(QWidget* w, const std::string& what) {
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_TRUE(screen_area().contains(r)) << what;
    EXPECT_EQ(QApplication::widgetAt(r.center()), w) << what;
    EXPECT_GE(QFontInfo(w->font()).pixelSize(), 9) << what;
}

// Every input and button of a form within reach; on a screen as large as the main window,
// every entry where the form grid puts it, in the size of its font.
void expect_form_on_screen(FormWindow* f, bool scaled) {
    expect_on_screen(f, "form");
    const kit::FormState& state = f->state();
    for (const auto& e : state.entries) {
        QWidget* w = f->entry_widget(e.index);
        if (e.kind == kit::EntryKind::Frame || w->x() < 0 || w->y() < 0) continue;
        const bool input = e.kind == kit::EntryKind::Input;
        const std::string what = input ? e.name : rt::to_utf8(e.text);
        if (input || e.kind == kit::EntryKind::Button) expect_within_reach(w, what);
        if (!scaled) {
            const std::string& font = !e.font.empty() ? e.font : input ? state.field_font : state.text_font;
            EXPECT_EQ(w->pos(), kit::qt::entry_rect(state, e).topLeft()) << what;
            EXPECT_EQ(w->font().pointSizeF(), kit::qt::font_of(font).pointSizeF()) << what;
        }
    }
}

TEST_F(ScreenQt, EveryWindowAndControlIsOnTheScreen) {
    // Smaller than the main window (1400 x 800): everything drawn smaller; else as it is.
    const bool scaled = screen_area().height() < 800;
    auto on_screen = [&](FormWindow* f) {
        QWidget* main = qt->view->widget_of(*kit::SETAPPWINDOW());
        expect_on_screen(main, "main window");
        if (!scaled) {
            EXPECT_EQ(main->frameGeometry().size(), QSize(1400, 800));
        }
        expect_form_on_screen(f, scaled);
    };
    // Tab from the first input of the device form round all its 36 inputs and 4 buttons: the
    // control with the focus is on the screen each time.
    std::set<QWidget*> focused;
    const Step tab{"kessel", [&](FormWindow*) {
                       QWidget* focus = QApplication::focusWidget();
                       ASSERT_NE(focus, nullptr);
                       expect_within_reach(focus, "focus after " + std::to_string(focused.size()) + " Tabs");
                       focused.insert(focus);
                       QTest::keyClick(focus, Qt::Key_Tab);
                   }};
    std::vector<Step> steps{{"arbdatum",
                             [&](FormWindow* f) {
                                 on_screen(f);
                                 enter(f);
                             }},
                            kToDeviceForm,
                            {"kessel", [&](FormWindow* f) { on_screen(f); }}};
    for (int i = 0; i < 40; ++i) steps.push_back(tab);
    steps.push_back({"kessel", [](FormWindow* f) { click(f, "Details eintragen"); }});
    steps.push_back({"", {}, false, [](QWidget* d) {
                         expect_on_screen(d, "memo editor");
                         for (auto* b : d->findChildren<QPushButton*>()) expect_within_reach(b, b->text().toStdString());
                         for (auto* b : d->findChildren<QPushButton*>())
                             if (b->text() == "&Abbrechen") b->click();
                     }});
    steps.push_back({"kessel", [](FormWindow* f) { click(f, "OK"); }});
    run_case({"Bildschirm", steps, {}});
    EXPECT_EQ(focused.size(), 40u);
    EXPECT_EQ(qt->view->scale() < 1, scaled);
}

}  // namespace
}  // namespace e2e
