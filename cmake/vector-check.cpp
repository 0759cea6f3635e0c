// Built and run by CMake before the program, where the build can run what it
// builds: compiles each vector path that the program carries for this
// processor, runs those that the processor has, and prints which it ran, by
// their widths in bits.  A compiler or processor that cannot do all this
// gets the plain loop.
#include <cstdio>

typedef signed char Lanes16 __attribute__((vector_size(16)));

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse2")))
#endif
bool compares16(const Lanes16 *v)
{
    const Lanes16 taller = *v > 0;
    return taller[0] == -1 && taller[1] == 0;
}

#ifdef __x86_64__
typedef signed char Lanes32 __attribute__((vector_size(32)));
typedef signed char Lanes64 __attribute__((vector_size(64)));

__attribute__((target("avx2"))) bool compares32(const Lanes32 *v)
{
    const Lanes32 taller = *v > 0;
    return taller[0] == -1 && taller[1] == 0;
}

__attribute__((target("avx512f,avx512bw"))) bool compares64(const Lanes64 *v)
{
    const Lanes64 taller = *v > 0;
    return taller[0] == -1 && taller[1] == 0;
}
#endif

int main()
{
    const Lanes16 v16 = {1, -1};
    bool ok = true;
#if defined(__x86_64__)
    const Lanes32 v32 = {1, -1};
    const Lanes64 v64 = {1, -1};
    ok = compares16(&v16);
    std::printf("x86-64 paths on %s processor, ran 128", __builtin_cpu_is("amd") ? "an AMD" : "a non-AMD");
    if (__builtin_cpu_supports("avx2")) {
        ok = ok && compares32(&v32);
        std::printf(" 256");
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        ok = ok && compares64(&v64);
        std::printf(" 512");
    }
#elif defined(__i386__)
    std::printf("32-bit x86 paths, ran");
    if (__builtin_cpu_supports("sse2")) {
        ok = compares16(&v16);
        std::printf(" 128");
    }
#elif defined(__aarch64__)
    ok = compares16(&v16);
    std::printf("aarch64 paths, ran 128");
#else
#error "no vector paths for this processor"
#endif
    std::printf(" bits\n");
    return ok ? 0 : 1;
}
