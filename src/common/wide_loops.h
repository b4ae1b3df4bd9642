// Integer loops that the compiler also builds for wider vector units, with
// the widest one this processor has picked when the program starts. Integer
// arithmetic gives the same numbers in every build, so pictures stay exact.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__)
#define CELLVIEW_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define CELLVIEW_WIDE_LOOP
#endif
