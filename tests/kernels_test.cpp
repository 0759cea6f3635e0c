// The count of taller students, checked inside the program itself: each
// kernel of the program's table, and on x86-64 the 512-bit code built for
// the baseline, against a count made another way; the program's reading of
// what each processor of a table reports, and its choice of kernel for
// each, for this one against what the processor says of itself, and under
// a qemu model against the set named for it; the sets that the build must carry for its target; Hany and
// Maxszamol around the search; and the scan without memory for the copy of
// the line.  A kernel that no input can make the program take is reached
// only here.  Built for every target, cross builds too, and run there under
// the emulator.
#define main diaksor_main
#include "main.cpp"
#undef main

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "tests/cases.h"
#include "tests/lane_edges.h"
#include "tests/own_code.h"
#include "tests/random.h"

#if defined(VECTOR_SCAN) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif
#ifdef __linux__
#include <sys/auxv.h>
#endif

// An address-space limit can be set, for the check without the copy, on a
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

#ifdef LIMITS_APPLY
// Whether the tests run under an emulator, which the launcher then names.
bool emulated()
{
    const char *launcher = std::getenv("DIAKSOR_LAUNCHER");
    return launcher != nullptr && *launcher != '\0';
}
#endif

// One kernel of the table: an instruction set and a lane width.
struct Kernel {
    const KernelSet *set;
    int w;
    Scan count() const { return set->count[w]; }
    int lane_bits() const { return 8 * lane_bytes(w); }
    std::string name() const { return std::string(set->name) + "_" + std::to_string(lane_bits()); }
};

void PrintTo(const Kernel &k, std::ostream *os) { *os << k.name(); }

// Every kernel the build carries.
std::vector<Kernel> all_kernels()
{
    std::vector<Kernel> all;
    for (const KernelSet &set : kernels)
        for (int w = 0; w < lane_widths; ++w)
            if (set.count[w] != nullptr)
                all.push_back({&set, w});
    return all;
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

// The shape of a kernel that the lines and positions are sized from: the
// heights a vector holds, the heights of one round of its running counts,
// and of one block of rounds, after which its lanes are widened.
struct Shape {
    std::int32_t width, round, block;
    int lane_bits;
};

Shape shape_of(const Kernel &k)
{
#ifdef VECTOR_SCAN
    if (k.set->bits > 0) {
        const std::int32_t width = k.set->bits / k.lane_bits();
        return {width, running_counts * width, block_rounds * running_counts * width, k.lane_bits()};
    }
#endif
    return {1, 1, 1, k.lane_bits()};
}

// The positions of a line of length n to check: every one up to 4096, then
// those on both sides of each multiple of the width and of each block, and
// the last ones.  In a line longer than four blocks, the last ones and those
// around the last two blocks.
std::vector<std::int32_t> positions(std::int32_t n, const Shape &s)
{
    const bool too_long = n > 4 * s.block && n > 8192;
    std::vector<std::int32_t> chosen;
    for (std::int32_t i = too_long ? n - 2 * s.block - 4 * s.width : 0; i < n; ++i) {
        const std::int32_t in_block = i % s.block;
        const bool near_width = i % s.width <= 1 || i % s.width == s.width - 1;
        const bool near_block = in_block <= 2 * s.round + 2 || in_block >= s.block - 2 * s.round - 2;
        if (i >= n - 4 * s.width - 4 || near_block || (!too_long && (i < 4096 || near_width)))
            chosen.push_back(i);
    }
    return chosen;
}

// The tallest spread that lanes of lane_bits bits hold, and the smallest
// one that the next narrower lanes do not.
std::int64_t widest_spread(int lane_bits)
{
    return std::min<std::int64_t>((std::int64_t{1} << lane_bits) - 1, 2147483646);
}

std::int64_t narrowest_spread(int lane_bits)
{
    return lane_bits == 8 ? 0 : std::int64_t{1} << (lane_bits / 2);
}

// Heights from 1 to 1 + spread, both ends there, the tallest late.
std::vector<std::int32_t> spread_heights(Random &random, std::size_t n, std::int64_t spread)
{
    std::vector<std::int32_t> heights(n);
    for (std::int32_t &h : heights)
        h = static_cast<std::int32_t>(1 + random.below(static_cast<std::uint32_t>(spread + 1)));
    heights[0] = 1;
    heights[n - n / 50 - 1] = static_cast<std::int32_t>(1 + spread);
    return heights;
}

// The lines that a kernel of shape s is checked on, all within the spread
// its lanes hold.
std::vector<Line> lines(const Shape &s)
{
    Random random(2026);
    const std::int64_t wide = widest_spread(s.lane_bits);
    std::vector<Line> all;
    // Every length up to three rounds and a vector past them, over ties.
    const std::vector<std::int32_t> ties{1, 2, 3, 4};
    for (std::int32_t n = 1; n <= 3 * s.round + s.width + 2; ++n)
        all.push_back({"ties n=" + std::to_string(n), random.heights(static_cast<std::size_t>(n), ties)});
    // Random lines of random lengths, over ties and over the widest spread.
    for (int k = 0; k < 20; ++k) {
        const std::size_t n = 200 + random.below(3000);
        all.push_back({"random ties n=" + std::to_string(n), random.heights(n, ties)});
        all.push_back({"random wide n=" + std::to_string(n), spread_heights(random, n, wide)});
    }
    // The narrowest and the widest spread that these lanes take, over a
    // block and more.
    for (const std::int64_t spread : {narrowest_spread(s.lane_bits), wide})
        all.push_back({"spread " + std::to_string(spread),
                       spread_heights(random, static_cast<std::size_t>(s.block + 3 * s.width + 5), spread)});
    // Nearly everybody in front taller, for so long that without the blocks
    // every lane of every running count would count past its range.  One
    // student in every short_every is short, and a lane sees one student of
    // each round, so after `rounds` rounds it has counted at least rounds -
    // rounds / short_every - 1 taller students: past the range of its lane.
    if (s.lane_bits < 32 && s.block > 1) {
        constexpr std::size_t short_every = 997;
        const std::size_t range = std::size_t{1} << s.lane_bits;
        const std::size_t rounds = range + range / (short_every - 1) + 2;
        std::vector<std::int32_t> taller(rounds * static_cast<std::size_t>(s.round) +
                                             static_cast<std::size_t>(s.round + 3),
                                         2);
        for (std::size_t k = 0; k < taller.size(); k += short_every)
            taller[k] = 1;
        taller.back() = 1;
        all.push_back({"counts past a lane's range", taller});
    }
    return all;
}

// Checks count on a line, already in the lanes it reads at line, at the
// positions that matter for shape s, up to the first that disagrees; gives
// the number checked.
long check_positions(const std::string &name, Scan count, const void *line, const Shape &s, const Line &original,
                     const std::vector<std::int32_t> &counts)
{
    long checked = 0;
    for (const std::int32_t i : positions(static_cast<std::int32_t>(original.heights.size()), s)) {
        ++checked;
        const std::int32_t h = count(line, i);
        if (h != counts[static_cast<std::size_t>(i)]) {
            ADD_FAILURE() << name << " on " << original.name << ", position " << i << ": " << h << ", not "
                          << counts[static_cast<std::size_t>(i)];
            break;
        }
    }
    return checked;
}

// Copies x as the program does for kernel k; gives the line that k reads.
const void *line_for(const Kernel &k)
{
    if (!prepare_line(*k.set, k.w, *std::min_element(x.begin(), x.end())))
        ADD_FAILURE() << "no memory for the copy of the line";
    return scan_line != nullptr ? scan_line : x.data();
}

// A kernel's test, in the table's instantiation below or in an
// architecture's block.
class KernelTest : public OwnCode<testing::TestWithParam<Kernel>> {};

// Names a kernel's test by the kernel.
const auto kernel_name = [](const testing::TestParamInfo<Kernel> &info) { return info.param.name(); };

#ifdef __linux__
// The hardware capabilities that the system hands the process, read from
// /proc/self/auxv, not through getauxval, which the program asks: where an
// architecture's system reports its vector sets there.
[[maybe_unused]] unsigned long hardware_capabilities()
{
    unsigned long found = 0;
    if (std::FILE *auxv = std::fopen("/proc/self/auxv", "rb")) {
        unsigned long entry[2];
        while (std::fread(entry, sizeof entry, 1, auxv) == 1 && entry[0] != AT_NULL)
            if (entry[0] == AT_HWCAP)
                found = entry[1];
        std::fclose(auxv);
    }
    return found;
}

// The hardware capabilities, for a failure message.
[[maybe_unused]] std::string hardware_report()
{
    return "the system says: hardware capabilities " + std::to_string(hardware_capabilities());
}
#endif

// A processor of the rule's table: its name, what it reports (given to the
// block's reading as given_report() makes it), what the reading must make
// of that, and the instruction set that the choice must give it.
template <class Given> struct ProcessorOf {
    const char *name;
    Given given;
    Features features;
    const char *set;
};

template <class Given> void PrintTo(const ProcessorOf<Given> &p, std::ostream *os) { *os << p.name; }

/*
 * One block per architecture, as in the program, each with:
 *   reported_features()  what this processor has, as the program's Features,
 *                        from what the processor and its system say
 *                        themselves, asked another way than the program asks;
 *   processor_report()   what they say, for a failure message;
 *   Processor            the rule's table's row, with what a processor
 *                        reports as the program's Report takes it, and
 *   given_report()       that Report;
 *   processors[]         the rule's table: a processor of this architecture,
 *                        its report and the set it must get, written here
 *                        on its own;
 * and the tests of kernels that no row of the program's table holds.
 */

// What a processor reports where the program asks it nothing.
[[maybe_unused]] NothingAsked given_report(NothingAsked) { return {}; }

#ifdef __linux__
// Hardware capabilities with only the bit of the given number set, and
// with every other bit.
[[maybe_unused]] constexpr unsigned long only_bit(int bit) { return 1UL << bit; }
[[maybe_unused]] constexpr unsigned long all_but_bit(int bit) { return ~(1UL << bit); }

// Hardware capabilities, as the program's Report takes them.
[[maybe_unused]] unsigned long given_report(unsigned long capabilities) { return capabilities; }
#endif

#if !defined(VECTOR_SCAN)

Features reported_features() { return 0; }

std::string processor_report() { return "nothing asked of the processor"; }

using Processor = ProcessorOf<NothingAsked>;

const Processor processors[] = {
    {"AnyProcessorOfABuildWithoutVectors", {}, 0, "plain"},
};

#elif defined(__x86_64__) || defined(__i386__)

// x86-64 and 32-bit x86 both say what they have through cpuid and xgetbv,
// asked here without the compiler's builtins that the program asks.
struct Cpuid {
    bool sse2 = false, avx2 = false, avx512f = false, avx512bw = false, amd = false;
};

Cpuid read_cpuid()
{
    Cpuid p;
    unsigned a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0)
        return p;
    p.amd = b == 0x68747541 && d == 0x69746e65 && c == 0x444d4163; // "AuthenticAMD"
    __get_cpuid(1, &a, &b, &c, &d);
    p.sse2 = (d >> 26) & 1;
    const bool osxsave = (c >> 27) & 1;
    unsigned long long saved = 0; // the register states the system saves
    if (osxsave) {
        unsigned low, high;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        saved = (static_cast<unsigned long long>(high) << 32) | low;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        p.avx2 = (b >> 5 & 1) && (saved & 0x6) == 0x6;
        p.avx512f = (b >> 16 & 1) && (saved & 0xe6) == 0xe6;
        p.avx512bw = (b >> 30 & 1) && (saved & 0xe6) == 0xe6;
    }
    return p;
}

// The names of the features that a processor of the rule's table has, as
// the compiler's builtins would answer them, separated by spaces; and the
// report that answers for them, as the program's Report takes it.
const char *given_names = "";

bool given_has(const char *name)
{
    return (" " + std::string(given_names) + " ").find(" " + std::string(name) + " ") != std::string::npos;
}

Report given_report(const char *names)
{
    given_names = names;
    return given_has;
}

using Processor = ProcessorOf<const char *>;

std::string processor_report()
{
    const Cpuid p = read_cpuid();
    return "the processor says: SSE2 " + std::to_string(p.sse2) + ", AVX2 " + std::to_string(p.avx2) +
           ", AVX-512 F " + std::to_string(p.avx512f) + ", BW " + std::to_string(p.avx512bw) + ", AMD " +
           std::to_string(p.amd);
}

#ifdef __x86_64__

Features reported_features()
{
    const Cpuid p = read_cpuid();
    return (p.avx2 ? avx2 : 0) | (p.avx512f ? avx512f : 0) | (p.avx512bw ? avx512bw : 0) | (p.amd ? amd : 0);
}

const Processor processors[] = {
    {"Nehalem", "sse2 sse4.2", 0, "sse2"},
    {"SandyBridge", "sse2 sse4.2 avx", 0, "sse2"}, // AVX, but not AVX2
    {"Haswell", "sse2 avx avx2 intel", avx2, "avx2"},
    {"SkylakeServer", "avx2 avx512f avx512bw intel", avx2 | avx512f | avx512bw, "avx2"}, // not measured against AVX2
    {"KnightsLanding", "avx2 avx512f intel", avx2 | avx512f, "avx2"},                   // AVX-512 F without BW
    {"AmdK10", "sse2 amd", amd, "sse2"},
    {"Zen3", "avx2 amd", avx2 | amd, "avx2"},
    {"Zen4", "avx2 avx512f avx512bw amd", avx2 | avx512f | avx512bw | amd, "avx512"},
    {"Zen5", "avx2 avx512f avx512bw avx512vl amd", avx2 | avx512f | avx512bw | amd, "avx512"},
    {"AmdWithAvx512FWithoutBW", "avx2 avx512f amd", avx2 | avx512f | amd, "avx2"}, // none is made: the rule's edge
    {"AmdWithAvx512BWWithoutF", "avx2 avx512bw amd", avx2 | avx512bw | amd, "avx2"},
};

// The 512-bit kernels' logic (their compare, masked add, tail mask and
// blocks of rounds) built for the baseline instruction set, as the compiler
// lowers 64-byte vectors to narrower instructions: so that a fault in it
// fails on every x86-64 machine, with or without AVX-512.  No row of the
// program's table holds it.
template <class Lane, std::int32_t ahead> std::int32_t taller_512_lowered(const void *line, std::int32_t i)
{
    return count_taller<Lane, 64, ahead>(static_cast<const Lane *>(line), i);
}

const KernelSet lowered_512 = {
    "lowered512", 512, BY_LANES(taller_512_lowered, 0), BY_LANES(taller_512_lowered, read_ahead), 0, 0};

INSTANTIATE_TEST_SUITE_P(Lowered, KernelTest,
                         testing::Values(Kernel{&lowered_512, 0}, Kernel{&lowered_512, 1}, Kernel{&lowered_512, 2}),
                         kernel_name);

#else

Features reported_features() { return read_cpuid().sse2 ? sse2 : 0; }

const Processor processors[] = {
    {"PentiumIII", "mmx sse", 0, "plain"},
    {"Pentium4", "mmx sse sse2", sse2, "sse2"},
};

#endif

#elif defined(__aarch64__)

Features reported_features() { return 0; }

std::string processor_report() { return "nothing asked of the processor: every aarch64 has NEON"; }

using Processor = ProcessorOf<NothingAsked>;

const Processor processors[] = {
    {"AnyAarch64", {}, 0, "neon"},
};

#elif defined(__arm__)

Features reported_features() { return (hardware_capabilities() & HWCAP_ARM_NEON) != 0 ? neon : 0; }

std::string processor_report() { return hardware_report(); }

using Processor = ProcessorOf<unsigned long>;

// NEON is bit 12 of the hardware capabilities of 32-bit ARM.
const Processor processors[] = {
    {"CortexA9WithNeon", only_bit(12), neon, "neon"},
    {"ArmWithoutNeon", all_but_bit(12), 0, "plain"},
};

#elif defined(__powerpc64__)

Features reported_features() { return 0; }

std::string processor_report() { return "nothing asked of the processor: every ppc64el has VSX"; }

using Processor = ProcessorOf<NothingAsked>;

const Processor processors[] = {
    {"Power8", {}, 0, "vsx"},
};

#elif defined(__s390x__)

Features reported_features()
{
    return (hardware_capabilities() & HWCAP_S390_VXRS) != 0 ? vector_facility : 0;
}

std::string processor_report() { return hardware_report(); }

using Processor = ProcessorOf<unsigned long>;

// The vector facility is bit 11 of the hardware capabilities of s390x.
const Processor processors[] = {
    {"z13", only_bit(11), vector_facility, "zvector"},
    {"zEC12", all_but_bit(11), 0, "plain"}, // no vector facility
};

#elif defined(__riscv) && __riscv_xlen == 64

Features reported_features() { return (hardware_capabilities() & (1UL << ('V' - 'A'))) != 0 ? vector_extension : 0; }

std::string processor_report() { return hardware_report(); }

using Processor = ProcessorOf<unsigned long>;

// The vector extension V is bit 21 of the hardware capabilities of riscv64,
// one bit per letter from A.
const Processor processors[] = {
    {"Rv64WithV", only_bit(21), vector_extension, "rvv"},
    {"Rv64WithoutV", all_but_bit(21), 0, "plain"},
};

#elif defined(__loongarch64)

Features reported_features() { return 0; }

// LSX and LASX are bits 4 and 5 of the hardware capabilities of loong64.
std::string processor_report()
{
    const unsigned long capabilities = hardware_capabilities();
    return "nothing asked of the processor: every loong64 that runs the program has LSX; " + hardware_report() +
           " (LSX " + std::to_string(capabilities >> 4 & 1) + ", LASX " + std::to_string(capabilities >> 5 & 1) + ")";
}

using Processor = ProcessorOf<NothingAsked>;

const Processor processors[] = {
    {"La464", {}, 0, "lsx"},
};

#endif

// The tests of no parameter, each suite of them on the same fixture.
using Choice = OwnCode<>;
using Analysis = OwnCode<>;
using Fallback = OwnCode<>;
using Sets = OwnCode<>;

class ChoiceOf : public OwnCode<testing::TestWithParam<Processor>> {};

// What each processor reports is read as the features that it has, so that
// a bit read from the wrong answer fails on any machine.
TEST_P(ChoiceOf, ReadsWhatItReports)
{
    EXPECT_EQ(read_features(given_report(GetParam().given)), GetParam().features);
}

// The choice takes for each processor the set that the rule gives, one
// that the processor runs.
TEST_P(ChoiceOf, TakesTheSetOfTheRule)
{
    const KernelSet &set = choose_set(GetParam().features);
    EXPECT_STREQ(set.name, GetParam().set);
    EXPECT_TRUE(runs(set, GetParam().features)) << set.name;
}

INSTANTIATE_TEST_SUITE_P(Processors, ChoiceOf, testing::ValuesIn(processors), by_name);

// Every vector set of the program's table is the set that the rule gives
// some processor of the table here, so that the program's blocks and the
// rule's table cannot drift apart.
TEST_F(Choice, GivesEveryVectorSetToSomeProcessor)
{
    int vector_sets = 0;
    for (const KernelSet &set : kernels) {
        if (set.bits == 0)
            continue;
        ++vector_sets;
        const bool given = std::any_of(std::begin(processors), std::end(processors),
                                       [&](const Processor &p) { return &choose_set(p.features) == &set; });
        EXPECT_TRUE(given) << "no processor of the rule's table gets " << set.name;
    }
    if (vector_sets == 0)
        GTEST_SKIP() << "the build has the plain loop only";
}

// The tests of each kernel: as it is, and as it reads ahead.
const char *const kernel_tests[] = {"AgreesWithAnotherCount", "AgreesReadingAhead"};

// The program carries exactly the instruction sets that CMakeLists.txt
// decided for its target from target_sets, in that order, and the plain
// loop last; and the kernels' tests are exactly those of kernel_tests for
// each kernel of those sets, in lanes of 8, 16 and 32 bits, for the plain
// loop, and where a set has 512-bit kernels, for each of their code built
// for the baseline.  A row and a block of main.cpp that drifted apart would
// otherwise leave kernels untested, or a set the table promises unbuilt.
TEST_F(Sets, AreThoseWrittenForTheTarget)
{
    const std::string written = std::string(CARRIED_SETS) + (*CARRIED_SETS != '\0' ? "," : "") + "plain";
    std::string carried;
    for (const KernelSet &set : kernels)
        carried += (carried.empty() ? "" : ",") + std::string(set.name);
    EXPECT_EQ(carried, written) << "the sets of the program's table, and those written for " COMPILER_TARGET;

    std::set<std::string> expected, listed;
    for (const KernelSet &set : kernels)
        for (const int lane_bits : {8, 16, 32}) {
            const std::string lanes = "_" + std::to_string(lane_bits);
            for (const char *test : kernel_tests) {
                if (set.bits > 0 || lane_bits == 32)
                    expected.insert("Table/KernelTest." + std::string(test) + "/" + set.name + lanes);
                if (set.bits == 512)
                    expected.insert("Lowered/KernelTest." + std::string(test) + "/lowered512" + lanes);
            }
        }
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int k = 0; k < unit.total_test_suite_count(); ++k) {
        const testing::TestSuite &suite = *unit.GetTestSuite(k);
        const std::string name = suite.name();
        if (name.size() > 11 && name.compare(name.size() - 11, 11, "/KernelTest") == 0)
            for (int t = 0; t < suite.total_test_count(); ++t)
                listed.insert(name + "." + suite.GetTestInfo(t)->name());
    }
    EXPECT_EQ(listed, expected) << "the kernels' tests";
}

// Under a qemu model, the choice takes the set that CI's row names for the
// model, which tests/launch hands on with the launcher in DIAKSOR_CHOSEN_SET:
// a launcher that ran the program without the model, or a model that qemu
// quietly gave more than it was asked for, fails here.
TEST_F(Choice, TakesTheSetNamedForTheQemuModel)
{
    const char *named = std::getenv("DIAKSOR_CHOSEN_SET");
    if (named == nullptr || *named == '\0')
        GTEST_SKIP() << "no qemu model is asked for: DIAKSOR_CHOSEN_SET names none";
    const char *launcher = std::getenv("DIAKSOR_LAUNCHER");
    EXPECT_STREQ(choose_set(processor_features()).name, named)
        << "under \"" << (launcher != nullptr ? launcher : "") << "\"; " << processor_report();
}

// Where a launcher is asked for (DIAKSOR_LAUNCHER), such as qemu with the
// -cpu of a qemu model, this program runs under it: tests/launch started it
// and left its mark.  Without that, the tests would run on this machine's
// processor, compare it with itself and pass.
TEST(Launcher, IsTheOneAskedFor)
{
    const char *asked = std::getenv("DIAKSOR_LAUNCHER");
    if (asked == nullptr || *asked == '\0')
        GTEST_SKIP() << "no launcher is asked for";
    const char *launched = std::getenv("DIAKSOR_LAUNCHED");
    ASSERT_NE(launched, nullptr) << "DIAKSOR_LAUNCHER is \"" << asked
                                 << "\", but tests/launch did not start this program";
    EXPECT_STREQ(launched, asked);
}

// What the program reads of this processor is what the processor and its
// system report.
TEST_F(Choice, ReadsWhatTheProcessorReports)
{
    EXPECT_EQ(processor_features(), reported_features()) << processor_report();
}

#if defined(VECTOR_SCAN) && defined(__linux__)
// The size of the processor's last cache, past which the walk reads ahead,
// is the largest of the caches that Linux lists, not glibc's level 3 of
// all the cores together; and a size there to read is read, since a failed
// reading would never read ahead.
TEST_F(Choice, ReadsTheLastCache)
{
    std::vector<std::int64_t> sizes;
    for (int k = 0;; ++k) {
        std::ifstream size("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(k) + "/size");
        long kib = 0;
        if (!(size >> kib))
            break;
        sizes.push_back(std::int64_t{kib} * 1024);
    }
    if (sizes.empty())
        GTEST_SKIP() << "Linux lists no cache of the first processor";
    EXPECT_EQ(last_cache_size(), *std::max_element(sizes.begin(), sizes.end()));
}

// The search takes the kernel that reads ahead from the first position
// whose lanes before it are as many bytes as the last cache, in every lane
// width, and the one that does not before it.
TEST_F(Choice, ReadsAheadPastTheLastCache)
{
    const std::int64_t cache = last_cache_size();
    if (cache == 0)
        GTEST_SKIP() << "Linux lists no cache of the first processor";
    for (const std::int64_t spread : lane_edges) {
        x = {1, static_cast<std::int32_t>(1 + spread)};
        start_scan();
        const KernelSet &set = choose_set(processor_features());
        const int w = choose_lanes(set, spread);
        const auto first = static_cast<std::int32_t>(cache / lane_bytes(w));
        EXPECT_EQ(scan_at(first - 1), set.count[w]) << "spread " << spread;
        EXPECT_EQ(scan_at(first), set.ahead[w]) << "spread " << spread;
        end_scan();
    }
}
#endif

// The kernel that the search chooses for a line of this spread.
Kernel chosen(std::int64_t spread)
{
    const KernelSet &set = choose_set(processor_features());
    return {&set, choose_lanes(set, spread)};
}

// Checks count, kernel k or the same set's that reads ahead, on every line
// of the shape of k against the other count.
void check_kernel(const Kernel &k, Scan count)
{
    const Shape s = shape_of(k);
    for (const Line &line : lines(s)) {
        x = line.heights;
        check_positions(k.name(), count, line_for(k), s, line, taller_counts(x));
        end_scan();
        if (testing::Test::HasFailure())
            break;
    }
}

// The kernel as the search takes it where the lanes before a position fit
// the last cache.
TEST_P(KernelTest, AgreesWithAnotherCount)
{
    const Kernel k = GetParam();
    if (!runs(*k.set, reported_features()))
        GTEST_SKIP() << "this processor cannot run " << k.set->name << "; " << processor_report();
    check_kernel(k, k.set->count[k.w]);
}

// The same set's kernel that reads ahead, as the search takes it past the
// last cache: each round asks for the bytes read_ahead further on, up or
// down, clipped to the line, which the shorter lines are shorter than.
TEST_P(KernelTest, AgreesReadingAhead)
{
    const Kernel k = GetParam();
    if (!runs(*k.set, reported_features()))
        GTEST_SKIP() << "this processor cannot run " << k.set->name << "; " << processor_report();
    check_kernel(k, k.set->ahead[k.w]);
}

INSTANTIATE_TEST_SUITE_P(Table, KernelTest, testing::ValuesIn(all_kernels()), kernel_name);


// For each spread, the narrowest lanes that hold it, of the set chosen for
// this processor; and the kernel chosen counts right.
TEST_F(Choice, TakesTheNarrowestLanesThatHoldTheSpread)
{
    for (const std::int64_t spread : lane_edges) {
        const Kernel k = chosen(spread);
        const int lane_bits = k.set->bits == 0 ? 32 : spread <= 255 ? 8 : spread <= 65535 ? 16 : 32;
        EXPECT_EQ(k.lane_bits(), lane_bits) << "spread " << spread << ": " << k.name();
        Random random(static_cast<std::uint64_t>(spread));
        x = spread_heights(random, 3000, spread);
        check_positions(k.name(), k.count(), line_for(k), shape_of(k), {"a line at that spread", x},
                        taller_counts(x));
        end_scan();
    }
}

// The line that the search's kernel reads starts on a 64-byte boundary, a
// cache line of the processors here, in each lane width, at lengths of 3,
// 1,000 and 300,000 heights, each copy where the allocator puts it.  Only
// the plain loop reads x where it lies.
TEST_F(Choice, ReadsALineThatStartsOnACacheLine)
{
    if (chosen(0).set->bits == 0)
        GTEST_SKIP() << "the plain loop reads x itself on this processor";
    constexpr std::uintptr_t cache_line = 64;
    for (const std::int64_t spread : lane_edges)
        for (const std::size_t n : {3, 1000, 300000}) {
            Random random(static_cast<std::uint64_t>(spread));
            x = spread_heights(random, n, spread);
            start_scan();
            const Kernel k = chosen(spread);
            EXPECT_NE(scan_line, nullptr) << k.name() << ", n=" << n;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scan_line) % cache_line, 0u) << k.name() << ", n=" << n;
            end_scan();
        }
}

// Hany agrees before the search (on the heights of x as they are), while
// the scan is prepared, and once it is over; and Maxszamol names the right
// student.  The lines are those of each kernel the search chooses.
TEST_F(Analysis, HanyAgreesBeforeDuringAndAfterTheSearch)
{
    for (const std::int64_t spread : lane_edges) {
        const Shape s = shape_of(chosen(spread));
        std::vector<Line> all = lines(s);
        Random random(static_cast<std::uint64_t>(spread));
        all.push_back({"spread " + std::to_string(spread),
                       spread_heights(random, static_cast<std::size_t>(2 * s.block + 100), spread)});
        for (const Line &line : all) {
            if (line.heights.size() > 100000)
                continue; // the plain loop on the longest lines takes too long under an emulator
            x = line.heights;
            const std::vector<std::int32_t> counts = taller_counts(x);
            const Scan hany = [](const void *, std::int32_t i) { return Hany(i); };
            check_positions("Hany before the search", hany, nullptr, s, line, counts);
            start_scan();
            check_positions("Hany during the search", hany, nullptr, s, line, counts);
            end_scan();
            check_positions("Hany after the search", hany, nullptr, s, line, counts);
            const auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
            EXPECT_EQ(Maxszamol(), most) << line.name;
            if (HasFailure())
                return;
        }
    }
}

#ifdef LIMITS_APPLY
// How the child of the fallback's test ends, as its exit status tells it,
// and why the test is skipped where the child could not try the scan.
enum Outcome : int {
    took_x = 0,              // the scan took x itself, with the right counts
    failed = 1,              // it did not take x, miscounted or ended the run
    limit_does_not_hold = 2, // the heap still gave copy after copy
    limit_not_set = 3,       // the limit could not be set
    crashed = 100,           // plus the signal that ended it
};

const char *skip_reason(int outcome)
{
    switch (outcome) {
    case limit_does_not_hold:
        return "the address-space limit does not hold here";
    case limit_not_set:
        return "the address-space limit could not be set";
    default:
        return nullptr;
    }
}
#endif

// Without memory for the copy of the line, under an address-space limit just
// above what the process uses, the scan takes x itself, with the same
// counts, in a child that runs as the program does, with its new-handler.
// Under an emulator it is not tried: the limit would apply to the emulator,
// and qemu-i386 does not even come back from fork.
TEST_F(Fallback, TakesXItselfWithoutMemoryForTheCopy)
{
    if (chosen(0).set->bits == 0)
        GTEST_SKIP() << "the plain loop reads x itself on this processor";
#if defined(LIMITS_APPLY)
    if (emulated())
        GTEST_SKIP() << "under an emulator the limit would apply to the emulator";
    for (const std::int32_t spread : {5, 500, 100000}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            std::set_new_handler(out_of_memory);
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
                _exit(limit_not_set);
            // What the heap still holds is taken first, a copy's size at a
            // time; where that goes on and on, the limit does not hold.
            // Each block is kept where the compiler must store it, or it
            // could leave out the allocation and take it to succeed.
            int taken = 0;
            for (void *volatile block = nullptr; taken < 64; ++taken) {
                block = std::malloc(x.size());
                if (block == nullptr)
                    break;
            }
            if (taken == 64)
                _exit(limit_does_not_hold);
            start_scan();
            const Scan reads_x = choose_set(processor_features()).count[lane_widths - 1];
            const bool scan_took_x = scan_line == nullptr && scan_kernel == reads_x;
            bool agree = true;
            for (std::size_t i = x.size() - 200; i < x.size(); ++i)
                agree = agree && Hany(static_cast<std::int32_t>(i)) == counts[i];
            end_scan();
            _exit(scan_took_x && agree ? took_x : failed);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : crashed + WTERMSIG(status);
        if (skip_reason(outcome) != nullptr)
            GTEST_SKIP() << skip_reason(outcome);
        EXPECT_EQ(outcome, took_x) << "without memory for the copy of the line, spread " << spread << ": the scan "
                                   << (outcome == failed ? "did not take x itself, miscounted or ended the run"
                                                         : "crashed");
    }
#else
    GTEST_SKIP() << "no address-space limit can be set in this build";
#endif
}

} // namespace
