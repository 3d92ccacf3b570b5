#include "dbf/write_behind.h"

#include <utility>

namespace db {

namespace {
// blocks on their way (waiting or being written) before the caller waits for one of them to
// come back: enough to even out the two paces, few enough to stay in the cache until written
constexpr std::size_t kOnTheWay = 3;
}  // namespace

WriteBehind::WriteBehind() {
    worker_.start([this] { work(); });  // without a thread, append() writes itself
}

WriteBehind::~WriteBehind() { worker_.stop(queued_); }

void WriteBehind::work() {
    std::unique_lock lock(m_);
    for (;;) {
        queued_.wait(lock, [&] { return worker_.stopping() || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        if (!failure_) {
            writing_ = true;
            lock.unlock();
            std::exception_ptr failed;
            try {
                job.out->append(job.block.data(), job.block.size());
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            writing_ = false;
            failure_ = failed;
        }
        spare_.push_back(std::move(job.block));
        written_.notify_all();
    }
}

void WriteBehind::raise_failure() {
    if (failure_) std::rethrow_exception(failure_);
}

std::string WriteBehind::append(FileWriter& out, std::string block) {
    if (!worker_.running()) {
        out.append(block.data(), block.size());
        return block;
    }
    std::unique_lock lock(m_);
    jobs_.push_back({&out, std::move(block)});
    queued_.notify_one();
    // a new buffer only while few are on their way, so that the same few go round
    written_.wait(lock, [&] { return failure_ || !spare_.empty() || jobs_.size() + writing_ < kOnTheWay; });
    raise_failure();
    std::string next;
    if (!spare_.empty()) {
        next = std::move(spare_.back());
        spare_.pop_back();
    }
    return next;
}

void WriteBehind::drain() {
    if (!worker_.running()) return;
    std::unique_lock lock(m_);
    written_.wait(lock, [&] { return jobs_.empty() && !writing_; });
    raise_failure();
}

}  // namespace db
