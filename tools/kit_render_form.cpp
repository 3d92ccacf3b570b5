// kit-render-form: runs the program's own procedures in the kit's Qt view until the form
// asked for is on screen, saves that window as a PNG file and closes it, so a reviewer can
// look at a form without running the program. The start-up (APPSYS and MAIN) runs first on
// a fresh installation in a temporary data root (removed at the end), so every form shows
// the start values of the settings:
//   start     the start screen
//   objekt    the object form (Enter on the start screen first)
//   netz      the lock prompt NETMELDE for the capture table
//   box       the message box of the text-line length check KDARTLAENGEC
//   kalender  the pop-up calendar POPCAL on 24.12.2021
//
//   kit-render-form <start|netz|objekt|box|kalender> <file.png>
// Without a display it renders offscreen, on a screen of 1920 x 1080 pixels.
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/service_defaults.h"
#include "dbf/xbase.h"
#include "forms/memo/popcal.h"
#include "frame/netmelde.h"
#include "kit/app_window.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "os/drives.h"
#include "os/error_handler.h"
#include "program/appsys_main.h"
#include "runtime/dates.h"
#include "runtime/variables.h"
#include "tables/installation.h"

namespace fs = std::filesystem;

namespace {

// What the user does with a window when it opens: Enter, close it, or save its picture
// and close it.
enum class Step { Enter, Close, Shoot };

// The Qt view, with the user replaced by the steps: one for each window (form or message
// box) in the order they open; windows beyond the steps are closed.
class RenderView : public kit::qt::QtView {
public:
    RenderView(std::vector<Step> steps, QString file) : steps_(std::move(steps)), file_(std::move(file)) {}

    void open_form(const kit::FormState& f) override {
        QtView::open_form(f);
        opened(top_form());
    }
    void open_box(const kit::BoxState& b) override {
        QtView::open_box(b);
        opened(top_box());
    }
    std::optional<kit::Event> next_event(double timeout) override {
        if (!pending_) return QtView::next_event(timeout);
        const Step step = *pending_;
        pending_.reset();
        if (step == Step::Shoot && window_) {
            // The window lays itself out and paints once it is shown.
            QEventLoop settle;
            QTimer::singleShot(300, &settle, &QEventLoop::quit);
            settle.exec();
            saved_ = window_ && window_->grab().save(file_, "PNG");
        }
        if (step == Step::Enter) return kit::key_event(kit::kKeyEnter);
        kit::Event close;
        close.code = kit::kEvClose;
        return close;
    }
    bool saved() const { return saved_; }

private:
    void opened(QWidget* w) {
        window_ = w;
        pending_ = count_ < steps_.size() ? steps_[count_] : Step::Close;
        ++count_;
    }

    std::vector<Step> steps_;
    QString file_;
    std::size_t count_ = 0;
    std::optional<Step> pending_;
    QPointer<QWidget> window_;
    bool saved_ = false;
};

// A form: the steps for the windows of the start-up and after it, and the procedure that
// runs after the start-up ended on its start screen (none: the start-up shows the form).
struct Form {
    std::vector<Step> steps;
    std::function<void()> after_start;
};

const std::map<std::string, Form>& known_forms() {
    static const std::map<std::string, Form> m = {
        {"start", {{Step::Shoot}, {}}},
        {"objekt", {{Step::Enter, Step::Shoot}, {}}},
        {"netz", {{Step::Close, Step::Shoot}, [] { frame::NETMELDE("J", "Datei exkdobjekt"); }}},
        {"box",
         {{Step::Close, Step::Shoot},
          [] {
              rt::assign("kdartlaenge", 20);
              config::KDARTLAENGEC();
          }}},
        {"kalender", {{Step::Close, Step::Shoot}, [] { forms::POPCAL(rt::make_date(2021, 12, 24)); }}},
    };
    return m;
}

// A fresh data root of its own, removed when the object goes.
class TempRoot {
public:
    TempRoot() {
        std::string tmpl = (fs::temp_directory_path() / "kit-render-form-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempRoot() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto form = argc == 3 ? known_forms().find(argv[1]) : known_forms().end();
    if (form == known_forms().end()) {
        std::fprintf(stderr, "Aufruf: kit-render-form <start|netz|objekt|box|kalender> <datei.png>\n");
        return 2;
    }
    TempRoot root;
    if (root.path().empty()) {
        std::fprintf(stderr, "Kein temporäres Datenverzeichnis\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Offscreen on a screen larger than the program's windows, which are drawn at their
        // own size there (the offscreen platform's own screen is 800 x 800 pixels).
        const fs::path screen = root.path() / "screen.json";
        std::ofstream(screen) << R"({"screens": [{"name": "1920x1080", "width": 1920, "height": 1080}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(screen.string()));
    }
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    RenderView view(form->second.steps, QString::fromLocal8Bit(argv[2]));
    kit::set_view(&view);
    const std::function<void()>& after_start = form->second.after_start;
    os::run_program([&] {
        os::init_drives(root.path());
        db::install();
        tables::set_up_installation('C', [](const std::string&) {});
        program::APPSYS();
        program::MAIN();
    });
    if (after_start) os::run_program(after_start);
    kit::SETAPPWINDOW(nullptr);  // windows go before the view does
    kit::set_view(nullptr);
    if (!view.saved()) {
        std::fprintf(stderr, "Das Bild konnte nicht gespeichert werden: %s\n", argv[2]);
        return 1;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}
