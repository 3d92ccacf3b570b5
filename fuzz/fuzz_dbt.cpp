// Fuzzes the memo file reader: the first four input bytes pick a block, the rest is the
// .dbt file, read from memory.
#include <cstdint>
#include <cstring>
#include <string>

#include "dbf/memo_file.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t block;
    std::memcpy(&block, data, 4);
    block %= 64;
    try {
        db::MemoFile m;
        m.attach(db::Image(std::string(reinterpret_cast<const char*>(data) + 4, size - 4)), "fuzz.dbt");
        m.read(block);
    } catch (const rt::Error&) {
    }
    return 0;
}
