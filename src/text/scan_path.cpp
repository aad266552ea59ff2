#include "text/scan_path.h"

// The header is C (its _Bool is a GCC extension in C++, not a clang one).
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__) && \
    __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif

namespace {

// The C library's own reading of the CPU where it offers one: GCC's asks the
// CPU again at every start, and each question traps out of a virtual machine.
bool CpuHas(ScanPath path) {
#if defined(CPU_FEATURE_ACTIVE)
    if (path == ScanPath::Sse) return CPU_FEATURE_ACTIVE(SSSE3);
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(BMI1);
#elif defined(__x86_64__) || defined(__i386__)
    if (path == ScanPath::Sse) return __builtin_cpu_supports("ssse3");
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi");
#else
    (void)path;
    return false;
#endif
}

}  // namespace

bool CpuRuns(ScanPath path) {
    return path == ScanPath::Plain || CpuHas(path);
}

ScanPath BestScanPath() {
    static const ScanPath best = CpuRuns(ScanPath::Avx2)  ? ScanPath::Avx2
                                 : CpuRuns(ScanPath::Sse) ? ScanPath::Sse
                                                          : ScanPath::Plain;
    return best;
}
