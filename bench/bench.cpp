// The benchmark, in five parts, shown on standard output as tables, with
// what each column means, and written as data to a results file of its own
// (results.h), named by the processor and the time, in the build tree.
// With --compare OLD NEW it compares two results files instead; with
// --summary FILE... it prints what bench/README.md quotes of results files,
// and with --write-summary PAGE it rewrites that in the page; with --figure
// it prints one figure of a results file.
//
// In process: every kernel of the program's table that this processor can
// run, called directly on lines narrowed by the program's own code, each
// pass held against passes that only read the same lanes or the same bytes,
// and against passes that only make the same compares (ceiling.cpp).
//
// Choice: the program's own choice of kernel against every other kernel of
// the table that this processor runs in the same lanes, and against forms
// of its count tried and not kept, in turn within each pass, as the ratio
// of their rates pass by pass.
//
// Alignment: the program's own choice of kernel on its line as it lays it
// out and on copies of it at each offset from a 64-byte boundary.
//
// Scale: the program's own choice of kernel on lines from 1,000 heights to
// 30,000,000, within each cache level and past the last, against the bytes
// ceiling of the same line.
//
// Whole runs: the shipped program and the simplest program a user gets for
// free (simple.cpp), at -O3 and at -O3 -march=native, in turn on the same
// input.
#define main diaksor_main
#include "main.cpp"
#undef main

#include <chrono>
#include <cctype>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#if defined(VECTOR_SCAN) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/ceiling.h"
#include "bench/results.h"
#include "commit.h"
#include "tests/random.h"
#include "tests/temporary_file.h"

namespace {

using Clock = std::chrono::steady_clock;

/* ========================= The results file ======================== */

// A field of /proc/cpuinfo for the first processor; empty where it has none.
std::string cpuinfo(const std::string &field)
{
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind(field, 0) == 0 && line.find(':') != std::string::npos) {
            const std::string value = line.substr(line.find(':') + 1);
            return value.substr(std::min(value.find_first_not_of(' '), value.size()));
        }
    return "";
}

// What /proc/cpuinfo names the processor.
struct CpuInfo {
    std::string name = cpuinfo("model name"), family = cpuinfo("cpu family"), model = cpuinfo("model\t");
};

// The processor as a file name: its model name in lower case, words joined
// by dashes, then its family and model.
std::string processor_slug(const CpuInfo &p)
{
    std::string slug;
    for (const char c : p.name + " family " + p.family + " model " + p.model)
        if (std::isalnum(static_cast<unsigned char>(c)))
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

// The compiler that built the benchmark, and so the program's kernels.
#ifdef __clang__
const char *const compiler = __VERSION__;
#else
const char *const compiler = "GCC " __VERSION__;
#endif

// The caches of the first processor, as it reports them to the system: the
// level and type of each ("1 Data", "2 Unified") and its size in bytes, the
// size of one instance of the cache, as one processor sees it.
std::vector<std::pair<std::string, long>> caches()
{
    std::vector<std::pair<std::string, long>> found;
    for (int k = 0;; ++k) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(k) + "/";
        std::ifstream level(dir + "level"), type(dir + "type"), size(dir + "size");
        std::string l, t;
        long kib = 0;
        if (!(level >> l) || !(type >> t) || !(size >> kib))
            return found;
        if (t != "Instruction")
            found.emplace_back("cache L" + l + (t == "Data" ? "d" : "") + " bytes", kib * 1024);
    }
}

// Opens the results file of this run, in the build tree, and writes what
// it ran on and the parts it runs; stops the run where it cannot.
void start_results(const std::string &parts)
{
    const std::time_t now = std::time(nullptr);
    char date[32], started[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M", std::gmtime(&now));
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    const CpuInfo cpu;
    cpu_set_t cpus;
    int pinned = 0;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        pinned = CPU_COUNT(&cpus);
    Header header{{{"processor", cpu.name}, {"family", cpu.family}, {"model", cpu.model}}};
    for (const auto &[cache, bytes] : caches())
        header.entries.emplace_back(cache, std::to_string(bytes));
    header.entries.insert(header.entries.end(), {{"processors online", std::to_string(sysconf(_SC_NPROCESSORS_ONLN))},
                                                 {"processors pinned", std::to_string(pinned)},
                                                 {"compiler", compiler},
                                                 {"flags", BENCH_FLAGS},
                                                 {"started", started},
                                                 {"commit", BENCH_COMMIT},
                                                 {"parts", parts}});
    const std::string path = std::string(RESULTS_DIR) + "/" + processor_slug(cpu) + "-" + date + ".tsv";
    if (!open_results(path, header)) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fprintf(stderr, "results: %s\n", path.c_str());
    for (const auto &[key, value] : header.entries)
        std::printf("%s: %s\n", key.c_str(), value.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : 0.5 * (values[m - 1] + values[m]);
}

// The interquartile range of values, the upper quartile less the lower one,
// as a share of the median.
double iqr(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t quarter = values.size() / 4;
    return (values[values.size() - 1 - quarter] - values[quarter]) / median(values);
}

// A figure of values: their median, with their interquartile range; none
// where there are no values.
Value figure_of(const std::vector<double> &values)
{
    if (values.empty())
        return Value(std::numeric_limits<double>::quiet_NaN());
    return Value(median(values), iqr(values));
}

/* ===================== In process: the kernels ===================== */

struct Row {
    std::string name;
    Scan count;
    int bits;                     // the kernel's vector width; 0 for the plain loop
    std::vector<Pass> ceiling;  // the read-only passes of its lanes; none for the plain loop
    std::vector<Pass> compares; // the compare-only passes of its lanes and width; none for the plain loop
    std::vector<double> rates{}, shares{}, byte_shares{}, compare_rates{}, compare_shares{}, limit_shares{};
};

// A row of kernel at the lane width w of the set's kernels.
Row row_for(const Kernels &set, Scan kernel, int w, const std::string &name)
{
    return {name, kernel, set.bits, readers(set.bits, lane_bytes(w)), comparers(set.bits, lane_bytes(w))};
}

constexpr int passes = 21;
volatile std::int64_t kept; // the sum of all counts, so that no pass can be left out

// Positions placed evenly along a line of n, as many as make some 4 * 10^8
// comparisons a pass, whose mean is that of the whole search; comparisons
// is set to their sum.  They are odd and even in turn, as the search's are,
// since a kernel reads a line up or down by the parity of the position.
std::vector<std::int32_t> positions_along(std::int32_t n, double &comparisons)
{
    const auto count = static_cast<std::int32_t>(8e8 / n);
    std::vector<std::int32_t> positions;
    comparisons = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const auto at = static_cast<std::int32_t>((k + 0.5) * n / count);
        positions.push_back(at - at % 2 + k % 2);
        comparisons += positions.back();
    }
    return positions;
}

// One pass of count over the positions of line; the comparisons a second.
double time_pass(Scan count, const void *line, const std::vector<std::int32_t> &positions, double comparisons,
                 std::int64_t &sink)
{
    const auto start = Clock::now();
    for (const std::int32_t i : positions)
        sink += count(line, i);
    const std::chrono::duration<double> took = Clock::now() - start;
    return comparisons / took.count();
}

// One pass of a byte reader over the bytes before each position of a line
// in lanes of lane_size bytes; the comparisons a second that this reading
// rate would give, so that it compares with a kernel's rate directly.
double time_bytes(const ByteReader &reader, const void *line, int lane_size,
                  const std::vector<std::int32_t> &positions, double comparisons, std::int64_t &sink)
{
    const auto start = Clock::now();
    for (const std::int32_t i : positions)
        sink += reader.read(line, i * lane_size / reader.lane_size);
    const std::chrono::duration<double> took = Clock::now() - start;
    return comparisons / took.count();
}

// The fastest pass of the byte readers over the bytes before each position
// of a line in lanes of lane_size bytes, read from each of the places given
// (its aligned copy, where it lies), in comparisons a second.
double fastest_read(const std::vector<ByteReader> &reads, std::initializer_list<const void *> places, int lane_size,
                    const std::vector<std::int32_t> &positions, double comparisons, std::int64_t &sink)
{
    double fastest = 0;
    for (const ByteReader &read : reads)
        for (const void *bytes : places)
            fastest = std::max(fastest, time_bytes(read, bytes, lane_size, positions, comparisons, sink));
    return fastest;
}

// Storage for a copy of a line at up to 64 bytes past a 64-byte boundary.
struct Placed {
    std::vector<unsigned char> storage;
    // Copies size bytes to offset bytes past the first boundary; gives them.
    const void *place(const void *bytes, std::size_t size, std::size_t offset)
    {
        storage.resize(size + 128);
        auto at = reinterpret_cast<std::uintptr_t>(storage.data());
        at = (at + 63) / 64 * 64 + offset;
        std::memcpy(reinterpret_cast<void *>(at), bytes, size);
        return reinterpret_cast<const void *>(at);
    }
};

// The fastest of passes over the positions of line, in comparisons a second;
// 0 where there are none.
double fastest_pass(const std::vector<Pass> &passes_of, const void *line, const std::vector<std::int32_t> &positions,
                    double comparisons, std::int64_t &sink)
{
    double fastest = 0;
    for (const Pass pass : passes_of)
        fastest = std::max(fastest, time_pass(pass, line, positions, comparisons, sink));
    return fastest;
}

// A kernel's pass, and its compare ceiling: the faster of the compare-only
// passes timed just before it and just after it, so that the machine's
// drift from the kernel's pass to its ceiling counts against the kernel.
struct Bounded {
    double rate, compare_ceiling;
};

Bounded time_between_compares(Scan count, const std::vector<Pass> &compares, const void *line,
                              const std::vector<std::int32_t> &positions, double comparisons, std::int64_t &sink)
{
    const double before = fastest_pass(compares, line, positions, comparisons, sink);
    const double rate = time_pass(count, line, positions, comparisons, sink);
    return {rate, std::max(before, fastest_pass(compares, line, positions, comparisons, sink))};
}

// Times the rows on one line of n heights in lanes of lane_size bytes, each
// pass of each row between two turns of the compare-only passes of its
// lanes, of which the faster counts, so that the machine's drift from the
// kernel's pass to its ceiling counts against the kernel, and followed by
// the read-only passes of its lanes, the rows in turn, and then the byte
// reads on an aligned copy of the line; and gives them to the table, and
// the ceilings.
void time_rows(Table &table, const char *lanes, std::int32_t n, int lane_size, const void *line, std::vector<Row> rows)
{
    double comparisons = 0;
    const std::vector<std::int32_t> positions = positions_along(n, comparisons);
    Placed storage;
    const void *aligned = storage.place(line, static_cast<std::size_t>(n) * static_cast<std::size_t>(lane_size), 0);
    const std::vector<ByteReader> reads = byte_readers();
    std::vector<double> byte_rates;
    std::int64_t sink = 0;
    for (int pass = 0; pass <= passes; ++pass) {
        std::vector<double> rates, ceilings, compare_ceilings;
        for (Row &row : rows) {
            const Bounded timed = time_between_compares(row.count, row.compares, line, positions, comparisons, sink);
            rates.push_back(timed.rate);
            compare_ceilings.push_back(timed.compare_ceiling);
            ceilings.push_back(fastest_pass(row.ceiling, line, positions, comparisons, sink));
        }
        const double byte_ceiling = fastest_read(reads, {aligned, line}, lane_size, positions, comparisons, sink);
        if (pass == 0)
            continue; // a warm-up
        byte_rates.push_back(byte_ceiling);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Row &row = rows[r];
            const double limit = row.bits == 0 ? byte_ceiling : std::min(byte_ceiling, compare_ceilings[r]);
            row.rates.push_back(rates[r]);
            row.byte_shares.push_back(rates[r] / byte_ceiling);
            row.limit_shares.push_back(rates[r] / limit);
            if (row.bits == 0)
                continue;
            row.shares.push_back(rates[r] / ceilings[r]);
            row.compare_rates.push_back(compare_ceilings[r]);
            row.compare_shares.push_back(rates[r] / compare_ceilings[r]);
        }
    }
    const double to_gb = lane_size / 1e9;
    const std::string length = std::to_string(n);
    for (const Row &row : rows) {
        const bool compares_bind = row.bits != 0 && median(row.compare_rates) < median(byte_rates);
        table.row({lanes, length, row.name, figure_of(row.rates), figure_of(row.shares),
                   Value(median(row.rates) * to_gb), figure_of(row.byte_shares), figure_of(row.compare_shares),
                   figure_of(row.limit_shares), compares_bind ? "compares" : "bytes"});
    }
    const auto ceiling_row = [&](const std::string &name, const std::vector<double> &ceiling_rates) {
        table.row({lanes, length, name, figure_of(ceiling_rates), Value(std::numeric_limits<double>::quiet_NaN()),
                   Value(median(ceiling_rates) * to_gb), Value(std::numeric_limits<double>::quiet_NaN()),
                   Value(std::numeric_limits<double>::quiet_NaN()), Value(std::numeric_limits<double>::quiet_NaN()),
                   ""});
    };
    ceiling_row("bytes ceiling", byte_rates);
    std::vector<int> widths; // those whose compares are shown
    for (const Row &row : rows)
        if (row.bits != 0 && std::find(widths.begin(), widths.end(), row.bits) == widths.end()) {
            widths.push_back(row.bits);
            ceiling_row(std::to_string(row.bits) + "-bit compares", row.compare_rates);
        }
    kept = sink;
}

// Heights from low to high, the same every time.
void make_line(std::int32_t n, std::uint32_t low, std::uint32_t high)
{
    Random random(static_cast<std::uint64_t>(n) + low);
    x.resize(static_cast<std::size_t>(n));
    for (std::int32_t &h : x)
        h = static_cast<std::int32_t>(low + random.below(high - low + 1));
}

// The lane width of the kernel that the search has taken.
int taken_lanes()
{
    int w = 0;
    while (choose_set(processor_features()).count[w] != scan_kernel)
        ++w;
    return w;
}

// The line that the search's kernel reads: its copy, or x itself.
const void *taken_line()
{
    return scan_line != nullptr ? scan_line : x.data();
}

// Tells whether this processor runs set, and set has a kernel in lanes of
// width w.
bool runs_in_lanes(const Kernels &set, int w)
{
    return runs(set, processor_features()) && set.count[w] != nullptr;
}

// Times, on the line that x holds, every kernel of the table that this
// processor runs on lanes of the width the program chooses for it, and the
// program's choice again, on the line as the program narrows it.
void time_line(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const Kernels &chosen = choose_set(processor_features());
    const int w = taken_lanes();
    const std::string width = "/" + std::to_string(8 * lane_bytes(w));
    std::vector<Row> rows;
    for (const Kernels &set : kernels)
        if (runs_in_lanes(set, w))
            rows.push_back(row_for(set, set.count[w], w, set.name + width));
    rows.push_back(row_for(chosen, scan_kernel, w, chosen.name + width + " again"));
    time_rows(table, lanes, n, lane_bytes(w), taken_line(), rows);
    end_scan();
}

// The lengths of the lines of the parts but Scale: at 100,000 a line fits a
// level-2 cache of 1 MiB in every lane width, at 1,000,000 its 2 and 4-byte
// lanes are past it.
constexpr std::int32_t lengths[] = {100000, 1000000};

// The lines of a part: for each of its lengths, heights in centimetres,
// over a 16-bit spread and over the whole range, for the three lane widths.
template <std::size_t count, class Time> void each_line(const std::int32_t (&of_lengths)[count], Time time)
{
    for (const std::int32_t n : of_lengths) {
        make_line(n, 100, 219);
        time("8-bit", n);
        make_line(n, 1000, 60000);
        time("16-bit", n);
        make_line(n, 1, 2147483647);
        time("32-bit", n);
    }
}

void time_kernels()
{
    std::printf(
        "In process: comparisons/s, the median of %d passes of each kernel over positions placed evenly\n"
        "along a line of n heights; iqr: the upper quartile of the passes less the lower, as a share\n"
        "of the median; share: the kernel's rate against the fastest pass that only reads and adds up\n"
        "the same lanes at the same width (1, 2, 4 or 8 running sums, -O3 -march=native), the median\n"
        "over the passes; GB/s: the bytes of the lanes that the kernel reads, a second;\n"
        "of bytes: its rate against the fastest pass made beside it that only reads the same\n"
        "bytes, where the kernel reads them or from a copy aligned to 64 bytes, in lanes of 1, 2, 4\n"
        "or 8 bytes at every vector width this processor has, in 1, 2, 4 or 8 running sums (the\n"
        "\"bytes ceiling\" row).\n"
        "of compares: its rate against the fastest pass made beside it that makes the compares\n"
        "of a count at its width, one for each vector of heights before the position against the\n"
        "height there, and keeps their results without counting them, as vectors or, at 512 bits,\n"
        "as masks too, in 1, 2, 4 or 8 running results (-O3 -march=native), timed before and\n"
        "after the kernel, the faster of the two (the \"compares\" rows, one for each width).\n"
        "of limit: its rate against the lower of the two ceilings in each pass, the bytes ceiling\n"
        "alone for the plain loop; binds: the ceiling of the two whose median is the lower.\n"
        "\"again\": the program's own choice, timed a second time.\n"
        "Heights: 8-bit lanes 100-219, 16-bit 1000-60000, 32-bit 1-2147483647.\n\n",
        passes);
    Table table("In process", {{"lanes", 7},
                               {"n", 8},
                               {"kernel", 16},
                               {"comparisons/s", 13, "%.3e", 1, true},
                               {"share", 7, "%.0f%%", 100},
                               {"GB/s", 8, "%.1f"},
                               {"of bytes", 9, "%.0f%%", 100},
                               {"of compares", 12, "%.0f%%", 100},
                               {"of limit", 9, "%.0f%%", 100},
                               {"binds", 8}});
    table.head();
    each_line(lengths, [&](const char *lanes, std::int32_t n) { time_line(table, lanes, n); });
    std::printf("\n");
}

/* =========== Choice: the chosen kernel against each other =========== */

#if defined(VECTOR_SCAN) && defined(__x86_64__)
// A form of the 512-bit count that was tried and not kept (bench/README.md
// says why): of the four running counts of a round, two are the program's
// masked adds, and two are popcounts of the compare's mask, added up in
// scalars, which need no widening.  The rest of the count is the program's.
template <class Lane>
[[gnu::target("avx512f,avx512bw,popcnt")]] std::int32_t popcount_half_512(const void *line, std::int32_t i)
{
    using Count = std::make_unsigned_t<Lane>;
    using Counts = typename Vector<Count, 64>::type;
    constexpr std::int32_t width = 64 / sizeof(Lane);
    constexpr std::int32_t round = running_counts * width;
    constexpr int adds = running_counts / 2;
    const auto *heights = static_cast<const Lane *>(line);
    const Lane t = heights[i];
    if (i < width)
        return count_taller<Lane, 64>(heights, i);
    const std::int32_t whole = i / round;
    typename Vector<std::uint32_t, 64>::type total{};
    Counts rest{};
    add_rest<Lane, 64>(rest, heights, whole * round, i, t);
    add_widened<Count, 64>(total, rest);
    const __m512i ts = sizeof(Lane) == 1 ? _mm512_set1_epi8(t) : _mm512_set1_epi16(t);
    std::uint64_t popcounts = 0;
    const bool down = i % 2 != 0;
    const std::int32_t step = down ? -round : round;
    std::int32_t j = down ? (whole - 1) * round : 0;
    for (std::int32_t left = whole; left > 0;) {
        const std::int32_t rounds = std::min(left, block_rounds);
        Counts counts[adds] = {};
        for (std::int32_t r = 0; r < rounds; ++r, j += step) {
            for (int c = 0; c < adds; ++c)
                add_taller<Lane, 64>(counts[c], heights + j + c * width, t);
            for (int c = adds; c < running_counts; ++c) {
                const __m512i v = _mm512_loadu_si512(heights + j + c * width);
                popcounts += sizeof(Lane) == 1 ? __builtin_popcountll(_mm512_cmpgt_epi8_mask(v, ts))
                                               : __builtin_popcount(_mm512_cmpgt_epi16_mask(v, ts));
            }
        }
        for (const Counts &c : counts)
            add_widened<Count, 64>(total, c);
        left -= rounds;
    }
    for (int k = 0; k < 16; ++k)
        popcounts += total[k];
    return static_cast<std::int32_t>(popcounts);
}
#endif

// A form of a count that the benchmark pairs with the chosen kernel: one of
// the table's, or one that was tried for a set's lanes and not kept.
struct Form {
    std::string name;
    Scan count;
};

#if defined(VECTOR_SCAN) && defined(__x86_64__)
// The count with other choices of its rules than the program's (main.cpp's
// running_counts, down_when_odd, masked_add), at 512 and 256 bits.
template <class Lane, std::int32_t counts, bool down, bool masked>
[[gnu::target("avx512f,avx512bw")]] std::int32_t tried_512(const void *line, std::int32_t i)
{
    return count_taller<Lane, 64, counts, down, masked>(static_cast<const Lane *>(line), i);
}

template <class Lane, std::int32_t counts, bool down>
[[gnu::target("avx2")]] std::int32_t tried_256(const void *line, std::int32_t i)
{
    return count_taller<Lane, 32, counts, down>(static_cast<const Lane *>(line), i);
}

// The forms tried in lanes of Lane for a set of the given bits: two and
// eight running counts, the rounds read up only, and at 512 bits the
// compare's vector subtracted in place of the masked add, and in 8 and
// 16-bit lanes the popcount half.
template <class Lane> std::vector<Form> tried_of_lanes(int bits)
{
    if (bits == 512) {
        std::vector<Form> forms{{"2 counts", tried_512<Lane, 2, down_when_odd, masked_add>},
                                {"8 counts", tried_512<Lane, 8, down_when_odd, masked_add>},
                                {"up only", tried_512<Lane, running_counts, false, masked_add>},
                                {"subtract", tried_512<Lane, running_counts, down_when_odd, false>}};
        if constexpr (sizeof(Lane) < 4)
            forms.push_back({"popcount half", popcount_half_512<Lane>});
        return forms;
    }
    if (bits == 256)
        return {{"2 counts", tried_256<Lane, 2, down_when_odd>},
                {"8 counts", tried_256<Lane, 8, down_when_odd>},
                {"up only", tried_256<Lane, running_counts, false>}};
    return {};
}
#endif

// The forms tried for the lanes of width w of set, and not kept.
std::vector<Form> tried_forms([[maybe_unused]] const Kernels &set, [[maybe_unused]] int w)
{
#if defined(VECTOR_SCAN) && defined(__x86_64__)
    if (lane_bytes(w) == 1)
        return tried_of_lanes<std::int8_t>(set.bits);
    if (lane_bytes(w) == 2)
        return tried_of_lanes<std::int16_t>(set.bits);
    return tried_of_lanes<std::int32_t>(set.bits);
#else
    return {};
#endif
}

// Times, on the line that x holds, the program's choice against every other
// kernel of the table that this processor runs in the same lanes, and the
// forms tried for its own lanes, all on the line as the program narrows it,
// in turn within each pass, the order rotated by one each pass; and
// gives the table, for each other form, the median over the passes of the
// choice's rate against its rate in the same pass, with the range of those
// ratios.  Stops the run where a form's counts add up to other than the
// choice's.
void time_choice(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const int w = taken_lanes();
    const Kernels &chosen = choose_set(processor_features());
    const std::string width = "/" + std::to_string(8 * lane_bytes(w));
    std::vector<Form> forms;
    forms.push_back({chosen.name + width, scan_kernel});
    for (const Kernels &set : kernels)
        if (&set != &chosen && runs_in_lanes(set, w))
            forms.push_back({set.name + width, set.count[w]});
    for (const Form &form : tried_forms(chosen, w))
        forms.push_back({form.name + width + " (tried)", form.count});
    if (forms.size() == 1) { // nothing to time it against, as in a build of the plain loop alone
        table.row({lanes, std::to_string(n), "none", forms[0].name, Value(std::numeric_limits<double>::quiet_NaN())});
        end_scan();
        return;
    }
    const void *line = taken_line();
    double comparisons = 0;
    const std::vector<std::int32_t> positions = positions_along(n, comparisons);
    std::vector<std::vector<double>> ratios(forms.size());
    std::int64_t sink = 0;
    for (int pass = 0; pass <= passes; ++pass) {
        std::vector<double> rates(forms.size());
        std::vector<std::int64_t> sums(forms.size());
        for (std::size_t k = 0; k < forms.size(); ++k) {
            const std::size_t f = (k + static_cast<std::size_t>(pass)) % forms.size();
            const std::int64_t before = sink;
            rates[f] = time_pass(forms[f].count, line, positions, comparisons, sink);
            sums[f] = sink - before;
        }
        for (std::size_t f = 1; f < forms.size(); ++f)
            if (sums[f] != sums[0]) {
                std::fprintf(stderr, "%s counts %lld taller students where %s counts %lld\n",
                             forms[f].name.c_str(), static_cast<long long>(sums[f]), forms[0].name.c_str(),
                             static_cast<long long>(sums[0]));
                std::exit(1);
            }
        if (pass == 0)
            continue; // a warm-up
        for (std::size_t f = 1; f < forms.size(); ++f)
            ratios[f].push_back(rates[0] / rates[f]);
    }
    for (std::size_t f = 1; f < forms.size(); ++f)
        table.row({lanes, std::to_string(n), forms[f].name, forms[0].name, figure_of(ratios[f])});
    kept = sink;
    end_scan();
}

void time_choices()
{
    std::printf(
        "Choice: the program's own choice of kernel against every other kernel of the table that\n"
        "this processor runs in the same lanes, and against the forms tried for its own lanes, on\n"
        "the same line, in turn in each of %d passes; ratio: the median over the passes of the\n"
        "choice's rate against the other's in the same pass (above 1: the choice is faster);\n"
        "iqr: the upper quartile of the ratios less the lower, as a share of the median.\n",
        passes);
#if defined(VECTOR_SCAN) && defined(__x86_64__)
    std::printf(
        "\"(tried)\": a form of the chosen set's count that was tried and not kept, which the\n"
        "program does not carry: 2 or 8 running counts in place of %d, the rounds read up only in\n"
        "place of down at odd positions, on 512 bits the compare's vector subtracted in place of\n"
        "its mask added, or half of the running counts popcounts of the mask.\n",
        running_counts);
#endif
    std::printf("\n");
    Table table("Choice", {{"lanes", 7}, {"n", 8}, {"other", 28}, {"chosen", 10}, {"ratio", 9, "%.3f", 1, true}});
    table.head();
    each_line(lengths, [&](const char *lanes, std::int32_t n) { time_choice(table, lanes, n); });
    std::printf("\n");
}

// Times the program's choice on the line that x holds, as the program lays
// it out and copied at 0, 16, 32 and 48 bytes past a 64-byte boundary of
// one and the same storage, so that only the offset differs, the copies in
// turn in each pass; and gives the table each against the aligned copy.
void time_alignment(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const int bytes = lane_bytes(taken_lanes());
    const void *line = taken_line();
    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(bytes);
    constexpr std::size_t offsets[] = {0, 16, 32, 48};
    Placed storage;
    double comparisons = 0;
    const std::vector<std::int32_t> positions = positions_along(n, comparisons);
    const std::size_t lines = 1 + std::size(offsets);
    std::vector<std::vector<double>> rates(lines), ratios(lines);
    std::int64_t sink = 0;
    for (int pass = 0; pass <= passes; ++pass) {
        std::vector<double> pass_rates{time_pass(scan_kernel, line, positions, comparisons, sink)};
        for (const std::size_t offset : offsets)
            pass_rates.push_back(
                time_pass(scan_kernel, storage.place(line, size, offset), positions, comparisons, sink));
        if (pass == 0)
            continue;
        for (std::size_t k = 0; k < lines; ++k) {
            rates[k].push_back(pass_rates[k]);
            ratios[k].push_back(pass_rates[1] / pass_rates[k]);
        }
    }
    const auto offset = static_cast<double>(reinterpret_cast<std::uintptr_t>(line) % 64);
    for (std::size_t k = 0; k < lines; ++k)
        table.row({lanes, std::to_string(n), k == 0 ? "as laid out" : "copy +" + std::to_string(16 * (k - 1)),
                   Value(k == 0 ? offset : static_cast<double>(16 * (k - 1))), figure_of(rates[k]),
                   figure_of(ratios[k])});
    kept = sink;
    end_scan();
}

void time_alignments()
{
    std::printf(
        "Alignment: the program's own choice of kernel, on its line as it lays it out and on copies\n"
        "at 0, 16, 32 and 48 bytes past a 64-byte boundary, all in the same storage, in turn in each\n"
        "of %d passes; offset: the line's bytes past a 64-byte boundary; time: the median over the\n"
        "passes of the time on this line against the time on the aligned copy in the same pass.\n\n",
        passes);
    Table table("Alignment", {{"lanes", 7},
                              {"n", 8},
                              {"line", 12},
                              {"offset", 6, "%.0f"},
                              {"comparisons/s", 13, "%.3e", 1, true},
                              {"time", 10, "%.3f", 1, true}});
    table.head();
    each_line(lengths, [&](const char *lanes, std::int32_t n) { time_alignment(table, lanes, n); });
    std::printf("\n");
}

/* ============== Scale: the count as the line grows ============== */

// The lengths of the lines of the Scale part: from one that fits the first
// level of cache in every lane width to one whose 32-bit lanes are past
// the last level twice over (on the processors here).
constexpr std::int32_t scale_lengths[] = {1000,   3000,    10000,   30000,    100000,
                                          300000, 1000000, 3000000, 10000000, 30000000};
constexpr int scale_passes = 7;

// Positions as the search takes them, one after the other, in runs of
// run_length placed evenly along a line of n, as many runs as make some
// 2 * 10^8 comparisons, whose mean is that of the whole search; or, where
// the whole search makes fewer, the whole search, over and over.
// comparisons is set to their sum.
std::vector<std::int32_t> search_positions(std::int32_t n, double &comparisons)
{
    constexpr double target = 2e8;
    constexpr std::int32_t run_length = 16;
    std::vector<std::int32_t> positions;
    comparisons = 0;
    if (0.5 * n * (n - 1.0) * 2 <= target) {
        while (comparisons < target)
            for (std::int32_t i = 1; i < n; ++i) {
                positions.push_back(i);
                comparisons += i;
            }
        return positions;
    }
    const auto runs = std::max<std::int32_t>(1, static_cast<std::int32_t>(target / (0.5 * n * run_length)));
    for (std::int32_t k = 0; k < runs; ++k) {
        const auto start = static_cast<std::int32_t>((k + 0.5) * n / runs) - run_length / 2;
        for (std::int32_t i = start; i < start + run_length; ++i) {
            positions.push_back(i);
            comparisons += i;
        }
    }
    return positions;
}

// Times the program's choice of kernel on the line that x holds, at the
// positions that the search takes, between two turns of the compare-only
// passes of its lanes and width, of which the faster counts, and then the
// bytes ceiling of the same line, all at the same positions in the same
// order, in the same turn of passes; and gives the table the kernel and
// both ceilings.
void time_scale(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const Kernels &chosen = choose_set(processor_features());
    const int bytes = lane_bytes(taken_lanes());
    const void *line = taken_line();
    double comparisons = 0;
    const std::vector<std::int32_t> positions = search_positions(n, comparisons);
    const std::vector<ByteReader> reads = byte_readers();
    const std::vector<Pass> compares = comparers(chosen.bits, bytes);
    std::vector<double> rates, ceilings, compare_ceilings, byte_shares, compare_shares, limit_shares;
    std::int64_t sink = 0;
    for (int pass = 0; pass <= scale_passes; ++pass) {
        const auto [rate, compare_ceiling] =
            time_between_compares(scan_kernel, compares, line, positions, comparisons, sink);
        const double ceiling = fastest_read(reads, {line}, bytes, positions, comparisons, sink);
        if (pass == 0)
            continue; // a warm-up
        rates.push_back(rate);
        ceilings.push_back(ceiling);
        byte_shares.push_back(rate / ceiling);
        limit_shares.push_back(rate / (compares.empty() ? ceiling : std::min(ceiling, compare_ceiling)));
        if (compares.empty())
            continue;
        compare_ceilings.push_back(compare_ceiling);
        compare_shares.push_back(rate / compare_ceiling);
    }
    const double to_gb = bytes / 1e9;
    const Value none(std::numeric_limits<double>::quiet_NaN());
    const std::string length = std::to_string(n);
    const bool compares_bind = !compares.empty() && median(compare_ceilings) < median(ceilings);
    table.row({lanes, length, chosen.name + std::string("/") + std::to_string(8 * bytes), figure_of(rates),
               Value(median(rates) * to_gb), figure_of(byte_shares), figure_of(compare_shares),
               figure_of(limit_shares), compares_bind ? "compares" : "bytes"});
    table.row({lanes, length, "bytes ceiling", figure_of(ceilings), Value(median(ceilings) * to_gb), none, none, none,
               ""});
    if (!compares.empty())
        table.row({lanes, length, std::to_string(chosen.bits) + "-bit compares", figure_of(compare_ceilings),
                   Value(median(compare_ceilings) * to_gb), none, none, none, ""});
    kept = sink;
    end_scan();
}

void time_scales()
{
    std::printf(
        "Scale: the program's own choice of kernel on lines of n heights, in each lane width, at\n"
        "positions taken as the search takes them, one after the other, in runs of 16 placed evenly\n"
        "over the line (the whole search over and over on the shortest lines), the median of %d\n"
        "passes; iqr as above; GB/s: the bytes of the lanes it reads, a second; of bytes: its rate\n"
        "against the fastest pass made beside it that only reads the same bytes at the same\n"
        "positions in the same order, in lanes of 1, 2, 4 or 8 bytes at every vector width this\n"
        "processor has, in 1, 2, 4 or 8 running sums (the \"bytes ceiling\" rows); of compares:\n"
        "against the fastest pass made beside it that makes its compares and keeps their results,\n"
        "as In process has it (the \"compares\" rows); of limit and binds as there.\n\n",
        scale_passes);
    Table table("Scale", {{"lanes", 7},
                          {"n", 9},
                          {"kernel", 16},
                          {"comparisons/s", 13, "%.3e", 1, true},
                          {"GB/s", 8, "%.1f"},
                          {"of bytes", 9, "%.0f%%", 100},
                          {"of compares", 12, "%.0f%%", 100},
                          {"of limit", 9, "%.0f%%", 100},
                          {"binds", 8}});
    table.head();
    each_line(scale_lengths, [&](const char *lanes, std::int32_t n) { time_scale(table, lanes, n); });
    std::printf("\n");
}

/* ==================== Whole runs: the programs ==================== */

struct Case {
    std::string name;   // the heights ("cm", "full", ...) or what else the input is
    std::string input;
    int n;              // students; 0 where nothing is compared
    int runs;           // timed runs of each program
    std::int64_t spread; // the tallest height less the shortest
    bool shipped_only = false; // the simple programs would take minutes a run
    std::vector<std::int32_t> line{}; // the heights
    double comparisons() const { return 0.5 * n * (n - 1.0); }
};

struct Program {
    std::string path;
    std::string name; // the file name; "shipped" for diaksor
};

// The program that the "x native" column compares with.
const std::string native_program = "simple-native";

struct Timing {
    double seconds;
    long peak_kib;
};

// n heights drawn evenly from low to high.
Case heights(const std::string &name, int n, std::uint32_t low, std::uint32_t high, int runs = 5)
{
    Random random(static_cast<std::uint64_t>(n) + low);
    Case c{name, std::to_string(n) + "\n", n, runs, std::int64_t{high} - low};
    for (int k = 0; k < n; ++k) {
        c.line.push_back(static_cast<std::int32_t>(low + random.below(high - low + 1)));
        c.input += std::to_string(c.line.back()) + "\n";
    }
    return c;
}

Case decreasing(int n)
{
    Case c{"decreasing", std::to_string(n) + "\n", n, 5, n - 1};
    for (int k = n; k > 0; --k) {
        c.line.push_back(k);
        c.input += std::to_string(k) + "\n";
    }
    return c;
}

Case rejected_words(int words)
{
    std::string input;
    for (int k = 0; k < words; ++k)
        input += "0\n";
    return {std::to_string(words) + " words rejected", input + "1\n170\n", 0, 5, 0};
}

// The case for the shipped program alone.
Case past_the_cache(Case c)
{
    c.shipped_only = true;
    return c;
}

std::vector<Program> programs()
{
    std::vector<Program> all;
    std::istringstream list(BENCH_PROGRAMS);
    for (std::string path; std::getline(list, path);) {
        const std::string file = path.substr(path.rfind('/') + 1);
        all.push_back({path, file == "diaksor" ? "shipped" : file});
    }
    return all;
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the peak resident memory of a process stopped on its way out; the
// rusage of a forked child would count the bench's own pages as well.
long peak_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Runs program once with input from one file and output to another.  It is
// traced only to be stopped at its exit, where its peak memory is read.
Timing run(const std::string &program, const std::string &input, const std::string &output)
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    long peak = 0;
    waitpid(pid, &status, 0); // stopped by the exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = peak_kib(pid);
            signal = 0;
        }
        ptrace(PTRACE_CONT, pid, nullptr, signal);
    }
    const std::chrono::duration<double> wall = Clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed on %s\n", program.c_str(), input.c_str());
        std::exit(1);
    }
    return {wall.count(), peak};
}

// The bytes of each height that a program reads in its count: the shipped
// program's lanes for the spread, as its search chooses them; the 32-bit
// heights for the others.
int bytes_read(const Program &program, const Case &c)
{
    return program.name == "shipped" ? lane_bytes(choose_lanes(choose_set(processor_features()), c.spread)) : 4;
}

// The lines long enough for a bytes ceiling of their whole runs.
constexpr int ceiling_length = 100000;

// The bytes ceiling of the case's line in lanes of `bytes`, in bytes a
// second: the fastest pass of ceiling.cpp that reads the line, copied as the
// program copies it for those lanes, where it lies and from an aligned copy,
// at the positions of the in-process part.
double bytes_ceiling(const Case &c, int bytes)
{
    x = c.line;
    int w = 0;
    while (lane_bytes(w) != bytes)
        ++w;
    prepare_line(kernels[0], w, *std::min_element(x.begin(), x.end()));
    const void *line = taken_line();
    double comparisons = 0;
    const std::vector<std::int32_t> positions = positions_along(c.n, comparisons);
    Placed storage;
    const void *aligned = storage.place(line, x.size() * static_cast<std::size_t>(bytes), 0);
    std::int64_t sink = 0;
    const double fastest = fastest_read(byte_readers(), {aligned, line}, bytes, positions, comparisons, sink);
    kept = sink;
    end_scan();
    return fastest * bytes;
}

// The program's bytes a second in its count, and their share of the bytes
// ceiling of the same lanes: in each turn against the larger of the
// ceilings measured before and after its run, so that the machine's drift
// between a run and its ceiling counts against the run, and the median over
// the turns; none where there is none.
std::pair<Value, Value> byte_rate(const Program &program, const Case &c, const std::vector<double> &seconds,
                                  const std::vector<double> &ceilings)
{
    const Value none(std::numeric_limits<double>::quiet_NaN());
    if (c.n == 0)
        return {none, none};
    const int bytes = bytes_read(program, c);
    const Value rate(c.comparisons() * bytes / median(seconds) / 1e9);
    if (ceilings.empty())
        return {rate, none};
    std::vector<double> shares;
    for (std::size_t k = 0; k < seconds.size() && k + 1 < ceilings.size(); ++k)
        shares.push_back(c.comparisons() * bytes / seconds[k] / std::max(ceilings[k], ceilings[k + 1]));
    return {rate, figure_of(shares)};
}

// The ratios, turn by turn, of program a's time to program b's, so that the
// machine's drift between turns cancels out.
std::vector<double> ratios_within_turns(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        ratios.push_back(a[k] / b[k]);
    return ratios;
}

void time_programs()
{
    char folder[] = "/tmp/diaksor-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::string dir = folder;
    const std::string input = dir + "/input", output = dir + "/output";
    const std::vector<Program> every_program = programs();

    std::printf(
        "Whole runs of each program on the same input, in turn, each turn starting with the next one,\n"
        "after a warm-up turn that checks that their outputs agree.  median s: median wall seconds\n"
        "of 15 runs at n=10000, 51 of the start (a line-up of 3: what any run costs), 3 of the shipped\n"
        "program alone at n=1000000, 5 elsewhere; iqr: the upper quartile less the lower, as a share of\n"
        "the median.  comparisons/s: n(n-1)/2 / median.  peak MiB: the largest resident memory of a run.\n"
        "x native: simple-native's time / this program's in the same turn, median over the turns.\n"
        "GB/s: the bytes of the lanes its count reads a second (4 a height for the simple programs),\n"
        "over the whole run; of bytes: against the bytes ceiling of the same line in the same lanes,\n"
        "measured in process before and after each turn (from n=100000 on), the larger of the two, the\n"
        "median over the turns.  Heights: cm 100-219, 16-bit 1000-60000, full 1-2147483647.\n\n");
    Table table("Whole runs", {{"case", 24},
                               {"n", 8},
                               {"program", 13},
                               {"median s", 10, "%.4f", 1, true},
                               {"comparisons/s", 13, "%.2e"},
                               {"peak MiB", 9, "%.1f"},
                               {"x native", 9, "%.2fx", 1, true},
                               {"GB/s", 8, "%.1f"},
                               {"of bytes", 9, "%.0f%%", 100}});
    table.head();
    const std::function<Case()> cases[] = {
        [] { return heights("cm", 10000, 100, 219, 15); },
        [] { return heights("cm", 100000, 100, 219); },
        [] { return heights("16-bit", 100000, 1000, 60000); },
        [] { return heights("full", 100000, 1, 2147483647); },
        [] { return decreasing(100000); },
        [] { return rejected_words(10000000); },
        [] { return heights("start", 3, 100, 219, 51); },
        [] { return past_the_cache(heights("cm", 1000000, 100, 219, 3)); },
        [] { return past_the_cache(heights("16-bit", 1000000, 1000, 60000, 3)); },
        [] { return past_the_cache(heights("full", 1000000, 1, 2147483647, 3)); },
    };
    for (const auto &make : cases) {
        const Case c = make();
        write_file(input, c.input);
        std::vector<Program> all = every_program;
        if (c.shipped_only)
            all.resize(1);
        std::vector<std::vector<double>> seconds(all.size());
        std::vector<long> peak(all.size(), 0);
        std::vector<std::string> outputs(all.size());
        std::vector<std::vector<double>> ceilings(5); // by the bytes of the lanes
        for (int turn = 0; turn <= c.runs; ++turn) {
            for (std::size_t k = 0; k < all.size(); ++k) {
                const std::size_t b = (k + static_cast<std::size_t>(turn)) % all.size();
                const Timing t = run(all[b].path, input, turn == 0 ? output : "/dev/null");
                if (turn == 0) {
                    outputs[b] = read_file(output);
                    continue;
                }
                seconds[b].push_back(t.seconds);
                peak[b] = std::max(peak[b], t.peak_kib);
            }
            for (std::size_t b = 0; c.n >= ceiling_length && b < all.size(); ++b) {
                const int bytes = bytes_read(all[b], c);
                if (ceilings[bytes].size() <= static_cast<std::size_t>(turn))
                    ceilings[bytes].push_back(bytes_ceiling(c, bytes));
            }
            for (std::size_t b = 1; turn == 0 && b < all.size(); ++b)
                if (outputs[b] != outputs[0]) {
                    std::fprintf(stderr, "%s disagrees on %s\n", all[b].name.c_str(), c.name.c_str());
                    std::exit(1);
                }
        }
        std::size_t native = all.size();
        for (std::size_t b = 0; b < all.size(); ++b)
            if (all[b].name == native_program)
                native = b;
        for (std::size_t b = 0; b < all.size(); ++b) {
            const Value versus_native = native < all.size()
                                            ? figure_of(ratios_within_turns(seconds[native], seconds[b]))
                                            : Value(std::numeric_limits<double>::quiet_NaN());
            const auto [gb, share] = byte_rate(all[b], c, seconds[b], ceilings[bytes_read(all[b], c)]);
            const double comparisons =
                c.n > 0 ? c.comparisons() / median(seconds[b]) : std::numeric_limits<double>::quiet_NaN();
            table.row({c.name, std::to_string(c.n), all[b].name, figure_of(seconds[b]), Value(comparisons),
                       Value(peak[b] / 1024.0), versus_native, gb, share});
        }
    }
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--compare")
        return compare_results(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "--summary")
        return summarize_results({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "--write-summary")
        return write_summary(args[1]);
    if (args.size() == 7 && args[0] == "--figure")
        return print_figure(args[1], {args.begin() + 2, args.end()});
    // The parts, in the order of a whole run, by the names their tables
    // print; --part NAME, as often as wanted, runs only those named.
    const std::pair<std::string, void (*)()> parts[] = {{"In process", time_kernels},
                                                        {"Choice", time_choices},
                                                        {"Alignment", time_alignments},
                                                        {"Scale", time_scales},
                                                        {"Whole runs", time_programs}};
    std::vector<std::string> asked;
    for (std::size_t k = 0; k < args.size(); k += 2) {
        const auto named = [&](const auto &part) { return k + 1 < args.size() && part.first == args[k + 1]; };
        if (args[k] != "--part" || std::none_of(std::begin(parts), std::end(parts), named)) {
            std::fprintf(stderr, "usage: diaksor-bench [--part NAME]... | --compare OLD NEW | --summary FILE... |\n"
                                 "                     --write-summary PAGE | --figure FILE PART LINE N SUBJECT FIGURE\n"
                                 "the parts:");
            for (const auto &part : parts)
                std::fprintf(stderr, " \"%s\"", part.first.c_str());
            std::fprintf(stderr, "\n");
            return 2;
        }
        asked.push_back(args[k + 1]);
    }
    std::string ran;
    for (const auto &[name, time] : parts)
        if (asked.empty() || std::find(asked.begin(), asked.end(), name) != asked.end())
            ran += (ran.empty() ? "" : ", ") + name;
    start_results(ran);
    for (const auto &[name, time] : parts)
        if (asked.empty() || std::find(asked.begin(), asked.end(), name) != asked.end())
            time();
    if (!close_results()) {
        std::perror("the results file");
        return 1;
    }
    return 0;
}
