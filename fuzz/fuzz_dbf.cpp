// Fuzzes the data file reader: the input is a .dbf file, read from memory record by record
// with the memo of every memo field, then opened as a table and read field by field. A
// damaged file may only raise rt::Error.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dbf/dbf_file.h"
#include "dbf/memo_file.h"
#include "dbf/table.h"
#include "runtime/error.h"

namespace {
// A small memo file, so memo references get followed too.
std::string memo_bytes() {
    std::string memo(1024, '\0');
    memo[0] = 2;
    memo.replace(512, 6, "hallo\x1A");
    return memo;
}

std::filesystem::path folder() {
    // mkdtemp's result stays in a plain buffer, so the removal at exit needs no object that
    // may already be destroyed then
    static char tmpl[] = "/dev/shm/fuzz-dbf-XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(tmpl)) return false;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tmpl, ec);
        });
        return true;
    }();
    return made ? std::filesystem::path(tmpl) : std::filesystem::path("/tmp");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        db::DbfFile d;
        d.attach(db::Image(std::string(reinterpret_cast<const char*>(data), size)), "t.dbf");
        d.read_header(false);
        db::MemoFile m;
        m.attach(db::Image(memo_bytes()), "t.dbt");
        std::string rec(std::size_t(d.record_len()), '\0');
        for (long r = 1; r <= d.count(); ++r) {
            d.read_record(r, rec.data());
            for (const db::Field& f : d.fields())
                if (f.type == 'M') m.read(db::memo_ref(std::string_view(rec).substr(std::size_t(f.offset), 10), "t.dbf", r));
        }
    } catch (const rt::Error&) {
    }
    auto file = folder() / "t.dbf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        std::ofstream out(folder() / "t.dbt", std::ios::binary | std::ios::trunc);
        out << memo_bytes();
    }
    try {
        db::Table t(file, false, false);
        for (t.go_top(); !t.eof(); t.skip(1))
            for (int i = 1; i <= static_cast<int>(t.fields().size()); ++i) t.get(i);
        t.go_bottom();
        t.skip(-1);
    } catch (const rt::Error&) {
    } catch (const db::OpenRefused&) {
    }
    // reading never changes the file
    std::ifstream in(file, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    if (now.size() != size || (size && std::memcmp(now.data(), data, size) != 0)) std::abort();
    return 0;
}
