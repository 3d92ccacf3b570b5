// The clipboard and the selection of X11 with another program as their owner (xclip), on a
// virtual X server of the test's own (CTest runs it under xvfb-run with the xcb platform;
// elsewhere it is skipped): no owner at all, an owner that quits, a middle click, an image,
// ten megabytes of text. What the offscreen platform's clipboard cannot show.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/app_window.h"
#include "kit/qt/qt_form_window.h"
#include "kit/multiline_edit.h"
#include "edit_control_dialog.h"
#include "kit_fixture.h"
#include "support/qt/qt_fixture.h"
#include "support/temp_dir.h"

namespace {

// Another program that owns a selection with the content of a file, until it is killed.
class Owner {
public:
    Owner(const char* selection, const std::filesystem::path& content, const char* type = "UTF8_STRING") {
        pid_ = fork();
        if (pid_ == 0) {
            FILE* in = freopen(content.c_str(), "rb", stdin);
            (void)in;
            execlp("xclip", "xclip", "-quiet", "-selection", selection, "-t", type, "-i", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Owner() { quit(); }
    void quit() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

class X11Clipboard : public test::QtFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "nur unter X11";
        test::QtFixture::SetUp();
    }
    std::filesystem::path file(const std::string& name, const std::string& content) {
        auto p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // Waits until the clipboard (or the selection) shows that a program owns it.
    static void wait_for_owner(QClipboard::Mode mode, bool text = true) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QMimeData* m = QGuiApplication::clipboard()->mimeData(mode);
            if (m && !m->formats().isEmpty() && (!text || !QGuiApplication::clipboard()->text(mode).isEmpty())) return;
        }
        FAIL() << "xclip übernahm die Zwischenablage nicht";
    }
    test::TempDir dir{"qor-x11"};
};

// The edit control pastes with no owner, with one and after it quit, and takes only what the
// code page has.
TEST_F(X11Clipboard, EditControlPastesWhateverBecameOfTheOwner) {
    auto [dlg, mle] = kittest::shown_edit_control("Kessel");
    auto* edit = qobject_cast<QPlainTextEdit*>(view->widget_of(*mle));
    ASSERT_NE(edit, nullptr);
    QSignalSpy refused(view, &kit::qt::QtView::charRefused);
    auto paste = [&](Qt::Key k, Qt::KeyboardModifier m) {
        QTest::keyClick(edit, k, m);
        kit::handle_event(kit::AppEvent(1));
    };
    paste(Qt::Key_V, Qt::ControlModifier);  // nobody owns the clipboard
    EXPECT_EQ(mle->get_text(), "Kessel");
    {
        Owner owner("clipboard", file("text", "Öl€ "));
        wait_for_owner(QClipboard::Clipboard);
        paste(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(mle->get_text(), "Öl Kessel"_cp);
        EXPECT_EQ(refused.count(), 1);
        owner.quit();
        paste(Qt::Key_V, Qt::ControlModifier);  // its owner just quit
        paste(Qt::Key_Insert, Qt::ShiftModifier);
    }
    EXPECT_EQ(mle->get_text().substr(mle->get_text().size() - 6), "Kessel");
    dlg->destroy();
}

// A middle click into an input pastes the selection; an image or ten megabytes of text from
// another program paste nothing, or the first line as far as the input reaches.
TEST_F(X11Clipboard, InputsPasteTheSelectionAndSurviveOddContents) {
    rt::PUBLIC("name", "      ");
    rt::PUBLIC("nr", "      ");
    rt::Array l = rt::array();
    kittest::input(l, "name", 3, 5, "!!!!!!");
    kittest::input(l, "nr", 4, 5);
    Owner selection("primary", file("sel", "Brenner"));
    wait_for_owner(QClipboard::Selection);
    const std::string png = "\x89PNG\r\n\x1a\n";  // an image's first bytes are all it takes
    Owner image("clipboard", file("img", png), "image/png");
    wait_for_owner(QClipboard::Clipboard, false);
    when_waiting([&] {
        QWidget* name = view->top_form()->entry_widget(1);
        QTest::mouseClick(name, Qt::MiddleButton);
        QTest::keyClick(name, Qt::Key_Tab);
    });
    when_waiting([&] {
        QWidget* nr = view->top_form()->entry_widget(2);
        QTest::keyClick(nr, Qt::Key_V, Qt::ControlModifier);  // the image: nothing
        image.quit();
        Owner huge("clipboard", file("huge", "Pumpe " + std::string(10 << 20, 'x')));
        wait_for_owner(QClipboard::Clipboard);
        QTest::keyClick(nr, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(nr, Qt::Key_Tab);
        QTest::keyClick(nr, Qt::Key_Escape);
    });
    kit::DC_READGUI({l, "Eingabe"});
    EXPECT_EQ(rt::mvar("name").text(), "BRENNE");
    EXPECT_EQ(rt::mvar("nr").text(), "Pumpe ");
}

}  // namespace
