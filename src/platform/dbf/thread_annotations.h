// Which mutex guards what, written where the member is declared: GUARDED_BY(m) on a member
// touched only with m held, REQUIRES(m) on a function called only so. Clang's thread safety
// analysis can check them where the mutex type is annotated as a capability (the standard
// library's std::mutex is not, so here they state the contract); other compilers take them
// as nothing.
#pragma once

#if defined(__clang__)
#define GUARDED_BY(x) __attribute__((guarded_by(x)))
#define REQUIRES(...) __attribute__((requires_capability(__VA_ARGS__)))
#else
#define GUARDED_BY(x)
#define REQUIRES(...)
#endif
