// What the processor can run, as the C library found it when the program started. Asking the
// C library costs no CPUID instruction: under a hypervisor each of those traps and takes
// microseconds, and the compiler's own check (__builtin_cpu_supports, target_clones) runs a
// dozen of them at every start, before main.
#pragma once

#if defined(__x86_64__) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
// The header is written for C: its _Bool is bool here.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define NORVALIX_PROCESSOR_FROM_C_LIBRARY 1
#endif
#endif

namespace norvalix {

/// Whether code built for AVX2 runs here (the processor has it and the system saves its
/// registers).
inline bool processor_runs_avx2() {
#if defined(NORVALIX_PROCESSOR_FROM_C_LIBRARY)
    return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace norvalix
