// Clang's thread safety annotations: with -Wthread-safety Clang checks that a member marked
// GUARDED_BY(m) is touched only with m held and a function marked REQUIRES(m) is called
// only so. Other compilers take them as nothing.
#pragma once

#if defined(__clang__)
#define GUARDED_BY(x) __attribute__((guarded_by(x)))
#define REQUIRES(...) __attribute__((requires_capability(__VA_ARGS__)))
#else
#define GUARDED_BY(x)
#define REQUIRES(...)
#endif
