/*
 * Stops the program when a condition fails, after printing the place, the condition's text and a
 * message to stderr; it does not depend on NDEBUG.
 */
#pragma once
// Programmer errors only; bad content and files are reported through the log instead.
#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the macro a single statement, usable in an if/else without braces.
#define ENG_ASSERT(cond, msg)                                                                    \
  do {                                                                                           \
    if (!(cond)) {                                                                               \
      std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                              \
    }                                                                                            \
  } while (0)
