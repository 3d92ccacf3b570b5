// Appends blocks to new files (FileWriter) on a thread of its own, one after the other in the
// order they were handed over, while the caller makes the next ones: the copy into the page
// cache and the start of its writeback then run beside the caller's work. Every write of the
// files goes through here until drain(), so the file system in use sees the same steps in the
// same order as if the caller had made them.
//
// A failed write is raised on the caller's thread by the next append() or drain(); nothing
// handed over after it is written. Without a thread to be had, append() writes at once.
//
// Thread safety: one caller uses the object (append(), drain() and the destructor); the
// writing thread follows the protocol of worker_thread.h under m_. A FileWriter handed over
// is used by the writing thread alone until drain() returns.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "dbf/file_replace.h"
#include "dbf/thread_annotations.h"
#include "dbf/worker_thread.h"

namespace db {

class WriteBehind {
public:
    WriteBehind();
    // Writes what was handed over (a failure is dropped) and ends the thread: the steps are
    // the same however far the thread had come.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands block over to be appended to out, which stays in place until drain(). Returns a
    // buffer for the next block: one written before (its bytes left as they were), or an
    // empty one. Waits while a few blocks are waiting already.
    std::string append(FileWriter& out, std::string block);
    // Waits until everything handed over is written; the caller may then use the files itself.
    void drain();

private:
    struct Job {
        FileWriter* out;
        std::string block;
    };
    void work();
    void raise_failure() REQUIRES(m_);

    std::mutex m_;
    std::condition_variable queued_, written_;
    std::deque<Job> jobs_ GUARDED_BY(m_);
    std::vector<std::string> spare_ GUARDED_BY(m_);  // written blocks for the caller's next ones
    bool writing_ GUARDED_BY(m_) = false;            // the thread holds a job
    std::exception_ptr failure_ GUARDED_BY(m_);
    WorkerThread worker_{m_};
};

}  // namespace db
