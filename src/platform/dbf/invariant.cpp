#include "dbf/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace db {

// Prints file, line, rule and condition on stderr, then aborts.
void invariant_failed(const char* condition, const char* rule, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken (%s): %s\n", file, line, rule, condition);
    std::abort();
}

}  // namespace db
