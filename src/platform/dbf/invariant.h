// Checks of the engine's invariants where they can be checked: the numbered rules of
// ntx_pager.h and the states of staged_set.h. On in every build but Release (QOR_CHECKS, see
// the top CMakeLists.txt), so that the tests' builds, the sanitizer build among them, stop
// at a change that breaks one; a broken invariant prints what failed where (the file's name
// alone: the program names no folder of the build machine) and aborts.
#pragma once

namespace db {

[[noreturn]] void invariant_failed(const char* condition, const char* rule, const char* file, int line) noexcept;

}  // namespace db

#if QOR_CHECKS
#define DB_INVARIANT(condition, rule) \
    ((condition) ? void(0) : ::db::invariant_failed(#condition, rule, __FILE_NAME__, __LINE__))
#else
#define DB_INVARIANT(condition, rule) void(0)
#endif
