// A Qt test's steps on the event loop of the code under test, each run as soon as its
// condition holds rather than after a fixed time, so a slow or loaded machine changes only
// how long a test takes. Conditions are checked every few milliseconds while a loop runs;
// the test's own watchdog ends a wait for a condition that never comes. Steps not yet run
// when the object goes are dropped, so nothing of a failed test runs in the next one.
#pragma once

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/event.h"
#include "kit/qt/qt_view.h"

namespace test {

class Steps {
public:
    void when(std::function<bool()> ready, std::function<void()> step) {
        auto* poll = new QTimer(&owner_);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), step = std::move(step)] {
            if (!ready()) return;
            poll->stop();
            poll->deleteLater();
            step();
        });
        poll->start();
    }
    // Drops the steps not yet run (a run of a test's loop that ended without them).
    void clear() { qDeleteAll(QObjectList(owner_.children())); }

private:
    QObject owner_;
};

// The Qt view a test runs the kit in, installed for the object's life. Steps run once the
// view's loop waits for the user (every event so far handled); a window that waits longer
// than the watchdog allows fails the test and is closed, instead of waiting for ever.
class QtViewUnderTest {
public:
    QtViewUnderTest() : view(std::make_unique<kit::qt::QtView>()) {
        kit::set_view(view.get());
        watchdog.setInterval(5000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the window waited for input too long";
            kit::Event e;
            e.code = kit::kEvClose;
            view->push(e);
        });
        watchdog.start();
    }
    ~QtViewUnderTest() {
        watchdog.stop();
        kit::set_view(nullptr);
    }
    QtViewUnderTest(const QtViewUnderTest&) = delete;
    QtViewUnderTest& operator=(const QtViewUnderTest&) = delete;

    // Runs f once the view waits for the user and ready holds; the watchdog's time counts
    // from each step.
    void when_waiting(std::function<void()> f, std::function<bool()> ready = [] { return true; }) {
        steps.when([this, ready] { return view->waiting() && ready(); },
                   [this, f] {
                       watchdog.start();
                       f();
                   });
    }

    std::unique_ptr<kit::qt::QtView> view;
    QTimer watchdog;
    Steps steps;
};

}  // namespace test
