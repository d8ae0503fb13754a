#include "kernel/CpuFeatures.h"

// The C library's header is C (its _Bool), which only GCC's C++ takes; elsewhere the
// compiler's own test asks the processor once.
#if defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define CE_CPU_ACTIVE(glibcName, compilerName) CPU_FEATURE_ACTIVE(glibcName)
#elif defined(__x86_64__)
#define CE_CPU_ACTIVE(glibcName, compilerName) __builtin_cpu_supports(compilerName)
#else
#define CE_CPU_ACTIVE(glibcName, compilerName) false
#endif

namespace ce {

bool CpuFeatures::HasAvx2() {
    static const bool has = CE_CPU_ACTIVE(AVX2, "avx2");
    return has;
}

bool CpuFeatures::HasSsse3Popcnt() {
    static const bool has = CE_CPU_ACTIVE(SSSE3, "ssse3") && CE_CPU_ACTIVE(POPCNT, "popcnt");
    return has;
}

} // namespace ce
