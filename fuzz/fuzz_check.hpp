#pragma once
// A property a fuzz target checks beyond "no crash": on failure, print why and abort so
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, msg)                                                                      \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d): %s\n", #cond, __FILE__, __LINE__, msg); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)
