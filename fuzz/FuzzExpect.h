#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: the fuzzer keeps the input that broke it, and the
// line says which promise.
#define QD_FUZZ_EXPECT(condition)                                                         \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
