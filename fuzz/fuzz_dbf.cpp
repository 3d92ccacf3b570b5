// Fuzzes the data file reader: the input is a .dbf file, opened as a table and read
// record by record, every field. A damaged file may only raise rt::Error.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/error.h"
#include "table.h"

namespace {
std::filesystem::path folder() {
    static std::filesystem::path dir = [] {
        char tmpl[] = "/dev/shm/fuzz-dbf-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::filesystem::path(d ? d : "/tmp");
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = folder() / "t.dbf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // a small memo file beside it, so memo references get followed too
    {
        std::ofstream out(folder() / "t.dbt", std::ios::binary | std::ios::trunc);
        std::string memo(1024, '\0');
        memo[0] = 2;
        memo.replace(512, 6, "hallo\x1A");
        out << memo;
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
