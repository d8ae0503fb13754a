#include "kernel/CpuFeatures.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define CE_CPU_ACTIVE(name) CPU_FEATURE_ACTIVE(name)
#elif defined(__x86_64__)
#define CE_CPU_ACTIVE(name) __builtin_cpu_supports(#name)
#else
#define CE_CPU_ACTIVE(name) false
#endif

namespace ce {

bool CpuFeatures::HasAvx2() {
    static const bool has = CE_CPU_ACTIVE(AVX2);
    return has;
}

bool CpuFeatures::HasSsse3Popcnt() {
    static const bool has = CE_CPU_ACTIVE(SSSE3) && CE_CPU_ACTIVE(POPCNT);
    return has;
}

} // namespace ce
