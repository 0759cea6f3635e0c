// Checks the count of taller students inside the program itself: every
// kernel that this processor can run, on each lane type and width, against
// a count made another way (a Fenwick tree over the ranks of the heights),
// at the positions of each line where a kernel can go wrong.  It also holds
// the program's choice of width against what the processor reports, the
// program's own count Hany before, during and after its search, and the
// fallback of the narrow copy when no memory can be had for it.  Built for
// every target and run there, under an emulator where need be (say so with
// the argument "emulated"); it says what it checked and skipped, and exits
// with status 0 when all agreed.
#define main diaksor_main
#include "main.cpp"
#undef main

#include <cstdio>
#include <string>
#include <vector>

#include "tests/random.h"

// An address-space limit can be set, for the check of the narrow copy, on a
// POSIX system and without AddressSanitizer, which reserves more address
// space than any limit.
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define LIMITS_APPLY 1
#endif
#else
#define LIMITS_APPLY 1
#endif
#endif

#ifdef LIMITS_APPLY
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace {

int failures = 0;

// Reports a failure; only the first few are shown in full.
template <class... Args> void failed(const char *format, Args... args)
{
    if (++failures <= 20) {
        std::printf("FAILED: ");
        std::printf(format, args...);
        std::printf("\n");
    }
}

struct Line {
    std::string name;
    std::vector<std::int32_t> heights;
};

// For each position, how many students before it are strictly taller: a
// Fenwick tree over the ranks of the heights, a method that shares nothing
// with the kernels.
std::vector<std::int32_t> taller_counts(const std::vector<std::int32_t> &heights)
{
    std::vector<std::int32_t> sorted = heights;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::int32_t> tree(sorted.size() + 1, 0);
    std::vector<std::int32_t> counts(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const auto rank = static_cast<std::size_t>(
            std::upper_bound(sorted.begin(), sorted.end(), heights[i]) - sorted.begin());
        std::int32_t not_taller = 0; // students before i no taller than i
        for (std::size_t k = rank; k > 0; k -= k & (~k + 1))
            not_taller += tree[k];
        counts[i] = static_cast<std::int32_t>(i) - not_taller;
        for (std::size_t k = rank; k < tree.size(); k += k & (~k + 1))
            ++tree[k];
    }
    return counts;
}

// The positions of a line of length n to check for a kernel of width lanes
// a vector: every one up to 4096, then those on both sides of each multiple
// of the width (of 64, past 8192) and of each block of 255 rounds of two
// vectors, and the last ones.  In a line too long for that, the last ones
// and those around the last two blocks.
std::vector<std::int32_t> positions(std::int32_t n, std::int32_t width)
{
    const std::int32_t block = 255 * 2 * width;
    const std::int32_t step = n > 8192 ? 64 : width;
    const bool too_long = n > 100000;
    std::vector<std::int32_t> chosen;
    for (std::int32_t i = too_long ? n - 2 * block - 4 * width : 0; i < n; ++i) {
        const std::int32_t in_block = i % block;
        const bool near_step = i % step <= 1 || i % step == step - 1;
        const bool near_block = in_block <= 2 * width + 2 || in_block >= block - 2 * width - 2;
        if (i >= n - 4 * width - 4 || near_block || (!too_long && (i < 4096 || near_step)))
            chosen.push_back(i);
    }
    return chosen;
}

std::vector<Line> lines()
{
    Random random(2026);
    std::vector<Line> all;
    const std::vector<std::int32_t> ties{1, 2, 3, 4};
    // Every length from 1 to past three widths of the widest vector.
    for (std::size_t n = 1; n <= 3 * 64 + 9; ++n)
        all.push_back({"ties n=" + std::to_string(n), random.heights(n, ties)});
    // Random lines of random lengths, over ties and over the whole range.
    std::vector<std::int32_t> wide;
    for (int k = 0; k < 64; ++k)
        wide.push_back(static_cast<std::int32_t>(1 + random.below(2147483647u)));
    for (int k = 0; k < 20; ++k) {
        const std::size_t n = 200 + random.below(3000);
        all.push_back({"random ties n=" + std::to_string(n), random.heights(n, ties)});
        all.push_back({"random wide n=" + std::to_string(n), random.heights(n, wide)});
    }
    // Heights from low to low + spread, both ends there, at the spreads on
    // either side of each change of lane width, with the tallest late; long
    // enough for a block of the widest byte kernel.
    const std::int32_t block_line = 255 * 2 * 64 + 300;
    for (const std::int64_t spread : {0ll, 255ll, 256ll, 65535ll, 65536ll, 2147483646ll}) {
        std::vector<std::int32_t> heights(static_cast<std::size_t>(block_line));
        for (std::int32_t &h : heights)
            h = static_cast<std::int32_t>(1 + random.below(static_cast<std::uint32_t>(spread + 1)));
        heights[0] = 1;
        heights[heights.size() - 100] = static_cast<std::int32_t>(1 + spread);
        all.push_back({"spread " + std::to_string(spread), heights});
    }
    // Nearly everybody in front taller, so that the counts pass 255 in every
    // lane and then 65535 in every 32-bit sum of the widest vector (16 of
    // them).
    std::vector<std::int32_t> long_count(16 * 65536 + 5000, 2);
    for (std::size_t k = 0; k < long_count.size(); k += 997)
        long_count[k] = 1;
    long_count.back() = 1;
    all.push_back({"long counts", long_count});
    return all;
}

// Checks one kernel on a line, already in the kernel's lanes at line, at
// the positions that matter for its width.
void check_kernel(const char *name, Kernel kernel, const void *line, std::int32_t width, const Line &original,
                  const std::vector<std::int32_t> &counts, long &checked)
{
    for (const std::int32_t i : positions(static_cast<std::int32_t>(original.heights.size()), width)) {
        ++checked;
        const std::int32_t h = kernel(line, i);
        if (h != counts[static_cast<std::size_t>(i)]) {
            failed("%s on %s, position %d: %d, not %d", name, original.name.c_str(), i, h,
                   counts[static_cast<std::size_t>(i)]);
            return;
        }
    }
}

#ifdef VECTOR_SCAN

struct Width {
    int bits;
    const char *missing; // why this processor cannot run it; null when it can
};

// The vector widths that the program carries for this processor.
std::vector<Width> widths()
{
#if defined(__x86_64__)
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return {{512, avx512 ? nullptr : "the processor lacks AVX-512 F and BW"},
            {256, __builtin_cpu_supports("avx2") ? nullptr : "the processor lacks AVX2"},
            {128, nullptr}};
#elif defined(__i386__)
    return {{128, __builtin_cpu_supports("sse2") ? nullptr : "the processor lacks SSE2"}};
#else
    return {{128, nullptr}};
#endif
}

// Checks the kernels of one lane type at every width this processor has, on
// each line whose spread the lanes hold; the line is narrowed as the program
// narrows it, by its own code.
template <class Lane>
void check_lanes(const std::vector<Line> &all, const std::vector<std::vector<std::int32_t>> &counts)
{
    constexpr std::int64_t range = std::int64_t{1} << (8 * sizeof(Lane));
    for (const Width &w : widths()) {
        if (w.missing != nullptr) {
            std::printf("skipped %d bits, %d-bit lanes: %s\n", w.bits, 8 * static_cast<int>(sizeof(Lane)), w.missing);
            continue;
        }
        long checked = 0;
        int scanned = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            x = all[k].heights;
            const auto [shortest, tallest] = std::minmax_element(x.begin(), x.end());
            if (std::int64_t{*tallest} - *shortest >= range)
                continue;
            const void *line = x.data();
            if (sizeof(Lane) < sizeof(std::int32_t)) {
                if (!narrow<Lane>(*shortest, w.bits)) {
                    failed("no memory for a narrow copy of %s", all[k].name.c_str());
                    continue;
                }
                line = scan_line;
            }
            const std::string name =
                std::to_string(w.bits) + " bits, " + std::to_string(8 * sizeof(Lane)) + "-bit lanes";
            check_kernel(name.c_str(), vector_kernel<Lane>(w.bits), line,
                         static_cast<std::int32_t>(w.bits / 8 / sizeof(Lane)), all[k], counts[k], checked);
            end_scan();
            ++scanned;
        }
        std::printf("%d bits, %d-bit lanes: %d lines, %ld positions\n", w.bits, 8 * static_cast<int>(sizeof(Lane)),
                    scanned, checked);
    }
}

// The widest vector the processor has, by what it reports.
int widest_bits()
{
    for (const Width &w : widths())
        if (w.missing == nullptr)
            return w.bits;
    return 0;
}

// The program's choice of width is one the processor has, and on x86-64
// the one the rule names.
void check_choice()
{
    const int chosen = vector_bits();
    std::printf("the program chooses %d bits; the widest this processor has is %d\n", chosen, widest_bits());
    if (chosen > widest_bits())
        failed("the program chooses %d bits, wider than the processor's %d", chosen, widest_bits());
#if defined(__x86_64__)
    const int rule = widest_bits() == 512 && !__builtin_cpu_is("amd") ? 256 : widest_bits();
    if (chosen != rule)
        failed("the program chooses %d bits where its rule gives %d", chosen, rule);
#else
    if (chosen != widest_bits())
        failed("the program chooses %d bits, not the %d this processor has", chosen, widest_bits());
#endif
}

#endif

// The program's own count, Hany, agrees at the checked positions before the
// search (on the heights of x as they are), while the scan is prepared, and
// once it is over; and Maxszamol names the right student.
void check_hany(const std::vector<Line> &all, const std::vector<std::vector<std::int32_t>> &counts)
{
    long checked = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k].heights.size() > 100000)
            continue; // the plain loop on the longest line takes too long under an emulator
        x = all[k].heights;
        const Kernel hany = [](const void *, std::int32_t i) { return Hany(i); };
        check_kernel("Hany before the search", hany, nullptr, 64, all[k], counts[k], checked);
        start_scan();
        check_kernel("Hany during the search", hany, nullptr, 64, all[k], counts[k], checked);
        end_scan();
        check_kernel("Hany after the search", hany, nullptr, 64, all[k], counts[k], checked);
        const auto most = std::max_element(counts[k].begin(), counts[k].end()) - counts[k].begin();
        if (Maxszamol() != most)
            failed("Maxszamol on %s: %d, not %d", all[k].name.c_str(), Maxszamol(), static_cast<int>(most));
    }
    std::printf("Hany before, during and after the search: %ld positions\n", checked);
}

// Without memory for the narrow copy, under an address-space limit just
// above what the process uses, the scan takes x itself, with the same
// counts.  The limit names no allocation call; where it does not hold the
// check says so.  Under an emulator it is not tried: the limit would apply
// to the emulator, and qemu-i386 does not even come back from fork.
void check_no_memory_for_the_copy(bool emulated)
{
#if defined(LIMITS_APPLY) && defined(VECTOR_SCAN)
    if (emulated) {
        std::printf("skipped the narrow copy without memory: under an emulator\n");
        return;
    }
    if (vector_bits() == 0) {
        std::printf("skipped the narrow copy without memory: the program takes the plain loop here\n");
        return;
    }
    for (const std::int32_t spread : {5, 500}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            x.assign(1 << 20, 1);
            for (std::size_t k = 0; k < x.size(); k += 3)
                x[k] += static_cast<std::int32_t>(k % static_cast<std::size_t>(spread + 1));
            x.back() = 1;
            const std::vector<std::int32_t> counts = taller_counts(x);
            long pages = 0;
            if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const auto used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
            const rlimit limit{used + (256 << 10), used + (256 << 10)};
            if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(3);
            // What the heap still holds is taken first, a copy's size at a
            // time; where that goes on and on, the limit does not hold.
            int taken = 0;
            while (taken < 64 && std::malloc(x.size()) != nullptr)
                ++taken;
            if (taken == 64)
                _exit(2);
            start_scan();
            const bool took_x = scan_line == nullptr && narrow_copy == nullptr &&
                                scan_kernel == vector_kernel<std::int32_t>(vector_bits());
            bool agree = true;
            for (std::size_t i = x.size() - 200; i < x.size(); ++i)
                agree = agree && Hany(static_cast<std::int32_t>(i)) == counts[i];
            end_scan();
            _exit(took_x && agree ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        if (code == 2 || code == 3) {
            std::printf("skipped the narrow copy without memory: the address-space limit %s\n",
                        code == 2 ? "does not hold here" : "could not be set");
            return;
        }
        if (code != 0)
            failed("without memory for the narrow copy, spread %d: the scan %s (status %d)", spread,
                   code == 1 ? "did not take x itself or miscounted" : "crashed", code);
        else
            std::printf("without memory for the narrow copy, spread %d: x itself, the same counts\n", spread);
    }
#else
    static_cast<void>(emulated);
    std::printf("skipped the narrow copy without memory: no address-space limit can be set in this build\n");
#endif
}

} // namespace

// With the argument "emulated", it runs under an emulator.
int main(int argc, char **argv)
{
    const std::vector<Line> all = lines();
    std::vector<std::vector<std::int32_t>> counts;
    for (const Line &line : all)
        counts.push_back(taller_counts(line.heights));

    long checked = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].heights.size() <= 100000)
            check_kernel("the plain kernel", taller_plain, all[k].heights.data(), 64, all[k], counts[k], checked);
    std::printf("the plain kernel: %ld positions\n", checked);
#ifdef VECTOR_SCAN
    check_choice();
    check_lanes<std::int8_t>(all, counts);
    check_lanes<std::int16_t>(all, counts);
    check_lanes<std::int32_t>(all, counts);
#else
    std::printf("no vector kernels in this build\n");
#endif
    check_hany(all, counts);
    check_no_memory_for_the_copy(argc > 1 && std::string(argv[1]) == "emulated");
    std::printf("%s\n", failures == 0 ? "all agree" : "FAILED");
    return failures == 0 ? 0 : 1;
}
