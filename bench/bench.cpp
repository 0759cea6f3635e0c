// The benchmark, in five parts, shown on standard output as tables, with
// what each column means, and written as data to a results file of its own
// (results.h), named by the processor and the time, in the build tree;
// --part NAME runs only the parts named.  Every part times its forms in one
// runner, time_in_turns, and holds them against its ceilings by ceiling_of
// and per_pass.  With --compare OLD NEW it compares two results files
// instead; with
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
// Scale: the program's own choice of kernel on lines of each length of
// scale_lengths, within each cache level and past the last, against the
// ceilings of the same line.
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
    std::string load;
    std::ifstream("/proc/loadavg") >> load;
    Header header{{{"processor", cpu.name}, {"family", cpu.family}, {"model", cpu.model}}};
    for (const auto &[cache, bytes] : caches())
        header.entries.emplace_back(cache, std::to_string(bytes));
    header.entries.insert(header.entries.end(), {{"processors online", std::to_string(sysconf(_SC_NPROCESSORS_ONLN))},
                                                 {"processors pinned", std::to_string(pinned)},
                                                 {"load average", load},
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

/* ======================= Passes taken in turn ======================= */

volatile std::int64_t kept; // the sum of all counts, so that no pass can be left out

// The positions of a pass over a line, and the comparisons that a count
// makes at them.
struct Positions {
    std::vector<std::int32_t> at;
    double comparisons = 0;
};

// Positions placed evenly along a line of n, as many as make some 4 * 10^8
// comparisons a pass, whose mean is that of the whole search.  They are
// odd and even in turn, as the search's are, since a kernel reads a line up
// or down by the parity of the position.
Positions positions_along(std::int32_t n)
{
    const auto count = static_cast<std::int32_t>(8e8 / n);
    Positions p;
    for (std::int32_t k = 0; k < count; ++k) {
        const auto at = static_cast<std::int32_t>((k + 0.5) * n / count);
        p.at.push_back(at - at % 2 + k % 2);
        p.comparisons += p.at.back();
    }
    return p;
}

// One pass of a form over the positions of line, a line in lanes of
// lane_size bytes, which a byte reader takes in lanes of its own size; the
// comparisons a second that the line's count would make at that rate.
double time_pass(const Form &form, const void *line, int lane_size, const Positions &positions, std::int64_t &sink)
{
    const int own = form.lane_size == 0 ? lane_size : form.lane_size;
    const auto start = Clock::now();
    for (const std::int32_t i : positions.at)
        sink += form.count(line, i * lane_size / own);
    const std::chrono::duration<double> took = Clock::now() - start;
    return positions.comparisons / took.count();
}

// One timed pass of a form: its rate, higher for faster, with what it
// counted added to sink.
using Timed = std::function<double(std::int64_t &sink)>;

// The rates of forms timed in turn, pass by pass, by form and pass, and
// what each counted in each pass.  A warm-up pass comes first and is
// dropped, and each pass takes the forms in the order of the one before,
// rotated by one, so that no form always follows the same one.  A ceiling
// is a form of these, and its share of a form is taken pass by pass.
struct Turns {
    std::vector<std::vector<double>> rates;
    std::vector<std::vector<std::int64_t>> counts;
};

Turns time_in_turns(const std::vector<Timed> &forms, int passes)
{
    Turns turns{std::vector<std::vector<double>>(forms.size()), std::vector<std::vector<std::int64_t>>(forms.size())};
    std::int64_t sink = 0;
    for (int pass = 0; pass <= passes; ++pass)
        for (std::size_t k = 0; k < forms.size(); ++k) {
            const std::size_t f = (k + static_cast<std::size_t>(pass)) % forms.size();
            const std::int64_t before = sink;
            const double rate = forms[f](sink);
            if (pass == 0)
                continue; // a warm-up
            turns.rates[f].push_back(rate);
            turns.counts[f].push_back(sink - before);
        }
    kept = sink;
    return turns;
}

// The ceiling of the forms first to end - 1 of turns: the one whose median
// rate over the passes is the highest, not the fastest of each pass, which
// would be biased up by the noise of the timings it picks from; end where
// there are none.
std::size_t ceiling_of(const Turns &turns, std::size_t first, std::size_t end)
{
    std::size_t best = end;
    for (std::size_t f = first; f < end; ++f)
        if (best == end || median(turns.rates[f]) > median(turns.rates[best]))
            best = f;
    return best;
}

// The ratios, pass by pass, of the rates a to the rates b, so that the
// machine's drift from one pass to the next cancels out.
std::vector<double> per_pass(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        ratios.push_back(a[k] / b[k]);
    return ratios;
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

/* ===================== In process: the kernels ===================== */

// A kernel timed against its ceilings.
struct Row {
    Form kernel;
    int bits;    // the kernel's vector width; 0 for the plain loop
    bool chosen; // the program's choice for the line
};

constexpr int passes = 21;

// The columns that In process and Scale share: the keys, the kernel's rate
// and its shares of its ceilings, the ceiling that binds, the program's
// choice's rate against the kernel's, whether the kernel is the program's
// choice, and for a ceiling's row the form that is the ceiling.
std::vector<Column> kernel_columns(int n_width)
{
    return {{"lanes", 7},
            {"n", n_width},
            {"kernel", 24},
            {"comparisons/s", 13, "%.3e", 1, true},
            {"share", 7, "%.0f%%", 100},
            {"GB/s", 8, "%.1f"},
            {"of bytes", 9, "%.0f%%", 100},
            {"of compares", 12, "%.0f%%", 100},
            {"of limit", 9, "%.0f%%", 100},
            {"binds", 8},
            {"ratio", 7, "%.3f", 1, true},
            {"choice", 7},
            {"form", 56}};
}

// Times the rows on a line of n heights in lanes of lane_size bytes, at the
// positions given, in turn in each of the passes given: each row's kernel;
// the read-only passes of the lanes at each row's width (share, where
// shares is set); the compare-only passes at each row's width (of
// compares); and the byte readers on each of the places given, the line
// where it lies and any copies (of bytes); all the forms of all the rows
// in one turn of passes.  Gives the table each row against the ceiling of
// each kind, and the ceilings, each with the form it is.
void time_rows(Table &table, const char *lanes, std::int32_t n, int lane_size, const std::vector<Row> &rows,
               const std::vector<const void *> &places, const Positions &positions, int pass_count, bool shares)
{
    const void *line = places.front();
    std::vector<Timed> timed;
    std::vector<Form> forms;
    const auto add = [&](const Form &form, const void *at) {
        forms.push_back(form);
        timed.push_back([&positions, form, at, lane_size](std::int64_t &sink) {
            return time_pass(form, at, lane_size, positions, sink);
        });
    };
    for (const Row &row : rows)
        add(row.kernel, line);
    // The read-only and the compare-only forms of each width, from first to
    // end in forms.
    struct Kind {
        int bits;
        std::size_t reads, compares, end;
    };
    std::vector<Kind> kinds;
    for (const Row &row : rows)
        if (row.bits != 0 && std::none_of(kinds.begin(), kinds.end(), [&](const Kind &k) { return k.bits == row.bits; })) {
            Kind kind{row.bits, forms.size(), 0, 0};
            if (shares)
                for (const Form &form : readers(row.bits, lane_size))
                    add(form, line);
            kind.compares = forms.size();
            for (const Form &form : comparers(row.bits, lane_size))
                add(form, line);
            kind.end = forms.size();
            kinds.push_back(kind);
        }
    const std::size_t bytes_first = forms.size();
    for (const Form &form : byte_readers())
        for (const void *at : places)
            add({form.name + (at == line ? "" : ", aligned copy"), form.count, form.lane_size}, at);
    const Turns turns = time_in_turns(timed, pass_count);

    const std::size_t bytes = ceiling_of(turns, bytes_first, forms.size());
    const double to_gb = lane_size / 1e9;
    const std::string length = std::to_string(n);
    const Value none(std::numeric_limits<double>::quiet_NaN());
    const auto chosen = static_cast<std::size_t>(
        std::find_if(rows.begin(), rows.end(), [](const Row &row) { return row.chosen; }) - rows.begin());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<double> &rates = turns.rates[r];
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind &k) { return k.bits == rows[r].bits; });
        Value share = none, of_compares = none;
        std::vector<double> limits = turns.rates[bytes];
        bool compares_bind = false;
        if (kind != kinds.end()) {
            if (shares)
                share = figure_of(per_pass(rates, turns.rates[ceiling_of(turns, kind->reads, kind->compares)]));
            const std::vector<double> &compares = turns.rates[ceiling_of(turns, kind->compares, kind->end)];
            of_compares = figure_of(per_pass(rates, compares));
            for (std::size_t k = 0; k < limits.size(); ++k)
                limits[k] = std::min(limits[k], compares[k]);
            compares_bind = median(compares) < median(turns.rates[bytes]);
        }
        table.row({lanes, length, rows[r].kernel.name, figure_of(rates), share, Value(median(rates) * to_gb),
                   figure_of(per_pass(rates, turns.rates[bytes])), of_compares, figure_of(per_pass(rates, limits)),
                   compares_bind ? "compares" : "bytes",
                   rows[r].chosen || chosen == rows.size() ? none : figure_of(per_pass(turns.rates[chosen], rates)),
                   rows[r].chosen ? "chosen" : "", ""});
    }
    const auto ceiling_row = [&](const std::string &name, std::size_t f) {
        table.row({lanes, length, name, figure_of(turns.rates[f]), none, Value(median(turns.rates[f]) * to_gb), none,
                   none, none, "", none, "", forms[f].name});
    };
    ceiling_row("bytes ceiling", bytes);
    for (const Kind &kind : kinds)
        ceiling_row(std::to_string(kind.bits) + "-bit compares", ceiling_of(turns, kind.compares, kind.end));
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
bool runs_in_lanes(const KernelSet &set, int w)
{
    return runs(set, processor_features()) && set.count[w] != nullptr;
}

// Times, on the line that x holds, every kernel of the table that this
// processor runs on lanes of the width the program chooses for it, and the
// program's choice again, on the line as the program narrows it, where it
// lies and on a copy aligned to 64 bytes.
void time_line(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const KernelSet &chosen = choose_set(processor_features());
    const int w = taken_lanes();
    const std::string width = "/" + std::to_string(8 * lane_bytes(w));
    std::vector<Row> rows;
    for (const KernelSet &set : kernels)
        if (runs_in_lanes(set, w))
            rows.push_back({{set.name + width, set.count[w]}, set.bits, &set == &chosen});
    rows.push_back({{chosen.name + width + " again", scan_kernel}, chosen.bits, true});
    Placed storage;
    const void *line = taken_line();
    const void *aligned = storage.place(line, static_cast<std::size_t>(n) * lane_bytes(w), 0);
    time_rows(table, lanes, n, lane_bytes(w), rows, {line, aligned}, positions_along(n), passes, true);
    end_scan();
}


// The lines of a part: for each of its lengths, each range of heights,
// keyed by its lanes.
template <std::size_t count, class Time> void each_line(const std::int32_t (&of_lengths)[count], Time time)
{
    for (const std::int32_t n : of_lengths)
        for (const Heights &h : height_ranges) {
            make_line(n, h.lowest, h.highest);
            time(h.lanes, n);
        }
}

// The ranges of heights as the legends give them: lanes or names, with
// the lowest and the highest height of each.
std::string ranges_by(const char *Heights::*key)
{
    std::string text;
    for (const Heights &h : height_ranges)
        text += (text.empty() ? "" : ", ") + std::string(h.*key) + " " + std::to_string(h.lowest) + "-" +
                std::to_string(h.highest);
    return text;
}

// The range of heights of a name.
const Heights &range_named(const std::string &name)
{
    return *std::find_if(std::begin(height_ranges), std::end(height_ranges),
                         [&](const Heights &h) { return name == h.name; });
}

void time_kernels()
{
    std::printf("In process: every kernel that this processor runs, and every form of its ceilings, in turn in\n"
                "each of %d passes; bench/README.md says what each column is.  Heights, by the lanes: %s.\n\n",
                passes, ranges_by(&Heights::lanes).c_str());
    Table table("In process", kernel_columns(8));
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

#if defined(VECTOR_SCAN) && defined(__x86_64__)
// The count with other choices of its rules than the program's (main.cpp's
// running_counts, down_when_odd, masked_add), at 512 and 256 bits.
template <class Lane, std::int32_t counts, bool down, bool masked>
[[gnu::target("avx512f,avx512bw")]] std::int32_t tried_512(const void *line, std::int32_t i)
{
    return count_taller<Lane, 64, 0, counts, down, masked>(static_cast<const Lane *>(line), i);
}

template <class Lane, std::int32_t counts, bool down>
[[gnu::target("avx2")]] std::int32_t tried_256(const void *line, std::int32_t i)
{
    return count_taller<Lane, 32, 0, counts, down>(static_cast<const Lane *>(line), i);
}

// The kernel in lanes of Lane of a set of the given bits, reading ahead
// by the distance ahead at every position, or never where it is 0.
template <class Lane, std::int32_t ahead> Form walk_of_lanes(int bits)
{
    const std::string name = ahead == 0 ? "never ahead" : "always " + std::to_string(ahead) + " ahead";
    if (bits == 512)
        return {name, taller_512<Lane, ahead>};
    if (bits == 256)
        return {name, taller_256<Lane, ahead>};
    return {name, taller_128<Lane, ahead>};
}

// The walks that never read ahead and that read ahead each distance of
// read_aheads, in lanes of Lane for a set of the given bits.
template <class Lane, std::size_t... d> std::vector<Form> walks_of_lanes(int bits, std::index_sequence<d...>)
{
    return {walk_of_lanes<Lane, 0>(bits), walk_of_lanes<Lane, read_aheads[d]>(bits)...};
}

// Whether the distances that the walks are timed at hold the program's.
constexpr bool times_read_ahead()
{
    for (const std::int32_t ahead : read_aheads)
        if (ahead == read_ahead)
            return true;
    return false;
}
static_assert(times_read_ahead(), "read_aheads holds no walk of main.cpp's read_ahead");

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

// The walks that the program's count of the lanes of width w of set may
// take, as to reading ahead; none for the plain loop.
std::vector<Form> walks([[maybe_unused]] const KernelSet &set, [[maybe_unused]] int w)
{
#if defined(VECTOR_SCAN) && defined(__x86_64__)
    constexpr auto distances = std::make_index_sequence<std::size(read_aheads)>{};
    if (set.bits == 0)
        return {};
    if (lane_bytes(w) == 1)
        return walks_of_lanes<std::int8_t>(set.bits, distances);
    if (lane_bytes(w) == 2)
        return walks_of_lanes<std::int16_t>(set.bits, distances);
    return walks_of_lanes<std::int32_t>(set.bits, distances);
#else
    return {};
#endif
}

// The forms tried for the lanes of width w of set, and not kept.
std::vector<Form> tried_forms([[maybe_unused]] const KernelSet &set, [[maybe_unused]] int w)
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
// in turn within each pass; and gives the table, for each other form, the
// median over the passes of the choice's rate against its rate in the same
// pass, with the range of those ratios.  Stops the run where a form's
// counts add up to other than the choice's.
void time_choice(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const int w = taken_lanes();
    const KernelSet &chosen = choose_set(processor_features());
    const std::string width = "/" + std::to_string(8 * lane_bytes(w));
    std::vector<Form> forms;
    forms.push_back({chosen.name + width, scan_kernel});
    for (const KernelSet &set : kernels)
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
    const Positions positions = positions_along(n);
    std::vector<Timed> timed;
    for (const Form &form : forms)
        timed.push_back([&, form](std::int64_t &sink) { return time_pass(form, line, lane_bytes(w), positions, sink); });
    const Turns turns = time_in_turns(timed, passes);
    for (std::size_t f = 1; f < forms.size(); ++f)
        if (turns.counts[f] != turns.counts[0]) {
            std::fprintf(stderr, "%s counts %lld taller students where %s counts %lld\n", forms[f].name.c_str(),
                         static_cast<long long>(turns.counts[f].back()), forms[0].name.c_str(),
                         static_cast<long long>(turns.counts[0].back()));
            std::exit(1);
        }
    for (std::size_t f = 1; f < forms.size(); ++f)
        table.row({lanes, std::to_string(n), forms[f].name, forms[0].name,
                   figure_of(per_pass(turns.rates[0], turns.rates[f]))});
    end_scan();
}

void time_choices()
{
    std::printf("Choice: the program's own choice against every other kernel in the same lanes, and the\n"
                "forms of its count tried and not kept (\"(tried)\"), in turn in each of %d passes; ratio:\n"
                "above 1 where the choice is the faster.\n\n",
                passes);
    Table table("Choice", {{"lanes", 7}, {"n", 8}, {"other", 28}, {"chosen", 10}, {"ratio", 9, "%.3f", 1, true}});
    table.head();
    each_line(lengths, [&](const char *lanes, std::int32_t n) { time_choice(table, lanes, n); });
    std::printf("\n");
}

// The offsets past a 64-byte boundary of the copies of the Alignment part.
constexpr std::size_t offsets[] = {0, 16, 32, 48};

// Times the program's choice on the line that x holds, as the program lays
// it out and copied at each of the offsets past a 64-byte boundary of one
// and the same storage, so that only the offset differs, the lines in turn
// in each pass; and gives the table each against the aligned copy.
void time_alignment(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const int lane_size = lane_bytes(taken_lanes());
    const Form chosen{"", scan_kernel};
    const void *line = taken_line();
    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(lane_size);
    Placed storage;
    const Positions positions = positions_along(n);
    std::vector<Timed> timed{[&](std::int64_t &sink) { return time_pass(chosen, line, lane_size, positions, sink); }};
    for (const std::size_t offset : offsets)
        timed.push_back([&, offset](std::int64_t &sink) {
            return time_pass(chosen, storage.place(line, size, offset), lane_size, positions, sink);
        });
    const Turns turns = time_in_turns(timed, passes);
    const auto at = static_cast<double>(reinterpret_cast<std::uintptr_t>(line) % 64);
    for (std::size_t k = 0; k < timed.size(); ++k)
        table.row({lanes, std::to_string(n), k == 0 ? "as laid out" : "copy +" + std::to_string(offsets[k - 1]),
                   Value(k == 0 ? at : static_cast<double>(offsets[k - 1])), figure_of(turns.rates[k]),
                   figure_of(per_pass(turns.rates[1], turns.rates[k]))});
    end_scan();
}

void time_alignments()
{
    std::printf("Alignment: the program's own choice on its line as it lays it out and on copies off a\n"
                "64-byte boundary, in turn in each of %d passes; time: against the aligned copy.\n\n",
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
// level of cache in every lane width to one whose byte lanes are past the
// last level three times over (on the processors here).
constexpr std::int32_t scale_lengths[] = {1000,    3000,    10000,    30000,    100000,   300000,
                                          1000000, 3000000, 10000000, 30000000, 100000000};
constexpr int scale_passes = 7;
// From this length on, where the lines of 2 and 4-byte lanes are past a
// level-2 cache of 1 MiB and the timings vary the more, Scale times each
// form over twice as many comparisons a pass, in more passes.
constexpr std::int32_t long_line = 1000000;
constexpr int long_line_passes = 9;
// The positions of the search that Scale takes one after the other.
constexpr std::int32_t run_length = 16;

// Positions as the search takes them, one after the other, in runs of
// run_length placed evenly along a line of n, as many runs as make some
// 2 * 10^8 comparisons (4 * 10^8 from long_line on), whose mean is that of
// the whole search; or, where the whole search makes fewer, the whole
// search, over and over.
Positions search_positions(std::int32_t n)
{
    const double target = n >= long_line ? 4e8 : 2e8;
    Positions p;
    if (0.5 * n * (n - 1.0) * 2 <= target) {
        while (p.comparisons < target)
            for (std::int32_t i = 1; i < n; ++i) {
                p.at.push_back(i);
                p.comparisons += i;
            }
        return p;
    }
    const auto runs = std::max<std::int32_t>(1, static_cast<std::int32_t>(target / (0.5 * n * run_length)));
    for (std::int32_t k = 0; k < runs; ++k) {
        const auto start = static_cast<std::int32_t>((k + 0.5) * n / runs) - run_length / 2;
        for (std::int32_t i = start; i < start + run_length; ++i) {
            p.at.push_back(i);
            p.comparisons += i;
        }
    }
    return p;
}

// Times the program's choice of kernel on the line that x holds, at the
// positions that the search takes, against the compare-only passes of its
// lanes and width and the byte readers of the same line, all at the same
// positions in the same order, in the same turn of passes.
void time_scale(Table &table, const char *lanes, std::int32_t n)
{
    start_scan();
    const KernelSet &chosen = choose_set(processor_features());
    const int w = taken_lanes();
    const std::string name = chosen.name + std::string("/") + std::to_string(8 * lane_bytes(w));
    // The program's walk: the kernel that the search takes at each position.
    const Pass searched = [](const void *line, std::int32_t i) { return scan_at(i)(line, i); };
    std::vector<Row> rows{{{name, searched}, chosen.bits, true}};
    for (const Form &walk : walks(chosen, w))
        rows.push_back({{name + " " + walk.name, walk.count}, chosen.bits, false});
    time_rows(table, lanes, n, lane_bytes(w), rows, {taken_line()}, search_positions(n),
              n >= long_line ? long_line_passes : scale_passes, false);
    end_scan();
}

void time_scales()
{
    std::printf("Scale: the program's own choice on lines of each length, at positions as the search takes\n"
                "them, in runs of %d, in turn with its walks as to reading ahead and its ceilings in each\n"
                "of %d passes (%d from %d heights); the columns as In process has them.\n\n",
                run_length, scale_passes, long_line_passes, long_line);
    Table table("Scale", kernel_columns(9));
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

// What one run of a program took: its wall time, and its largest resident
// memory.
struct Run {
    double seconds;
    long peak_kib;
};

// n heights drawn evenly from the range of that name; the case is named
// after the range, or as given.
Case heights(const char *range, int n, int runs = 5, const char *name = nullptr)
{
    const std::uint32_t low = range_named(range).lowest, high = range_named(range).highest;
    Random random(static_cast<std::uint64_t>(n) + low);
    Case c{name != nullptr ? name : range, std::to_string(n) + "\n", n, runs, std::int64_t{high} - low};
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
Run run(const std::string &program, const std::string &input, const std::string &output)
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

// The size of the lanes that a program reads in its count: the shipped
// program's lanes for the spread, as its search chooses them; the 32-bit
// heights for the others.
int lane_size_read(const Program &program, const Case &c)
{
    return program.name == "shipped" ? lane_bytes(choose_lanes(choose_set(processor_features()), c.spread)) : 4;
}

// The lines long enough for a bytes ceiling of their whole runs.
constexpr int ceiling_length = 100000;

void time_programs()
{
    // Each run forks this process, which takes the longer the more memory
    // it holds: the long lines of the parts before are let go first.
    std::vector<std::int32_t>().swap(x);
    char folder[] = "/tmp/diaksor-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::string dir = folder;
    const std::string input = dir + "/input", output = dir + "/output";
    const std::vector<Program> every_program = programs();

    std::printf("Whole runs of each program on the same input, in turn, after a warm-up turn that checks\n"
                "that their outputs agree; bench/README.md says what each column is.  Heights: %s.\n\n",
                ranges_by(&Heights::name).c_str());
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
        [] { return heights("cm", 10000, 15); },
        [] { return heights("cm", 100000); },
        [] { return heights("16-bit", 100000); },
        [] { return heights("full", 100000); },
        [] { return decreasing(100000); },
        [] { return rejected_words(10000000); },
        [] { return heights("cm", 3, 51, "start"); },
        [] { return past_the_cache(heights("cm", 1000000, 3)); },
        [] { return past_the_cache(heights("16-bit", 1000000, 3)); },
        [] { return past_the_cache(heights("full", 1000000, 3)); },
    };
    for (const auto &make : cases) {
        const Case c = make();
        write_file(input, c.input);
        std::vector<Program> all = every_program;
        if (c.shipped_only)
            all.resize(1);
        // A turn runs every program once and, from ceiling_length heights on,
        // every byte reader of the in-process part over the case's line in
        // the lanes of each program's count, from a copy aligned to 64
        // bytes; the warm-up turn checks that the outputs agree.
        std::vector<Timed> timed;
        std::vector<long> peak(all.size(), 0);
        std::vector<bool> checked(all.size(), false);
        std::string agreed;
        for (std::size_t b = 0; b < all.size(); ++b)
            timed.push_back([&, b](std::int64_t &) {
                const Run r = run(all[b].path, input, checked[b] ? "/dev/null" : output);
                if (!checked[b]) {
                    const std::string written = read_file(output);
                    if (b == 0)
                        agreed = written;
                    if (written != agreed) {
                        std::fprintf(stderr, "%s disagrees on %s\n", all[b].name.c_str(), c.name.c_str());
                        std::exit(1);
                    }
                    checked[b] = true;
                }
                peak[b] = std::max(peak[b], r.peak_kib);
                return 1 / r.seconds;
            });
        const Positions positions = positions_along(c.n);
        std::vector<Placed> copies(5); // by the bytes of the lanes
        std::vector<std::size_t> first(5, 0), end(5, 0);
        for (std::size_t b = 0; c.n >= ceiling_length && b < all.size(); ++b) {
            const int lane_size = lane_size_read(all[b], c);
            if (end[lane_size] != 0)
                continue;
            const void *line =
                copies[lane_size].place(c.line.data(), c.line.size() * static_cast<std::size_t>(lane_size), 0);
            first[lane_size] = timed.size();
            for (const Form &form : byte_readers())
                timed.push_back([&positions, form, line, lane_size](std::int64_t &sink) {
                    return time_pass(form, line, lane_size, positions, sink);
                });
            end[lane_size] = timed.size();
        }
        const Turns turns = time_in_turns(timed, c.runs);

        std::size_t native = all.size();
        for (std::size_t b = 0; b < all.size(); ++b)
            if (all[b].name == native_program)
                native = b;
        const Value none(std::numeric_limits<double>::quiet_NaN());
        for (std::size_t b = 0; b < all.size(); ++b) {
            std::vector<double> seconds;
            for (const double rate : turns.rates[b])
                seconds.push_back(1 / rate);
            const Value versus_native = native < all.size() ? figure_of(per_pass(turns.rates[b], turns.rates[native]))
                                                             : none;
            const int lane_size = lane_size_read(all[b], c);
            const double comparisons = c.n > 0 ? c.comparisons() / median(seconds) : std::numeric_limits<double>::quiet_NaN();
            Value share = none;
            if (end[lane_size] != 0) {
                std::vector<double> rates;
                for (const double s : seconds)
                    rates.push_back(c.comparisons() / s);
                share = figure_of(per_pass(rates, turns.rates[ceiling_of(turns, first[lane_size], end[lane_size])]));
            }
            table.row({c.name, std::to_string(c.n), all[b].name, figure_of(seconds), Value(comparisons),
                       Value(peak[b] / 1024.0), versus_native, Value(comparisons * lane_size / 1e9), share});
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
