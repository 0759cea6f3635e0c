// The benchmark, in two parts.
//
// In process: every kernel of the program's table that this processor can
// run, on each lane width, called directly on lines of 100,000 and 1,000,000
// heights narrowed by the program's own code, each pass interleaved with
// passes that only read and add up the same lanes at the same width
// (ceiling.cpp), the fastest of which is the ceiling.  Each row is the
// median of many passes, with the spread of its passes, and the kernel's
// share of the ceiling is the median over the passes of their ratio.  The
// program's own choice is timed twice, so that the two rows show the noise.
//
// Whole runs: the shipped program and the simplest program a user gets for
// free (simple.cpp), at -O3 and at -O3 -march=native, in turn on the same
// input, after a warm-up round that checks that their outputs agree.
#define main diaksor_main
#include "main.cpp"
#undef main

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/ceiling.h"
#include "tests/random.h"
#include "tests/temporary_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : 0.5 * (values[m - 1] + values[m]);
}

// The spread of values: the upper quartile less the lower one, as a share
// of the median.
double spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t quarter = values.size() / 4;
    return (values[values.size() - 1 - quarter] - values[quarter]) / median(values);
}

/* ===================== In process: the kernels ===================== */

struct Row {
    std::string name;
    Scan count;
    std::vector<Reader> ceiling; // the read-only passes it is held against; none for the plain loop
    std::vector<double> rates, shares;
};

constexpr int passes = 21;
volatile std::int64_t kept; // the sum of all counts, so that no pass can be left out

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

// Times the rows on one line, each pass of each row followed by its
// read-only passes, the rows in turn, and prints them.
void time_rows(const char *lanes, std::int32_t n, const void *line, std::vector<Row> rows)
{
    // Positions spread evenly over the line, as many as make some 4 * 10^8
    // comparisons a pass, whose mean is that of the whole search.
    const auto count = static_cast<std::int32_t>(8e8 / n);
    std::vector<std::int32_t> positions;
    double comparisons = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        positions.push_back(static_cast<std::int32_t>((k + 0.5) * n / count));
        comparisons += positions.back();
    }
    std::int64_t sink = 0;
    for (int pass = 0; pass <= passes; ++pass)
        for (Row &row : rows) {
            const double rate = time_pass(row.count, line, positions, comparisons, sink);
            double ceiling = 0;
            for (const Reader read : row.ceiling)
                ceiling = std::max(ceiling, time_pass(read, line, positions, comparisons, sink));
            if (pass == 0)
                continue; // a warm-up
            row.rates.push_back(rate);
            if (!row.ceiling.empty())
                row.shares.push_back(rate / ceiling);
        }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        char share[16] = "-";
        if (!rows[r].shares.empty())
            std::snprintf(share, sizeof share, "%.0f%%", 100 * median(rows[r].shares));
        const std::string length = r == 0 ? std::to_string(n) : "";
        std::printf("%-7s %-8s %-15s %13.3e %7.1f%% %7s\n", r == 0 ? lanes : "", length.c_str(), rows[r].name.c_str(),
                    median(rows[r].rates), 100 * spread(rows[r].rates), share);
    }
    std::fflush(stdout);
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

// Times, on the line that x holds, every kernel of the table that this
// processor runs on lanes of the width the program chooses for it, and the
// program's choice again, on the line as the program narrows it.
void time_line(const char *lanes, std::int32_t n)
{
    start_scan();
    const Kernels &chosen = choose_set();
    int w = 0;
    while (chosen.count[w] != scan_kernel)
        ++w;
    const std::string width = "/" + std::to_string(8 * lane_bytes(w));
    std::vector<Row> rows;
    for (const Kernels &set : kernels)
        if (runs(set) && set.count[w] != nullptr)
            rows.push_back({set.name + width, set.count[w], readers(set.bits, lane_bytes(w)), {}, {}});
    rows.push_back({chosen.name + width + " again", scan_kernel, readers(chosen.bits, lane_bytes(w)), {}, {}});
    time_rows(lanes, n, scan_line != nullptr ? scan_line : x.data(), rows);
    end_scan();
}

void time_kernels()
{
    std::printf("In process: comparisons/s, the median of %d passes of each kernel over positions spread evenly\n"
                "along a line of n heights; spread: the upper quartile of the passes less the lower, as a\n"
                "share of the median; share: the kernel's rate against the fastest pass that only reads and\n"
                "adds up the same lanes at the same width (1, 2, 4 or 8 running sums, -O3 -march=native),\n"
                "the median over the passes.  \"again\": the program's own choice, timed a second time.\n"
                "Heights: 8-bit lanes 100-219, 16-bit 1000-60000, 32-bit 1-2147483647.\n\n",
                passes);
    std::printf("%-7s %-8s %-15s %13s %8s %7s\n", "lanes", "n", "kernel", "comparisons/s", "spread", "share");
    for (const std::int32_t n : {100000, 1000000}) {
        make_line(n, 100, 219);
        time_line("8-bit", n);
        make_line(n, 1000, 60000);
        time_line("16-bit", n);
        make_line(n, 1, 2147483647);
        time_line("32-bit", n);
    }
    std::printf("\n");
}

/* ==================== Whole runs: the programs ==================== */

struct Case {
    std::string name;
    std::string input;
    int n;    // students; 0 where nothing is compared
    int runs; // timed runs of each build
    double comparisons() const { return 0.5 * n * (n - 1.0); }
};

struct Build {
    std::string path;
    std::string name; // the file name; "shipped" for diaksor
};

// The build that the "x native" column compares with.
const std::string reference_build = "simple-native";

struct Timing {
    double seconds;
    long peak_kib;
};

// n heights drawn evenly from low to high.
Case heights(const std::string &name, int n, std::uint32_t low, std::uint32_t high, int runs = 5)
{
    Random random(static_cast<std::uint64_t>(n) + low);
    std::string input = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        input += std::to_string(low + random.below(high - low + 1)) + "\n";
    return {name + " n=" + std::to_string(n), input, n, runs};
}

Case decreasing(int n)
{
    std::string input = std::to_string(n) + "\n";
    for (int k = n; k > 0; --k)
        input += std::to_string(k) + "\n";
    return {"decreasing n=" + std::to_string(n), input, n, 5};
}

Case rejected_words(int words)
{
    std::string input;
    for (int k = 0; k < words; ++k)
        input += "0\n";
    return {std::to_string(words) + " rejected words", input + "1\n170\n", 0, 5};
}

std::vector<Build> builds()
{
    std::vector<Build> all;
    std::istringstream list(DIAKSOR_BUILDS);
    for (std::string path; std::getline(list, path, ':');) {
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

// "2.31e+10" style, or "-" where nothing is compared.
std::string rate(double comparisons, double seconds)
{
    if (comparisons == 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", comparisons / seconds);
    return text;
}

// The median over the rounds of the ratio of build a's time to build b's,
// so that the machine's drift between rounds cancels out.
double ratio_within_rounds(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        ratios.push_back(a[k] / b[k]);
    return median(ratios);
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
    const std::vector<Build> all = builds();

    std::printf("Whole runs of each program on the same input, in turn, each round starting with the next one,\n"
                "after a warm-up round that checks that their outputs agree.  median s: median wall seconds\n"
                "of 15 runs at n=10000, 5 elsewhere.  comparisons/s: n(n-1)/2 / median.  peak MiB: the largest\n"
                "resident memory of a run.  x native: simple-native's time / this program's in the same round,\n"
                "median over the rounds.  Heights: cm 100-219, 16-bit 1000-60000, full 1-2147483647.\n\n");
    std::printf("%-26s %-13s %10s %13s %9s %9s\n", "case", "program", "median s", "comparisons/s", "peak MiB",
                "x native");
    std::fflush(stdout);
    const std::function<Case()> cases[] = {
        [] { return heights("cm", 10000, 100, 219, 15); },
        [] { return heights("cm", 100000, 100, 219); },
        [] { return heights("16-bit", 100000, 1000, 60000); },
        [] { return heights("full", 100000, 1, 2147483647); },
        [] { return decreasing(100000); },
        [] { return rejected_words(10000000); },
    };
    for (const auto &make : cases) {
        const Case c = make();
        write_file(input, c.input);
        std::vector<std::vector<double>> seconds(all.size());
        std::vector<long> peak(all.size(), 0);
        std::vector<std::string> outputs(all.size());
        for (int round = 0; round <= c.runs; ++round) {
            for (std::size_t k = 0; k < all.size(); ++k) {
                const std::size_t b = (k + static_cast<std::size_t>(round)) % all.size();
                const Timing t = run(all[b].path, input, round == 0 ? output : "/dev/null");
                if (round == 0) {
                    outputs[b] = read_file(output);
                    continue;
                }
                seconds[b].push_back(t.seconds);
                peak[b] = std::max(peak[b], t.peak_kib);
            }
            for (std::size_t b = 1; round == 0 && b < all.size(); ++b)
                if (outputs[b] != outputs[0]) {
                    std::fprintf(stderr, "%s disagrees on %s\n", all[b].name.c_str(), c.name.c_str());
                    std::exit(1);
                }
        }
        std::size_t native = all.size();
        for (std::size_t b = 0; b < all.size(); ++b)
            if (all[b].name == reference_build)
                native = b;
        for (std::size_t b = 0; b < all.size(); ++b) {
            char versus_native[16] = "-";
            if (native < all.size())
                std::snprintf(versus_native, sizeof versus_native, "%.2fx",
                              ratio_within_rounds(seconds[native], seconds[b]));
            std::printf("%-26s %-13s %10.4f %13s %9.1f %9s\n", b == 0 ? c.name.c_str() : "", all[b].name.c_str(),
                        median(seconds[b]), rate(c.comparisons(), median(seconds[b])).c_str(), peak[b] / 1024.0,
                        versus_native);
        }
        std::fflush(stdout);
    }
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder);
}

} // namespace

int main()
{
    time_kernels();
    time_programs();
    return 0;
}
