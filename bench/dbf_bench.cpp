// Table engine benchmarks on the capture record (73 fields, memo on every fourth record):
// append, NTX build on the object key, seeks in random order (exclusive and shared), the
// export with its index, and appends into an indexed table (exclusive and shared), each
// beside its physical limit where it has one (sorting the keys; a binary search in memory;
// cp and sync of the files) with the ratio to it.
//
// The data goes to $QOR_BENCH_DIR (default: the system's temporary folder); point it at
// the disk that matters, a tmpfs makes the cp-and-sync figure meaningless.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/dates.h"
#include "runtime/settings.h"
#include "tables/capture_layouts.h"
#include "tables/structure_table.h"

namespace fs = std::filesystem;
using namespace db;

extern char** environ;

namespace {

const fs::path& bench_dir() {
    static const fs::path* dir = [] {
        const char* env = std::getenv("QOR_BENCH_DIR");
        fs::path base = env && *env ? fs::path(env) : fs::temp_directory_path();
        auto* d = new fs::path(base / ("qor-dbf-bench-" + std::to_string(::getpid())));
        fs::create_directories(*d / "c");
        os::init_drives(*d);
        rt::SET(rt::SET_DELETED, true);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(bench_dir(), ec);
        });
        return d;
    }();
    return *dir;
}

std::string table(long n) { return "C:\\cap" + std::to_string(n); }
fs::path file(const std::string& name) { return bench_dir() / "c" / name; }

// The object keys in append order: unique, in random order.
std::vector<std::string> keys(long n) {
    std::vector<std::string> k;
    k.reserve(std::size_t(n));
    for (long i = 0; i < n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%05ld%03ld", 10000 + i / 1000 % 90000, i % 1000);
        k.push_back(buf);
    }
    std::shuffle(k.begin(), k.end(), std::mt19937(42));
    return k;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run(std::vector<std::string> argv) {
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) std::abort();
    int status;
    waitpid(pid, &status, 0);
}

// Fills the capture fields of the new current record i.
void fill(const std::vector<std::string>& k, long i) {
    static const std::string memo = "Anlage gewartet.\r\nBrenner eingestellt, Abgaswerte in Ordnung.\r\n";
    fput("OBNR", k[std::size_t(i)]);
    fput("PERSNR", k[std::size_t(i)].substr(0, 5));
    fput("OBBEZ", "Einfamilienhaus");
    fput("OBADR1", "Hauptstrasse 12");
    fput("OBPLZ", "12345");
    fput("OBORT", "Musterstadt");
    fput("INTERVALL", 12.0);
    fput("WARTDAT", rt::make_date(2026, 1 + int(i % 12), 1 + int(i % 28)));
    fput("WARTBETRAG", 149.5);
    fput("KESSEL", "Kessel");
    fput("KETYP", "NT 24");
    fput("KEBJ", "2009");
    fput("BRENNER", "Brenner");
    fput("KDBEMERK1", "Zugang ueber den Hof");
    fput("ERL", i % 2 == 0);
    if (i % 4 == 0) fput("INFO", memo);
}

// The table the other jobs use: appended exclusively, without an index.
void append_table(long n) {
    auto k = keys(n);
    tables::create_table_from_layout(table(n), tables::KD7);
    DBUSEAREA(false, "", table(n), "", false);
    for (long i = 0; i < n; ++i) {
        DBAPPEND();
        fill(k, i);
    }
    DBCLOSEALL();
}

void build_index(long n) {
    DBUSEAREA(false, "", table(n), "", false);
    DBCREATEINDEX(table(n), "OBNR");
    DBCLOSEALL();
}

// The table and its index for a job run without BM_Append and BM_BuildIndex before it.
void have_table(long n) {
    const std::string base = "cap" + std::to_string(n);
    if (!fs::exists(file(base + ".dbf"))) append_table(n);
    if (!fs::exists(file(base + ".ntx"))) build_index(n);
}

void BM_Append(benchmark::State& st) {
    long n = st.range(0);
    for (auto _ : st) append_table(n);
    st.counters["records"] = double(n);
    st.counters["MB"] = double(fs::file_size(file("cap" + std::to_string(n) + ".dbf"))) / 1e6;
}

// Appends into a table with its index on OBNR, exclusive (0) or shared (1): shared, every
// record is locked, written through and its key inserted under the index lock.
void BM_AppendWithIndex(benchmark::State& st) {
    long n = st.range(0);
    bool shared = st.range(1) != 0;
    auto k = keys(n);
    const std::string name = "C:\\app" + std::to_string(n);
    double appending = 0;
    for (auto _ : st) {
        st.PauseTiming();
        tables::create_table_from_layout(name, tables::KD7);
        DBUSEAREA(false, "", name, "", false);
        DBCREATEINDEX(name, "OBNR");
        DBCLOSEALL();
        st.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        DBUSEAREA(false, "", name, "", shared);
        ORDLISTADD(name);
        for (long i = 0; i < n; ++i) {
            DBAPPEND();
            fill(k, i);
        }
        DBCLOSEALL();
        appending += seconds_since(t0);
    }
    st.counters["us_per_record"] = appending * 1e6 / double(n) / double(st.iterations());
}

void BM_BuildIndex(benchmark::State& st) {
    long n = st.range(0);
    auto t_run = std::chrono::steady_clock::now();
    for (auto _ : st) build_index(n);
    double per_run = seconds_since(t_run) / double(st.iterations());
    auto k = keys(n);
    std::vector<std::pair<std::string, uint32_t>> pairs;
    for (long i = 0; i < n; ++i) pairs.push_back({k[std::size_t(i)], uint32_t(i + 1)});
    auto t0 = std::chrono::steady_clock::now();
    std::sort(pairs.begin(), pairs.end());
    double sort = seconds_since(t0);
    st.counters["sort_ms"] = sort * 1000;
    st.counters["ratio"] = per_run / sort;
}

// Seeks every key in random order, exclusive (0) or shared (1), after one pass that reads
// the index pages and touches the records (the steady state is measured); beside it the
// floor: a binary search of the same keys in a sorted array.
void BM_Seek(benchmark::State& st) {
    long n = st.range(0);
    bool shared = st.range(1) != 0;
    have_table(n);
    DBUSEAREA(false, "", table(n), "", shared);
    ORDLISTADD(table(n));
    auto k = keys(n);
    std::shuffle(k.begin(), k.end(), std::mt19937(7));
    std::vector<rt::Value> v(k.begin(), k.end());
    long found = 0;
    for (const auto& key : v) found += DBSEEK(key);
    for (auto _ : st)
        for (const auto& key : v) found += DBSEEK(key);
    DBCLOSEALL();
    if (found != long(st.iterations() + 1) * n) st.SkipWithError("a key was not found");
    std::vector<std::string> sorted = k;
    std::sort(sorted.begin(), sorted.end());
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& key : k) found += std::lower_bound(sorted.begin(), sorted.end(), key) != sorted.end();
    double floor_ns = seconds_since(t0) * 1e9 / double(n);
    benchmark::DoNotOptimize(found);
    st.SetItemsProcessed(st.iterations() * n);
    st.counters["ns_per_seek"] = benchmark::Counter(double(n) * double(st.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
    st.counters["floor_ns"] = floor_ns;
}

// Waits until the work the last job left behind is done: the engine's closing thread (it
// closes the replaced set's files, which frees their blocks) has ended, the system's dirty
// data and the file system's journal are on the disk (sync), and a pause has let the disk
// and the memory the freed pages went back to settle.
void settle() {
    for (int i = 0; i < 60000; ++i) {  // the process's threads (proc(5)): the main thread alone
        std::error_code ec;
        auto it = fs::directory_iterator("/proc/self/task", ec);
        if (ec || std::distance(it, fs::directory_iterator()) <= 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::sync();
    std::this_thread::sleep_for(std::chrono::seconds(2));
}

double kernel_seconds(int who) {
    rusage u {};
    ::getrusage(who, &u);
    return double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
}

// The export over the copy the round before left (an untimed export makes the first one),
// and its floor: cp of the same files into fresh ones and sync of the copies. Each round
// times both on a settled disk, one after the other; with repetitions the report gives the
// median, the fastest and the slowest round of each counter. sys_ms and cp_sys_ms are the
// time each spent in the kernel (the export's: all threads of this process meanwhile).
void BM_ExportWithIndex(benchmark::State& st) {
    long n = st.range(0);
    have_table(n);
    std::string target = "C:\\xkd" + std::to_string(n);
    auto export_once = [&] {
        DBUSEAREA(false, "", table(n), "", false);
        ORDLISTADD(table(n));
        DbExport(target);
        DBCLOSEALL();
        DBUSEAREA(false, "", target);
        DBCREATEINDEX(target, "obnr");
        DBCLOSEALL();
    };
    std::string base = "cap" + std::to_string(n);
    const fs::path copies[] = {bench_dir() / (base + ".dbf"), bench_dir() / (base + ".dbt")};
    if (!fs::exists(file("xkd" + std::to_string(n) + ".dbf"))) export_once();
    for (auto _ : st) {
        st.PauseTiming();  // the CPU column counts the export alone
        for (const auto& c : copies) fs::remove(c);
        settle();
        st.ResumeTiming();
        double sys0 = kernel_seconds(RUSAGE_SELF);
        auto t0 = std::chrono::steady_clock::now();
        export_once();
        double job = seconds_since(t0);
        double sys = kernel_seconds(RUSAGE_SELF) - sys0;
        st.SetIterationTime(job);
        st.PauseTiming();
        settle();
        double cp_sys0 = kernel_seconds(RUSAGE_CHILDREN);
        t0 = std::chrono::steady_clock::now();
        run({"cp", file(base + ".dbf").string(), file(base + ".dbt").string(), bench_dir().string()});
        run({"sync", copies[0].string(), copies[1].string()});
        double floor = seconds_since(t0);
        st.counters["cp_sync_ms"] = floor * 1000;
        st.counters["ratio"] = job / floor;
        st.counters["sys_ms"] = sys * 1000;
        st.counters["cp_sys_ms"] = (kernel_seconds(RUSAGE_CHILDREN) - cp_sys0) * 1000;
        st.ResumeTiming();
    }
    for (const auto& c : copies) fs::remove(c);
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_Append)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildIndex)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Seek)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportWithIndex)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_AppendWithIndex)->Args({100000, 0})->Args({100000, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same at a million records (about 1.2 GB of data): --benchmark_filter=/1000000
BENCHMARK(BM_Append)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildIndex)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Seek)->Args({1000000, 0})->Args({1000000, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportWithIndex)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) {
    bench_dir();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
