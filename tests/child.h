// Runs diaksor as a child process the way a user meets it: bytes in on
// standard input, every byte of standard output and standard error back, and
// the exit status.  A program built for another platform runs through the
// launcher named in DIAKSOR_LAUNCHER (an emulator and its options, separated
// by spaces), as HACKING.md's commands for other processors set it.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

namespace child {

using namespace std::chrono_literals;

// What one run of the program gave back.
struct Result {
    std::string out;
    std::string err;
    int status = -1;        // exit status; 128 + N when killed by signal N
    bool timed_out = false; // killed because it did not finish in time
};

// The same bytes on both streams and the same status, so that a run is
// checked with one EXPECT_EQ against the Result it should give.
inline bool operator==(const Result &a, const Result &b)
{
    return a.out == b.out && a.err == b.err && a.status == b.status && a.timed_out == b.timed_out;
}

// Shows a run in a failure message, long output by its length and its ends.
void PrintTo(const Result &result, std::ostream *os);

// Where one of the program's standard streams goes.
struct Stream {
    enum Kind {
        pipe,        // a pipe to or from the test
        file,        // the file at path
        closed,      // no descriptor at all
        reader_gone, // standard output: a pipe that nobody reads any more
    };
    Kind kind = pipe;
    std::string path;
    bool nonblocking = false; // the descriptor is handed over in O_NONBLOCK
};

inline Stream file(const std::string &path) { return {Stream::file, path}; }
inline Stream closed() { return {Stream::closed, ""}; }
inline Stream reader_gone() { return {Stream::reader_gone, ""}; }
inline Stream nonblocking_pipe() { return {Stream::pipe, "", true}; }

// How to start the program; by default both ends are pipes to the test.
struct Options {
    std::vector<std::string> args;        // command-line arguments
    std::vector<std::string> environment; // NAME=VALUE, added to the test's own
    std::string preload;                  // a library to load into the program, if any
    Stream in, out;
    bool ignore_sigpipe = false;         // start with SIGPIPE ignored
    unsigned long memory_limit = 0;      // address-space limit in bytes, 0 for none
    unsigned long file_size_limit = 0;   // largest file it may write, 0 for no limit
    std::chrono::milliseconds timeout = 20s;
    bool native = false; // a program of this machine, run without the launcher
};

// The status a shell would show for a process that ended with wait status
// status: its exit status, or 128 + N when signal N killed it.
inline int exit_status(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The words of DIAKSOR_LAUNCHER; none when the programs run as they are.
const std::vector<std::string> &launcher();
// Tells whether program is built for Windows, whose text mode writes each
// line end as CR LF.
bool for_windows(const std::string &program);
// Text with each line end as CR LF, as a terminal or Windows shows it.
std::string crlf(std::string text);
// Text as program writes it: with CR LF line ends where it is for Windows.
std::string as_written(const std::string &program, std::string text);
// What program should give back: out and err as it writes them, and status.
Result expected(const std::string &program, const std::string &out, const std::string &err, int status);

// Appends to text what can be read from fd before the deadline; false at
// its end, when it fails, or once the deadline has passed.
bool read_some(int fd, std::string &text, std::chrono::steady_clock::time_point deadline);
// Waits for process pid to end, and kills it once the deadline has passed;
// gives its status as a shell shows it, and says whether it was killed.
int reap(pid_t pid, std::chrono::steady_clock::time_point deadline, bool &killed);

// Gives the next piece of input; an empty piece ends the input.
using Feed = std::function<std::string()>;

// A running program with pipes to its standard streams.
class Process {
public:
    Process(const std::string &program, const Options &options = {});
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    ~Process();

    // Writes all of text to the program's standard input, collecting its
    // output meanwhile; false when the program stopped reading first.
    bool send(const std::string &text);
    // Waits until standard output has grown to at least size bytes; false
    // when that does not happen within the timeout.
    bool await_output(std::size_t size, std::chrono::milliseconds timeout);
    // Waits until standard output has grown to the size of text; true when
    // it then holds exactly text.
    bool shows(const std::string &text, std::chrono::milliseconds timeout = 5s)
    {
        return await_output(text.size(), timeout) && out() == text;
    }
    // Waits until the program sleeps, as it does in a read, or in a poll for
    // input or output, that finds nothing to do yet; false when it ends, or
    // does not sleep within the timeout.
    bool asleep(std::chrono::milliseconds timeout = 5s) const;
    // Output collected so far.
    const std::string &out() const { return result_.out; }
    // The program's process.
    pid_t pid() const { return pid_; }
    // Closes standard input, collects all remaining output and the status.
    Result finish();

private:
    bool pump(bool want_write, std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    Result result_;
};

// Runs program with the whole input given at once.
Result run(const std::string &program, const std::string &input, const Options &options = {});
// Runs program with the input given piece by piece, as feed hands it out.
Result run_fed(const std::string &program, const Feed &feed, const Options &options = {});

} // namespace child
