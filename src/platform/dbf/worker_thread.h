// A thread beside its owner's, for work the owner hands over (RecordGather, WriteBehind):
// started when the owner is made, stopped and joined before the owner is gone. Without a
// thread to be had, running() is false and the owner does the work on the caller's thread.
//
// Thread safety: the owner keeps one mutex over everything both threads touch, and waits
// and wakes with condition variables under it; the stop request belongs to that state and is
// read with stopping() under the mutex. The owner calls start() last in its constructor,
// once every member the body reads is made, and stop() first in its destructor, so the
// body never sees a member made or destroyed. The body returns once stopping() holds, and
// each of its waits has stopping() in its condition. Neither call is made from the body.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "dbf/thread_annotations.h"

namespace db {

class WorkerThread {
public:
    explicit WorkerThread(std::mutex& m) : m_(m) {}
    ~WorkerThread() = default;  // after stop(): a thread still running ends the program
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs body on a thread of its own; without one to be had, nothing (running() false).
    void start(std::function<void()> body);
    // Asks the body to stop, wakes it through wake and waits until it has returned.
    void stop(std::condition_variable& wake);
    bool running() const { return thread_.joinable(); }
    // Whether stop() asked the body to stop; read under the owner's mutex.
    bool stopping() const REQUIRES(m_) { return stop_; }

private:
    std::mutex& m_;
    bool stop_ GUARDED_BY(m_) = false;
    std::thread thread_;
};

}  // namespace db
