// Compiled by CMake before the program, never run: compiles a compare in
// each vector width that the program's kernels use for this processor, with
// the same target attributes, and the way it asks the processor.  A
// compiler or processor that cannot build all of them gets the plain loop.
// 32-bit ARM takes NEON only with hardware floating point (armhf): the
// baseline of soft-float ARM (armel) is older than NEON.
#if defined(__arm__) && !defined(__ARM_PCS_VFP)
#error "no vector kernels for soft-float ARM"
#endif
#if defined(__powerpc64__) && !defined(__VSX__)
#error "no vector kernels for POWER without VSX"
#endif

typedef signed char Lanes16 __attribute__((vector_size(16)));

#ifdef __s390x__
#pragma GCC push_options
#pragma GCC target("arch=z13")
#endif
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse2")))
#elif defined(__arm__)
__attribute__((target("fpu=neon")))
#endif
Lanes16 compares16(Lanes16 v)
{
    return v > 0;
}
#ifdef __s390x__
#pragma GCC pop_options
#endif

#ifdef __x86_64__
typedef signed char Lanes32 __attribute__((vector_size(32)));
typedef signed char Lanes64 __attribute__((vector_size(64)));

__attribute__((target("avx2"))) Lanes32 compares32(Lanes32 v)
{
    return v > 0;
}

__attribute__((target("avx512f,avx512bw"))) Lanes64 compares64(Lanes64 v)
{
    return v > 0;
}

int main()
{
    return __builtin_cpu_supports("avx2") + __builtin_cpu_supports("avx512bw") + __builtin_cpu_is("amd");
}
#elif defined(__i386__)
int main()
{
    return __builtin_cpu_supports("sse2");
}
#elif defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>

int main()
{
#ifdef __arm__
    return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;
#else
    return (getauxval(AT_HWCAP) & HWCAP_S390_VXRS) != 0;
#endif
}
#elif defined(__aarch64__) || defined(__powerpc64__)
int main()
{
}
#else
#error "no vector kernels for this processor"
#endif
