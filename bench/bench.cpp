// Times the program against a plain build of the same source, side by side
// in one run: for each case a warm-up run of each build (whose outputs must
// agree), then five timed runs of each, alternating.  Prints the median wall
// time of each build, comparisons per second, the ratio, and the peak
// resident memory.  The inputs are generated here, the same every time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int timed_runs = 5;

struct Case {
    std::string name;
    std::string input;
    double comparisons; // n(n-1)/2 for n students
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

Case random_heights(int n)
{
    std::uint64_t state = static_cast<std::uint64_t>(n);
    std::string input = std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k)
        input += std::to_string(100 + next_random(state) % 121) + "\n";
    return {"random n=" + std::to_string(n), input, 0.5 * n * (n - 1.0)};
}

Case decreasing_heights(int n)
{
    std::string input = std::to_string(n) + "\n";
    for (int k = n; k > 0; --k)
        input += std::to_string(k) + "\n";
    return {"decreasing n=" + std::to_string(n), input, 0.5 * n * (n - 1.0)};
}

Case rejected_words(int words)
{
    std::string input;
    for (int k = 0; k < words; ++k)
        input += "0\n";
    return {"1000000 rejected words", input + "1\n170\n", 0};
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
Timing run(const char *program, const std::string &input, const std::string &output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
        execl(program, program, static_cast<char *>(nullptr));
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
        std::fprintf(stderr, "%s failed on %s\n", program, input.c_str());
        std::exit(1);
    }
    return {wall.count(), peak};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "2.31e10" style, or "-" where nothing is compared.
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
    const char *builds[2] = {DIAKSOR, DIAKSOR_PLAIN};

    std::printf("%-24s %10s %10s %8s %12s %12s %9s %9s\n", "case", "default s", "plain s", "ratio",
                "default c/s", "plain c/s", "def. MiB", "plain MiB");
    const Case cases[] = {random_heights(10000), random_heights(100000), random_heights(300000),
                          decreasing_heights(100000), rejected_words(1000000)};
    for (const Case &c : cases) {
        const std::string input = dir + "/input";
        write_file(input, c.input);
        std::string outputs[2];
        for (int b = 0; b < 2; ++b) {
            run(builds[b], input, dir + "/output");
            outputs[b] = read_file(dir + "/output");
        }
        if (outputs[0] != outputs[1]) {
            std::fprintf(stderr, "the builds disagree on %s\n", c.name.c_str());
            return 1;
        }
        std::vector<double> seconds[2];
        long peak[2] = {0, 0};
        for (int k = 0; k < timed_runs; ++k)
            for (int b = 0; b < 2; ++b) {
                const Timing t = run(builds[b], input, "/dev/null");
                seconds[b].push_back(t.seconds);
                peak[b] = std::max(peak[b], t.peak_kib);
            }
        const double s0 = median(seconds[0]), s1 = median(seconds[1]);
        std::printf("%-24s %10.4f %10.4f %7.1fx %12s %12s %9.1f %9.1f\n", c.name.c_str(), s0, s1, s1 / s0,
                    rate(c.comparisons, s0).c_str(), rate(c.comparisons, s1).c_str(), peak[0] / 1024.0,
                    peak[1] / 1024.0);
        std::fflush(stdout);
    }
    unlink((dir + "/input").c_str());
    unlink((dir + "/output").c_str());
    rmdir(folder);
    return 0;
}
