#include "dbf/record_gather.h"

#include <algorithm>

#include "dbf/table_errors.h"
#include "runtime/cp850.h"

namespace db {

namespace {
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
constexpr std::size_t kSlots = 4;
// records ahead of the copy whose lines are fetched: enough to keep the memory busy, few
// enough to stay in the cache until their copy
constexpr std::size_t kAhead = 8;
}  // namespace

RecordGather::RecordGather(const Mapping& records, long long first, std::size_t record_len,
                           const std::vector<uint32_t>& order, std::filesystem::path file)
    : records_(records),
      first_(first),
      rl_(record_len),
      per_block_(std::max<std::size_t>(1, std::min(kBlockBytes / record_len, order.size()))),
      blocks_((order.size() + per_block_ - 1) / per_block_),
      order_(order),
      file_(std::move(file)),
      slots_(kSlots, std::vector<char>(per_block_ * record_len)) {
    worker_.start([this] { work(); });  // without a thread, next() copies each block itself
}

RecordGather::~RecordGather() { worker_.stop(freed_); }

std::size_t RecordGather::block_size(std::size_t b) const {
    return std::min(per_block_, order_.size() - b * per_block_);
}

bool RecordGather::fill(std::size_t b) {
    char* out = slots_[b % kSlots].data();
    const std::size_t start = b * per_block_, n = block_size(b);
    auto offset = [&](std::size_t i) { return std::size_t(first_) + std::size_t(order_[i] - 1) * rl_; };
    for (std::size_t i = start; i < start + n; ++i) {
        if (i + kAhead < order_.size()) {
            const std::size_t ahead = offset(i + kAhead);
            for (std::size_t line = 0; line < rl_; line += 64) records_.prefetch(ahead + line);
            records_.prefetch(ahead + rl_ - 1);
        }
        if (!records_.copy(offset(i), out + (i - start) * rl_, rl_)) return false;
    }
    return true;
}

void RecordGather::work() {
    for (std::size_t b = 0; b < blocks_; ++b) {
        {
            // the slot's block before (b - kSlots) is free once the caller has moved past it
            std::unique_lock lock(m_);
            freed_.wait(lock, [&] { return worker_.stopping() || b < kSlots || b - kSlots + 1 < taken_; });
            if (worker_.stopping()) return;
        }
        bool ok = fill(b);
        {
            std::lock_guard lock(m_);
            if (ok) ready_ = b + 1;
            else gone_ = true;
        }
        filled_.notify_one();
        if (!ok) return;
    }
}

std::size_t RecordGather::next(const char*& data) {
    const std::size_t b = taken_;
    if (b >= blocks_) return 0;
    if (!worker_.running()) {
        if (!fill(b)) damaged(file_, "Datei endet vor dem Satzende"_cp);
        ++taken_;
    } else {
        std::unique_lock lock(m_);
        ++taken_;  // frees the block handed out before
        freed_.notify_one();
        filled_.wait(lock, [&] { return gone_ || ready_ > b; });
        if (ready_ <= b) damaged(file_, "Datei endet vor dem Satzende"_cp);
    }
    data = slots_[b % kSlots].data();
    return block_size(b);
}

}  // namespace db
