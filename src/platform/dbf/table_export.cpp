#include "table.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "file_replace.h"
#include "runtime/cp850.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "staged_set.h"
#include "table_errors.h"

namespace fs = std::filesystem;

namespace db {

void Table::export_to(const fs::path& target) {
    flush();
    const auto& fields = dbf_.fields();
    bool memo = std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
    fs::path dbt = memo_path_for(target);
    fs::path ntx = sibling_path(target, ".ntx");
    std::error_code eq_ec;
    if (fs::equivalent(target, dbf_.path(), eq_ec)) usage_error("_DBEXPORT", "Ziel ist die Quelldatei"_cp, target);
    // what an earlier export there left is finished (its journal stands) or cleared first
    drop_staged(target);
    if (!finish_replacement(target, "_DBEXPORT")) in_use("_DBEXPORT", target);
    remove_leftovers(target, "_DBEXPORT");
    // the old set stays held until the new one is in place
    std::vector<File> claims;
    claims.push_back(claim_existing(target, "_DBEXPORT"));
    claims.push_back(claim_existing(dbt, "_DBEXPORT"));

    FileWriter d(target, "_DBEXPORT");
    std::optional<FileWriter> m;
    std::string header = dbf_header_bytes(fields, memo);
    d.append(header.data(), header.size());
    std::string mout;
    uint32_t next_block = 1;
    std::size_t mflushed = 0;  // memo bytes already handed to the file
    if (memo) {
        m.emplace(dbt, "_DBEXPORT");
        mout = memo_header_bytes();
    }
    const std::size_t rl = std::size_t(dbf_.record_len());
    long written = 0;
    // the copy's records, handed to the file every few megabytes; a record is read into its
    // place here and left out again when it is not taken
    std::vector<char> out(std::max<std::size_t>(4u << 20, rl + 1));
    std::size_t used = 0;
    auto slot = [&]() {
        if (used + rl + 1 > out.size()) {  // a byte is left for the end-of-file mark
            d.append(out.data(), used);
            used = 0;
        }
        return out.data() + used;
    };
    // the copy's keys under the controlling order, for the index build on the copy
    NtxIndex* const o = order();
    std::vector<KeyEntry> keys;
    if (o) keys.reserve(std::size_t(std::max(0L, dbf_.count())));
    // takes the record read into slot()
    auto take = [&](long recno) {
        char* rec = out.data() + used;
        if (rt::settings().deleted && rec[0] == '*') return;
        for (const auto& f : fields) {
            if (f.type != 'M') continue;
            std::string text =
                memo_.read(memo_ref(std::string_view(rec + f.offset, std::size_t(f.len)), dbf_.path(), recno));
            std::string field(10, ' ');
            if (!text.empty()) {
                field = memo_field(next_block);
                mout += text;
                mout += "\x1A\x1A";
                std::size_t blocks = (text.size() + 2 + kMemoBlock - 1) / kMemoBlock;
                mout.resize(std::size_t(next_block + blocks) * kMemoBlock - mflushed, '\0');
                next_block += static_cast<uint32_t>(blocks);
            }
            std::memcpy(rec + f.offset, field.data(), 10);
        }
        used += rl;
        ++written;
        if (o) keys.push_back({o->expr().eval(rec), static_cast<uint32_t>(written)});
        if (mout.size() >= (4u << 20) && m) {
            std::size_t whole = mout.size() / kMemoBlock * kMemoBlock;
            m->append(mout.data(), whole);
            mout.erase(0, whole);
            mflushed += whole;
        }
    };
    if (o) {
        auto check = [&](uint32_t recno) {
            if (recno < 1 || long(recno) > dbf_.count())
                damaged(o->path(), "Index verweist auf Satz hinter dem Dateiende"_cp);
        };
        if (shared_) {
            // the records are read under the index lock; a shared table's index may hold
            // records another program appended since the count was last read
            o->for_each([&](uint32_t recno) {
                if (long(recno) > dbf_.count()) dbf_.reload_count();
                check(recno);
                dbf_.read_record(long(recno), slot());
                take(long(recno));
            });
        } else {
            // index order jumps around the table: with the order known in advance, the
            // records a few steps ahead are fetched into the cache while one is copied
            dbf_.flush();
            dbf_.prefault();
            std::vector<uint32_t> order;
            order.reserve(std::size_t(std::max(0L, dbf_.count())));
            o->for_each([&](uint32_t recno) { order.push_back(recno); });
            for (uint32_t recno : order) check(recno);
            constexpr std::size_t kAhead = 64;
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (i + kAhead < order.size()) dbf_.prefetch(long(order[i + kAhead]));
                dbf_.read_record(long(order[i]), slot());
                take(long(order[i]));
            }
        }
    } else {
        long count = reccount();
        const long chunk = std::max<long>(1, (4L << 20) / long(rl));
        std::vector<char> block;
        for (long r = 1; r <= count; r += chunk) {
            long n = std::min(chunk, count - r + 1);
            block.resize(std::size_t(n) * rl);
            dbf_.read_records(r, n, block.data());
            for (long i = 0; i < n; ++i) {
                std::memcpy(slot(), block.data() + std::size_t(i) * rl, rl);
                take(r + i);
            }
        }
    }
    out[used++] = 0x1A;
    d.append(out.data(), used);
    set_header_count(header.data(), uint32_t(written));
    d.write_at(0, header.data(), 8);
    d.start_writeback();
    if (m) {
        m->append(mout.data(), mout.size());
        char nb[4];
        put32(nb, next_block);
        m->write_at(0, nb, 4);
        m->start_writeback();
    }
    d.sync();
    if (m) m->sync();
    auto stage = std::make_shared<StagedSet>(target, std::move(d), std::move(m), dbt, ntx, std::move(claims));
    if (o) stage->keep_keys(o->expr(), std::move(keys));
    keep_staged(std::move(stage));
}

}  // namespace db
