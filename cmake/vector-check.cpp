// Compiled by CMake before the program, never run: compiles a compare in
// each vector width that the program's kernels use for this processor, with
// the same target attributes.  A compiler that cannot build all of them gets
// the plain loop.
typedef signed char Lanes16 __attribute__((vector_size(16)));

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse2")))
#endif
Lanes16 compares16(Lanes16 v)
{
    return v > 0;
}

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
#elif defined(__aarch64__)
int main()
{
}
#else
#error "no vector kernels for this processor"
#endif
