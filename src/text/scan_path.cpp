#include "text/scan_path.h"

bool CpuRuns(ScanPath path) {
#if defined(__x86_64__) || defined(__i386__)
    switch (path) {
        case ScanPath::Plain:
            return true;
        case ScanPath::Sse:
            return __builtin_cpu_supports("ssse3");
        case ScanPath::Avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                   __builtin_cpu_supports("bmi");
    }
    return false;
#else
    return path == ScanPath::Plain;
#endif
}

ScanPath BestScanPath() {
    static const ScanPath best = CpuRuns(ScanPath::Avx2)  ? ScanPath::Avx2
                                 : CpuRuns(ScanPath::Sse) ? ScanPath::Sse
                                                          : ScanPath::Plain;
    return best;
}
