// Fuzzes the NTX reader: the input is an index file over a fixed table layout; it is
// walked forwards and backwards and searched, from memory (the pages decoded into the cache)
// and as a shared file (the pages read in place under the index lock), then changed.
// Cycles and bad offsets may only raise rt::Error.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbf/ntx_index.h"
#include "runtime/error.h"

namespace {
const std::vector<db::Field> kFields = {
    {"OBNR", 'C', 8, 0, 1}, {"NAME", 'C', 20, 0, 9}, {"N", 'N', 5, 0, 29}, {"D", 'D', 8, 0, 34}};

void read_all(db::NtxIndex& ix) {
    auto all = ix.all();
    int steps = 0;
    for (auto e = ix.last(); e && steps < 100000; e = ix.prev(*e)) ++steps;
    ix.seek("1");
    ix.seek("");
    if (!all.empty()) ix.seek(all.front().key);
    ix.for_each([](uint32_t) {});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        db::NtxIndex ix;
        ix.open(db::Image(input), "fuzz.ntx", kFields);
        read_all(ix);
    } catch (const rt::Error&) {
    }
    // the input as a file of its own, removed when the fuzzer ends
    static const struct TempFile {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("fuzz-ntx-" + std::to_string(::getpid()) + ".ntx");
        ~TempFile() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    } file;
    std::ofstream(file.path, std::ios::binary | std::ios::trunc) << input;
    try {
        db::NtxIndex ix;
        ix.open(file.path, kFields, true, true);
        read_all(ix);
    } catch (const rt::Error&) {
    }
    // changes on the same (possibly damaged) tree: the key writes of a table
    try {
        db::NtxIndex ix;
        ix.open(db::Image(input), "fuzz.ntx", kFields, true);
        auto all = ix.all();
        for (std::size_t i = 0; i < all.size() && i < 300; i += 2) ix.remove(all[i]);
        for (uint32_t i = 0; i < 200; ++i) ix.insert({std::to_string(10000 + i * 7 % 97), i + 1});
        ix.all();
    } catch (const rt::Error&) {
    }
    return 0;
}
