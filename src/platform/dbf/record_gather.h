// Copies a table's records in a given order into blocks on a thread of its own, ahead of the
// caller, who takes the blocks one after the other. Reading a large table in index order
// waits on memory most of the time (each record lies somewhere else in the file); that wait
// then runs beside the caller's own work, such as writing the copy. The records are read
// from a mapping of the whole file (Mapping::copy), which nothing may change meanwhile. A
// record gone from the file (someone shortened it) ends the walk with the damage error.
// Without a thread to be had, the caller's own thread copies each block when it is taken.
//
// Thread safety: one caller uses the object (next() and the destructor); the copying thread
// follows the protocol of worker_thread.h under m_. The thread fills a slot again only once
// the caller has moved past the block it held (taken_), so a block handed out stays as it is
// until the next call; the mapping and the order are read by both and changed by neither.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#include "dbf/file.h"
#include "dbf/thread_annotations.h"
#include "dbf/worker_thread.h"

namespace db {

class RecordGather {
public:
    // first: the offset of record 1 in records; order: record numbers, each inside the mapping.
    RecordGather(const Mapping& records, long long first, std::size_t record_len, const std::vector<uint32_t>& order,
                 std::filesystem::path file);
    ~RecordGather();  // stops the thread
    RecordGather(const RecordGather&) = delete;
    RecordGather& operator=(const RecordGather&) = delete;

    // The next block: the records that follow in order, one after the other in data; their
    // count, 0 at the end. The block stays as it is until the next call.
    std::size_t next(const char*& data);

private:
    // Copies block b into its slot; false when a record is gone from the file.
    bool fill(std::size_t b);
    void work();
    std::size_t block_size(std::size_t b) const;

    const Mapping& records_;
    const long long first_;
    const std::size_t rl_, per_block_, blocks_;
    const std::vector<uint32_t>& order_;
    const std::filesystem::path file_;
    std::vector<std::vector<char>> slots_;
    std::mutex m_;
    std::condition_variable filled_, freed_;
    std::size_t ready_ GUARDED_BY(m_) = 0;  // blocks copied
    // blocks handed out; the last one is the caller's until the next call. Written by the
    // caller alone, under m_ while the thread runs; the caller reads it without.
    std::size_t taken_ = 0;
    bool gone_ GUARDED_BY(m_) = false;  // a record was gone from the file
    WorkerThread worker_{m_};
};

}  // namespace db
