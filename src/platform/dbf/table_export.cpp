#include "dbf/table_export.h"

#include <algorithm>
#include <cstring>

#include "dbf/record_gather.h"
#include "dbf/set_journal.h"
#include "dbf/table_errors.h"
#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/settings.h"

namespace fs = std::filesystem;

namespace db {

namespace {
constexpr std::string_view kOp = "_DBEXPORT";

// Thrown from the copy in index order: the index does not match its table.
struct Mismatch {};

// Reads records 1 to count of data in blocks of about 4 MB and calls f(recno, record) for each.
template <class F>
void for_each_record(DbfFile& data, long count, F&& f) {
    const long rl = data.record_len();
    const long chunk = std::max<long>(1, (4L << 20) / rl);
    std::vector<char> block;
    for (long r = 1; r <= count; r += chunk) {
        const long n = std::min(chunk, count - r + 1);
        block.resize(std::size_t(n * rl));
        data.read_records(r, n, block.data());
        for (long i = 0; i < n; ++i) f(r + i, block.data() + std::size_t(i * rl));
    }
}
}  // namespace

TableExport::TableExport(Table& source, fs::path target)
    : source_(source),
      data_(source.data_file()),
      memo_(source.memo_file()),
      order_(source.controlling_order()),
      target_(std::move(target)),
      dbt_(memo_path_for(target_)),
      ntx_(sibling_path(target_, ".ntx")) {
    with_memo_ = std::any_of(data_.fields().begin(), data_.fields().end(), [](const Field& f) { return f.type == 'M'; });
    skip_deleted_ = rt::settings().deleted;
}

std::shared_ptr<StagedSet> TableExport::run() {
    source_.flush();
    clear_target();
    hold_old_set();
    if (!order_) {
        copy_in_file_order();
    } else if (!copy_in_index_order()) {
        report_mismatch();
        copy_in_key_order();
    }
    return stage();
}

void TableExport::clear_target() {
    std::error_code ec;
    if (fs::equivalent(target_, data_.path(), ec)) usage_error(kOp, "Ziel ist die Quelldatei"_cp, target_);
    // an earlier replacement there is finished (its journal stands) or rolled back, and what
    // killed exports left is removed
    if (!finish_replacement(target_, kOp)) in_use(kOp, target_);
    remove_leftovers(target_, kOp);
}

void TableExport::hold_old_set() {
    claims_.push_back(claim_existing(target_, kOp));
    claims_.push_back(claim_existing(dbt_, kOp));
}

void TableExport::start_copy() {
    // a copy begun before is given up with its files, once what was handed over is written
    behind_.drain();
    dbf_out_.reset();
    memo_out_.reset();
    dbf_out_.emplace(FileWriter(target_, kOp), data_.fields(), with_memo_, &behind_);
    if (with_memo_) memo_out_.emplace(FileWriter(dbt_, kOp), &behind_);
    keys_.clear();
    if (order_) keys_.reserve(std::size_t(std::max(0L, data_.count())));
}

void TableExport::take(long recno) {
    char* rec = dbf_out_->slot();
    if (skip_deleted_ && rec[0] == '*') return;
    if (rec[0] != '*') rec[0] = ' ';  // any other flag (a crash's 0x1A or NUL) is a live record
    for (const Field& f : data_.fields()) {
        if (f.type != 'M') continue;
        const std::string text = memo_.read(memo_ref(std::string_view(rec + f.offset, std::size_t(f.len)), data_.path(), recno));
        const std::string field = memo_field(memo_out_->add(text));
        std::memcpy(rec + f.offset, field.data(), field.size());
    }
    dbf_out_->add();
    if (!order_) return;
    KeyEntry e{order_->expr().eval(rec), static_cast<uint32_t>(dbf_out_->count())};
    if (check_order_ && !keys_.empty() && e.key < keys_.back().key) throw Mismatch{};
    keys_.push_back(std::move(e));
}

void TableExport::copy_in_file_order() {
    start_copy();
    const std::size_t rl = std::size_t(data_.record_len());
    for_each_record(data_, source_.reccount(), [&](long recno, const char* rec) {
        std::memcpy(dbf_out_->slot(), rec, rl);
        take(recno);
    });
}

bool TableExport::copy_in_index_order() {
    start_copy();
    check_order_ = true;
    try {
        if (source_.shared()) walk_shared();
        else walk_exclusive();
    } catch (const Mismatch&) {
        // a write of the copy that failed meanwhile ends the export, as it would have at once
        behind_.drain();
        check_order_ = false;
        return false;
    }
    check_order_ = false;
    return true;
}

void TableExport::walk_exclusive() {
    const long count = data_.count();
    std::vector<uint32_t> order;
    order.reserve(std::size_t(std::max(0L, count)));
    order_->for_each([&](uint32_t recno) { order.push_back(recno); });
    // every record once
    if (long(order.size()) != count) throw Mismatch{};
    std::vector<bool> seen(std::size_t(count) + 1);
    for (uint32_t recno : order) {
        if (recno < 1 || long(recno) > count || seen[recno]) throw Mismatch{};
        seen[recno] = true;
    }
    copy_records(order);
}

void TableExport::copy_records(const std::vector<uint32_t>& recnos) {
    // index order jumps around the table, and most of a record's read is a wait on memory
    // (and on the page faults of the mapping): a second thread reads the records ahead,
    // while this one copies their memos and takes their keys, and the write-behind thread
    // writes the copy
    if (const Mapping* records = data_.map_records()) {
        const std::size_t rl = std::size_t(data_.record_len());
        RecordGather gather(*records, data_.header_len(), rl, recnos, data_.path());
        std::size_t i = 0;
        const char* block = nullptr;
        while (std::size_t n = gather.next(block))
            for (std::size_t k = 0; k < n; ++k, ++i) {
                std::memcpy(dbf_out_->slot(), block + k * rl, rl);
                take(long(recnos[i]));
            }
    } else {
        for (uint32_t recno : recnos) {
            data_.read_record(long(recno), dbf_out_->slot());
            take(long(recno));
        }
    }
}

void TableExport::walk_shared() {
    // the records are read under the index lock; records that another program appended
    // after the walk began may be in the index or not yet
    data_.reload_count();
    const long count = data_.count();
    std::vector<bool> seen(std::size_t(count) + 1);
    order_->for_each([&](uint32_t recno) {
        if (long(recno) > data_.count()) data_.reload_count();
        if (recno < 1 || long(recno) > data_.count()) throw Mismatch{};
        if (recno >= seen.size()) seen.resize(recno + 1);
        if (seen[recno]) throw Mismatch{};
        seen[recno] = true;
        data_.read_record(long(recno), dbf_out_->slot());
        take(long(recno));
    });
    for (long r = 1; r <= count; ++r)
        if (!seen[std::size_t(r)]) throw Mismatch{};
}

void TableExport::copy_in_key_order() {
    start_copy();
    data_.reload_count();
    const long count = data_.count();
    // the key of each record, read in blocks; sorted, equal keys keep the table's order
    std::vector<KeyEntry> by_key;
    by_key.reserve(std::size_t(count));
    for_each_record(data_, count, [&](long recno, const char* rec) {
        by_key.push_back({order_->expr().eval(rec), static_cast<uint32_t>(recno)});
    });
    std::stable_sort(by_key.begin(), by_key.end(), [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; });
    std::vector<uint32_t> recnos;
    recnos.reserve(by_key.size());
    for (const KeyEntry& e : by_key) recnos.push_back(e.recno);
    copy_records(recnos);
}

void TableExport::report_mismatch() const {
    os::write_error_log(rt::Error("Index passt nicht zur Datei, alle Sätze wurden nach ihren Schlüsseln kopiert: "_cp +
                                      file_text(order_->path()) + ", Datei "_cp + file_text(data_.path()),
                                  std::string(kOp), file_name(order_->path())));
}

std::shared_ptr<StagedSet> TableExport::stage() {
    FileWriter d = dbf_out_->finish();
    std::optional<FileWriter> m;
    if (memo_out_) m.emplace(memo_out_->finish());
    d.sync();
    if (m) m->sync();
    auto set = std::make_shared<StagedSet>(target_, std::move(d), std::move(m), dbt_, StagedSet::Without::remove, ntx_,
                                           std::move(claims_));
    if (order_) set->keep_keys(order_->expr(), std::move(keys_));
    return set;
}

}  // namespace db
