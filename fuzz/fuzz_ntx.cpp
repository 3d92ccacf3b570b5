// Fuzzes the NTX reader: the input is an index file over a fixed table layout; it is
// walked forwards and backwards and searched, from memory. Cycles and bad offsets may only raise rt::Error.
#include <cstdint>
#include <string>

#include "ntx_index.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<db::Field> fields = {
        {"OBNR", 'C', 8, 0, 1}, {"NAME", 'C', 20, 0, 9}, {"N", 'N', 5, 0, 29}, {"D", 'D', 8, 0, 34}};
    try {
        db::NtxIndex ix;
        ix.open(db::Image(std::string(reinterpret_cast<const char*>(data), size)), "fuzz.ntx", fields);
        auto all = ix.all();
        int steps = 0;
        for (auto e = ix.last(); e && steps < 100000; e = ix.prev(*e)) ++steps;
        ix.seek("1");
        ix.seek("");
        if (!all.empty()) ix.seek(all.front().key);
    } catch (const rt::Error&) {
    }
    // changes on the same (possibly damaged) tree: the key writes of a table
    try {
        db::NtxIndex ix;
        ix.open(db::Image(std::string(reinterpret_cast<const char*>(data), size)), "fuzz.ntx", fields, true);
        auto all = ix.all();
        for (std::size_t i = 0; i < all.size() && i < 300; i += 2) ix.remove(all[i]);
        for (uint32_t i = 0; i < 200; ++i) ix.insert({std::to_string(10000 + i * 7 % 97), i + 1});
        ix.all();
    } catch (const rt::Error&) {
    }
    return 0;
}
