// Times every build of the program side by side in one run: the shipped one,
// each build held to one vector width, and the plain loop.  For each case a
// round of runs whose outputs must agree, as a warm-up, then timed rounds of
// the builds in turn, each round starting with the next build.  The inputs are generated here, the same every time,
// one case at a time, so that the benchmark itself stays small to fork.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    std::string name;
    std::string input;
    double comparisons; // n(n-1)/2 for n students
    int runs;           // timed runs of each build, and at most 3 of the plain one
    bool long_runs;     // the plain build is left out, and the first timed
                        // round checks the outputs in place of a warm-up
};

struct Build {
    std::string path;
    std::string name; // the file name less "diaksor-"; "shipped" for diaksor
};

struct Timing {
    double seconds;
    long peak_kib;
};

// A fixed linear congruential generator, so every machine gets the same input.
std::uint32_t next_random(std::uint64_t &state)
{
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
}

// n heights drawn evenly from low to high.
Case heights(const std::string &name, int n, std::uint32_t low, std::uint32_t high, int runs = 5)
{
    std::uint64_t state = static_cast<std::uint64_t>(n) + low;
    std::string input = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        input += std::to_string(low + next_random(state) % (high - low + 1)) + "\n";
    const bool long_runs = n >= 1000000;
    return {name + " n=" + std::to_string(n), input, 0.5 * n * (n - 1.0), long_runs ? 3 : runs, long_runs};
}

Case decreasing(int n)
{
    std::string input = std::to_string(n) + "\n";
    for (int k = n; k > 0; --k)
        input += std::to_string(k) + "\n";
    return {"decreasing n=" + std::to_string(n), input, 0.5 * n * (n - 1.0), 5, false};
}

Case rejected_words(int words)
{
    std::string input;
    for (int k = 0; k < words; ++k)
        input += "0\n";
    return {std::to_string(words) + " rejected words", input + "1\n170\n", 0, 5, false};
}

std::vector<Build> builds()
{
    std::vector<Build> all;
    const std::string list = DIAKSOR_BUILDS;
    for (std::size_t start = 0, end; start < list.size(); start = end + 1) {
        end = std::min(list.find(':', start), list.size());
        const std::string path = list.substr(start, end - start);
        const std::string file = path.substr(path.rfind('/') + 1);
        all.push_back({path, file == "diaksor" ? "shipped" : file.substr(file.find('-') + 1)});
    }
    return all;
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
                "plain build, which is left out at n=1000000.  comparisons/s: n(n-1)/2 / median.\n"
                "peak MiB: the largest resident memory of a run.  x plain: the plain build's median /\n"
                "this one's.  vs best: the fastest one-width build's time / the shipped one's in the\n"
                "same round, median over the rounds (1.00: as fast).  Heights: cm 100-219 (one-byte\n"
                "lanes), 16-bit 1000-60000, full 1-2147483647.\n\n");
    std::printf("%-26s %-9s %10s %13s %9s %8s %8s\n", "case", "build", "median s", "comparisons/s", "peak MiB",
                "x plain", "vs best");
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
            if (!c.long_runs || b.name != "plain")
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
                if (timed[b]->name == "plain" && round > 3)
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
        double plain = 0;
        std::size_t best_single = 0; // none yet: the shipped build is at 0
        for (std::size_t b = 0; b < timed.size(); ++b) {
            medians.push_back(median(seconds[b]));
            const std::string &name = timed[b]->name;
            if (name == "plain")
                plain = medians[b];
            else if (b > 0 && (best_single == 0 || medians[b] < medians[best_single]))
                best_single = b;
        }
        // The shipped build against the fastest one-width build, run by run
        // within each round, so that the machine's drift between rounds
        // cancels out.
        std::vector<double> versus_single;
        for (std::size_t k = 0; best_single > 0 && k < seconds[0].size(); ++k)
            versus_single.push_back(seconds[best_single][k] / seconds[0][k]);
        for (std::size_t b = 0; b < timed.size(); ++b) {
            char versus_plain[16] = "-", versus_best[16] = "";
            if (plain > 0)
                std::snprintf(versus_plain, sizeof versus_plain, "%.1fx", plain / medians[b]);
            if (b == 0 && best_single > 0)
                std::snprintf(versus_best, sizeof versus_best, "%.2f", median(versus_single));
            std::printf("%-26s %-9s %10.4f %13s %9.1f %8s %8s\n", b == 0 ? c.name.c_str() : "",
                        timed[b]->name.c_str(), medians[b], rate(c.comparisons, medians[b]).c_str(),
                        peak[b] / 1024.0, versus_plain, versus_best);
        }
        std::fflush(stdout);
    }
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder);
    return 0;
}
