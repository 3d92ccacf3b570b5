// Fuzzes the memo file reader: the first four input bytes pick a block, the rest is the
// .dbt file; the memo is read from the file and from its image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "memo_file.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t block;
    std::memcpy(&block, data, 4);
    block %= 64;
    std::string_view image(reinterpret_cast<const char*>(data) + 4, size - 4);
    static std::filesystem::path file = [] {
        char tmpl[] = "/dev/shm/fuzz-dbt-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::filesystem::path(d ? d : "/tmp") / "t.dbt";
    }();
    try {
        db::MemoFile::read_image(image, block, file);
    } catch (const rt::Error&) {
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    try {
        db::MemoFile m;
        m.open(file, true);
        m.read(block);
    } catch (const rt::Error&) {
    }
    return 0;
}
