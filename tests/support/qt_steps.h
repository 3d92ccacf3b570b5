// A Qt test's steps on the event loop of the code under test, each run as soon as its
// condition holds rather than after a fixed time, so a slow or loaded machine changes only
// how long a test takes. Conditions are checked every few milliseconds while a loop runs;
// the test's own watchdog ends a wait for a condition that never comes. Steps not yet run
// when the object goes are dropped, so nothing of a failed test runs in the next one.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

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

}  // namespace test
