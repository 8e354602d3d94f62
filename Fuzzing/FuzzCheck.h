/// Checks of the fuzz targets. A failed check aborts, which libFuzzer reports as a crash with the
/// reproducing input, and which fails the replay test. Independent of NDEBUG.
#ifndef FuzzCheck_h
#define FuzzCheck_h

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                    \
  do                                                                                             \
  {                                                                                              \
    if (!(condition))                                                                            \
    {                                                                                            \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                              \
    }                                                                                            \
  } while (false)

/// Runs a reader call; a reader must report bad input, never throw it at its caller.
#define FUZZ_NO_THROW(statement)                                                                 \
  do                                                                                             \
  {                                                                                              \
    try                                                                                          \
    {                                                                                            \
      statement;                                                                                 \
    }                                                                                            \
    catch (...)                                                                                  \
    {                                                                                            \
      std::fprintf(stderr, "%s:%d: reader threw: %s\n", __FILE__, __LINE__, #statement);       \
      std::abort();                                                                              \
    }                                                                                            \
  } while (false)

#endif
