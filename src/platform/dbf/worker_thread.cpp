#include "dbf/worker_thread.h"

#include <system_error>
#include <utility>

namespace db {

void WorkerThread::start(std::function<void()> body) {
    try {
        thread_ = std::thread(std::move(body));
    } catch (const std::system_error&) {
        // no thread to be had: the owner works on the caller's thread
    }
}

void WorkerThread::stop(std::condition_variable& wake) {
    if (!running()) return;
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake.notify_all();
    thread_.join();
}

}  // namespace db
