#pragma once
// The byte-scanning loops of the statistics, the verifier and the search come in three
// widths; the widest this CPU runs is chosen once, at run time. The 16-byte
// loops need SSSE3 (a byte shuffle), the 32-byte ones AVX2 with POPCNT and
// BMI1; any other CPU takes the plain loops, one byte at a time.

enum class ScanPath { Plain, Sse, Avx2 };

bool CpuRuns(ScanPath path);
ScanPath BestScanPath();
