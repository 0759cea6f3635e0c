// Times every build of the program side by side in one run: the shipped one,
// each build held to at most one vector width, the plain loop, and the
// simplest program a user gets for free, at -O3 and at -O3 -march=native.
// For each case a round of runs whose outputs must agree, as a warm-up, then
// timed rounds of the builds in turn, each round starting with the next
// build.  The inputs are generated here, the same every time, one case at a
// time, so that the benchmark itself stays small to fork.  Beside the scan,
// it measures how fast this machine streams the same lanes from memory.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "random.h"
#include "variants.h"

namespace {

struct Case {
    std::string name;
    std::string input;
    int n;              // students; 0 where nothing is compared
    int lane_bytes;     // the width of the scan's lanes; 0 where nothing is compared
    int runs;           // timed runs of each build, and at most 3 of the slow ones
    bool long_runs;     // the slow builds are left out, and the first timed
                        // round checks the outputs in place of a warm-up
    double comparisons() const { return 0.5 * n * (n - 1.0); }
};

struct Build {
    std::string path;
    std::string name; // the file name less "diaksor-"; "shipped" for diaksor
    bool slow;        // the plain loop: plain, simple-O3, simple-native
};

// The build that the "x native" column compares with.
const std::string reference_build = "simple-native";

struct Timing {
    double seconds;
    long peak_kib;
};

// The width of the lanes that the scan takes for heights from low to high.
int lane_bytes(std::uint32_t low, std::uint32_t high)
{
    return high - low <= 255 ? 1 : high - low <= 65535 ? 2 : 4;
}

// n heights drawn evenly from low to high.
Case heights(const std::string &name, int n, std::uint32_t low, std::uint32_t high, int runs = 5)
{
    Random random(static_cast<std::uint64_t>(n) + low);
    std::string input = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        input += std::to_string(low + random.below(high - low + 1)) + "\n";
    const bool long_runs = n >= 1000000;
    return {name + " n=" + std::to_string(n), input, n, lane_bytes(low, high), long_runs ? 3 : runs, long_runs};
}

Case decreasing(int n)
{
    std::string input = std::to_string(n) + "\n";
    for (int k = n; k > 0; --k)
        input += std::to_string(k) + "\n";
    return {"decreasing n=" + std::to_string(n), input, n, lane_bytes(1, static_cast<std::uint32_t>(n)), 5, false};
}

Case rejected_words(int words)
{
    std::string input;
    for (int k = 0; k < words; ++k)
        input += "0\n";
    return {std::to_string(words) + " rejected words", input + "1\n170\n", 0, 0, 5, false};
}

std::vector<Build> builds()
{
    std::vector<Build> all;
    for (const std::string &path : split_list(DIAKSOR_BUILDS)) {
        const std::string file = path.substr(path.rfind('/') + 1);
        const std::string name = file == "diaksor" ? "shipped" : file.rfind("diaksor-", 0) == 0 ? file.substr(8) : file;
        all.push_back({path, name, name == "plain" || name.rfind("simple", 0) == 0});
    }
    return all;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How many lanes of the type Lane this machine streams from memory a second,
// read the way the scan reads them (for each position i of a line of n,
// every lane before i) but with plain vector loads and adds in place of its
// compares: the most that any scan of those lanes could reach.  The median
// of three passes.
template <class Lane> double streaming_rate(int n)
{
    typedef Lane Lanes __attribute__((vector_size(64)));
    constexpr int width = 64 / sizeof(Lane);
    std::vector<Lane> line(static_cast<std::size_t>(n) + width);
    for (std::size_t k = 0; k < line.size(); ++k)
        line[k] = static_cast<Lane>(k % 100);
    const Lane *lanes = line.data();
    std::vector<double> seconds;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        Lanes a{}, b{};
        for (int i = 1; i < n; ++i) {
            // The line is hidden from the compiler at each position, so that
            // it cannot turn the sums of sums into one pass over the line,
            // which no scan could do.
            const Lane *p = lanes;
            asm("" : "+r"(p));
            int j = 0;
            for (; j + 2 * width <= i; j += 2 * width) {
                Lanes u, v;
                std::memcpy(&u, p + j, sizeof u);
                std::memcpy(&v, p + j + width, sizeof v);
                a += u;
                b += v;
            }
            if (j + width <= i) {
                Lanes u;
                std::memcpy(&u, p + j, sizeof u);
                a += u;
            }
        }
        volatile Lane sink = (a + b)[0]; // so that the loads cannot be left out
        static_cast<void>(sink);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds.push_back(took.count());
    }
    return 0.5 * n * (n - 1.0) / median(seconds);
}

double streaming_rate(int lane_bytes, int n)
{
    return lane_bytes == 1 ? streaming_rate<std::int8_t>(n)
           : lane_bytes == 2 ? streaming_rate<std::int16_t>(n)
                             : streaming_rate<std::int32_t>(n);
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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
    const auto start = std::chrono::steady_clock::now();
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
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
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

// The median over the rounds in which both ran of the ratio of build a's
// time to build b's, so that the machine's drift between rounds cancels out;
// 0 where they never ran in the same round.
double ratio_within_rounds(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        ratios.push_back(a[k] / b[k]);
    return ratios.empty() ? 0 : median(ratios);
}

} // namespace

int main()
{
    char folder[] = "/tmp/diaksor-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = folder;
    const std::string input = dir + "/input", output = dir + "/output";
    const std::vector<Build> all = builds();

    std::printf("Whole runs of each build on the same input, in turn, after a warm-up round that checks\n"
                "that their outputs agree.  median s: median wall seconds of 15 runs at n=10000, 3 at\n"
                "n=1000000 (no warm-up there: the first round checks), 5 elsewhere, and at most 3 of the\n"
                "slow builds (plain, simple-O3, simple-native), which are left out at n=1000000.\n"
                "comparisons/s: n(n-1)/2 / median.  peak MiB: the largest resident memory of a run.\n"
                "x native: simple-native's time / this build's in the same round, median over the rounds.\n"
                "vs best: the fastest build held to one width against the shipped one, the same way\n"
                "(1.00: as fast).  streamed: lanes of the case's width that this machine loads and adds\n"
                "a second in the scan's order, in this process; share: the shipped build's\n"
                "comparisons/s / that.  Heights: cm 100-219 (one-byte lanes), 16-bit 1000-60000,\n"
                "full 1-2147483647.\n\n");
    std::printf("%-26s %-13s %10s %13s %9s %9s %8s\n", "case", "build", "median s", "comparisons/s", "peak MiB",
                "x native", "vs best");
    std::fflush(stdout);
    const std::function<Case()> cases[] = {
        [] { return heights("cm", 10000, 100, 219, 15); },
        [] { return heights("cm", 100000, 100, 219); },
        [] { return heights("cm", 1000000, 100, 219); },
        [] { return heights("16-bit", 100000, 1000, 60000); },
        [] { return heights("full", 100000, 1, 2147483647); },
        [] { return decreasing(100000); },
        [] { return rejected_words(10000000); },
    };
    for (const auto &make : cases) {
        const Case c = make();
        write_file(input, c.input);
        std::vector<const Build *> timed;
        for (const Build &b : all)
            if (!c.long_runs || !b.slow)
                timed.push_back(&b);
        std::vector<std::vector<double>> seconds(timed.size());
        std::vector<long> peak(timed.size(), 0);
        // Each round starts with the next build, so that no build always
        // runs in the same place of a round.
        std::vector<std::string> outputs(timed.size());
        const int first = c.long_runs ? 1 : 0;
        for (int round = first; round <= c.runs; ++round) {
            const bool check = round == first;
            for (std::size_t k = 0; k < timed.size(); ++k) {
                const std::size_t b = (k + static_cast<std::size_t>(round)) % timed.size();
                if (timed[b]->slow && round > 3)
                    continue;
                const Timing t = run(timed[b]->path, input, check ? output : "/dev/null");
                if (check)
                    outputs[b] = read_file(output);
                if (round > 0) {
                    seconds[b].push_back(t.seconds);
                    peak[b] = std::max(peak[b], t.peak_kib);
                }
            }
            for (std::size_t b = 1; check && b < timed.size(); ++b)
                if (outputs[b] != outputs[0]) {
                    std::fprintf(stderr, "%s disagrees on %s\n", timed[b]->name.c_str(), c.name.c_str());
                    return 1;
                }
        }

        std::vector<double> medians;
        std::size_t native = 0, best_single = 0; // none yet: the shipped build is at 0
        for (std::size_t b = 0; b < timed.size(); ++b) {
            medians.push_back(median(seconds[b]));
            if (timed[b]->name == reference_build)
                native = b;
            else if (b > 0 && !timed[b]->slow && (best_single == 0 || medians[b] < medians[best_single]))
                best_single = b;
        }
        for (std::size_t b = 0; b < timed.size(); ++b) {
            char versus_native[16] = "-", versus_best[16] = "";
            if (native > 0)
                std::snprintf(versus_native, sizeof versus_native, "%.2fx",
                              ratio_within_rounds(seconds[native], seconds[b]));
            if (b == 0 && best_single > 0)
                std::snprintf(versus_best, sizeof versus_best, "%.2f",
                              ratio_within_rounds(seconds[best_single], seconds[0]));
            std::printf("%-26s %-13s %10.4f %13s %9.1f %9s %8s\n", b == 0 ? c.name.c_str() : "",
                        timed[b]->name.c_str(), medians[b], rate(c.comparisons(), medians[b]).c_str(),
                        peak[b] / 1024.0, versus_native, versus_best);
        }
        if (c.lane_bytes > 0) {
            const double streamed = streaming_rate(c.lane_bytes, c.n);
            std::printf("%-26s %-13s %10s %13.2e %9s %8.0f%%\n", "", "streamed", "", streamed, "share",
                        100 * c.comparisons() / medians[0] / streamed);
        }
        std::fflush(stdout);
    }
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder);
    return 0;
}
