/*
 * Starts a program with its standard streams on pipes, files or nothing, feeds it input and
 * gathers its output and status under one deadline. The Process constructor forks and wires the
 * streams, pump() moves output into result_ while send() and await_output() wait, and finish()
 * ends the input, drains the pipes and reaps the child. A descriptor of -1 marks a stream that is
 * closed or not a pipe, and the waiting loops rely on that. read_some() and reap() do the same
 * kind of work for callers that hold a bare descriptor or process id.
 */
#include "child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace child {

const std::vector<std::string> &launcher()
{
    // Read once, at the first call, so a later change of the variable goes unseen. Words split at
    // whitespace: "emu -L /lib" gives three.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> found;
        std::istringstream text(std::getenv("DIAKSOR_LAUNCHER") ? std::getenv("DIAKSOR_LAUNCHER") : "");
        for (std::string word; text >> word;)
            found.push_back(word);
        return found;
    }();
    return words;
}

bool for_windows(const std::string &program)
{
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

std::string crlf(std::string text)
{
    // The search resumes behind the inserted pair; from at + 1 it would find the same line feed
    // again and not end. "a\nb" has it at 1, becomes "a\r\nb", and the search goes on from 3.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return text;
}

std::string as_written(const std::string &program, std::string text)
{
    return for_windows(program) ? crlf(std::move(text)) : text;
}

Result expected(const std::string &program, const std::string &out, const std::string &err, int status)
{
    // timed_out keeps its default of false, so a run that was killed at its deadline differs from
    // this even if its bytes match.
    return {as_written(program, out), as_written(program, err), status};
}

namespace {

// A stream's bytes as a failure message shows them: whole when short, else
// the length and both ends.
std::string shortened(const std::string &bytes)
{
    if (bytes.size() <= 200)
        return "\"" + bytes + "\"";
    return std::to_string(bytes.size()) + " bytes, \"" + bytes.substr(0, 80) + "\" ... \"" +
           bytes.substr(bytes.size() - 80) + "\"";
}

} // namespace

void PrintTo(const Result &result, std::ostream *os)
{
    *os << "{out " << shortened(result.out) << ", err " << shortened(result.err) << ", status " << result.status
        << (result.timed_out ? ", timed out}" : "}");
}

using Clock = std::chrono::steady_clock;

bool read_some(int fd, std::string &text, Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{fd, POLLIN, 0};
    // The cast to milliseconds rounds down, so one is added lest poll wake just short of the
    // deadline.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted read counts as success with nothing appended, so the caller simply asks
    // again.
    if (n <= 0)
        return n < 0 && errno == EINTR;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
}

int reap(pid_t pid, Clock::time_point deadline, bool &killed)
{
    int status = 0;
    killed = false;
    // The child is asked before the clock, so one that has already ended keeps its own status even
    // when the deadline has passed. One that is killed here gives 128 + 9 = 137.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exit_status(status);
}

namespace {

// Makes a pipe whose ends do not leak into other children.
void make_pipe(int ends[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
}

void close_fd(int &fd)
{
    if (fd >= 0)
        close(fd);
    // The -1 makes a second close harmless and tells pump() and finish() that the stream is over.
    fd = -1;
}

// Connects descriptor target of the child as stream says; pipe_end is the
// child's end of the pipe to the test.  Gives up on failure.
void connect(const Stream &stream, int flags, int pipe_end, int target)
{
    if (stream.kind == Stream::closed) {
        close(target);
        return;
    }
    int fd = pipe_end;
    if (stream.kind == Stream::file)
        fd = open(stream.path.c_str(), flags);
    // The copy that dup2 makes lacks the close-on-exec flag, so target survives execvp while the
    // pipe's original ends close. This runs in the forked child, hence _exit, which skips the
    // test's own exit handlers.
    if (fd < 0 || dup2(fd, target) < 0)
        _exit(126);
    if (fd != pipe_end)
        close(fd);
    if (stream.nonblocking && fcntl(target, F_SETFL, fcntl(target, F_GETFL) | O_NONBLOCK) != 0)
        _exit(126);
}

} // namespace

Process::Process(const std::string &program, const Options &options)
    : deadline_(Clock::now() + options.timeout)
{
    // A program that stops reading must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    make_pipe(in);
    make_pipe(out);
    make_pipe(err);
    if (options.out.kind == Stream::reader_gone)
        close_fd(out[0]); // before the fork, so that no process holds it

    std::vector<std::string> words = options.native ? std::vector<std::string>() : launcher();
    words.push_back(program);
    words.insert(words.end(), options.args.begin(), options.args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // The pointers lead into words, which must not grow or change from here until execvp.
    argv.push_back(nullptr);
    std::vector<std::string> environment = options.environment;
    // The loader splits LD_PRELOAD at spaces and colons, which the path of
    // a build tree may hold, so the library goes by a descriptor that the
    // child holds open instead.
    constexpr int preload_fd = 100;
    if (!options.preload.empty())
        environment.push_back("LD_PRELOAD=/proc/self/fd/" + std::to_string(preload_fd));

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // An ignored signal stays ignored across exec, so the test's own SIG_IGN has to be undone
        // for the program.
        std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        connect(options.in, O_RDONLY, in[0], 0);
        connect(options.out, O_WRONLY, out[1], 1);
        dup2(err[1], 2);
        if (options.memory_limit != 0) {
            const rlimit limit{options.memory_limit, options.memory_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (options.file_size_limit != 0) {
            // Writing past the limit then fails with EFBIG instead of killing it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.file_size_limit, options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!options.preload.empty()) {
            const int library = open(options.preload.c_str(), O_RDONLY);
            if (library < 0 || dup2(library, preload_fd) < 0)
                _exit(127);
        }
        // putenv keeps the pointer instead of copying, so environment must live until execvp.
        for (std::string &variable : environment)
            putenv(variable.data());
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The test must let go of the child's ends: while it held a write end itself, reading the
    // output would not come to an end, and while it held the read end, writing would not give
    // EPIPE.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // A blocking write of more than the pipe holds could stall the test while the program, its
    // output pipe full, waits for the test to read.
    fcntl(in_, F_SETFL, O_NONBLOCK);
    if (options.in.kind != Stream::pipe)
        close_fd(in_);
    if (options.out.kind != Stream::pipe)
        close_fd(out_);
}

Process::~Process()
{
    // Still positive only when finish() has not reaped the child, as after a failed assertion or
    // an exception.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

// Waits for the program's output or, with want_write, for room in its input;
// collects whatever output has come.  False once the deadline has passed.
bool Process::pump(bool want_write, Clock::time_point deadline)
{
    // poll skips negative descriptors and leaves their revents at 0, so closed streams drop out by
    // themselves.
    pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {want_write ? in_ : -1, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    if (poll(fds, 3, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
        throw std::runtime_error("poll failed");
    int *fd[2] = {&out_, &err_};
    std::string *text[2] = {&result_.out, &result_.err};
    for (int k = 0; k < 2; ++k) {
        // Any event leads to a read, not just POLLIN: a hang-up alone must reach the read that
        // returns 0 and closes the stream.
        if (fds[k].revents == 0)
            continue;
        char buffer[65536];
        const ssize_t n = read(*fd[k], buffer, sizeof buffer);
        if (n > 0)
            text[k]->append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            close_fd(*fd[k]);
    }
    return true;
}

bool Process::send(const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // pump() also returns true when just output came or the poll was interrupted. The write
        // may then find no room, and the loop goes round again.
        if (in_ < 0 || !pump(true, deadline_))
            return false;
        const ssize_t n = write(in_, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (errno == EPIPE) {
            close_fd(in_);
            return false;
        }
    }
    return true;
}

bool Process::await_output(std::size_t size, std::chrono::milliseconds timeout)
{
    // The program's overall deadline caps the timeout. Output gathered by earlier calls counts
    // towards size, and more than size may arrive.
    const auto deadline = std::min(deadline_, Clock::now() + timeout);
    while (result_.out.size() < size && out_ >= 0)
        if (!pump(false, deadline))
            return false;
    return result_.out.size() >= size;
}

bool Process::asleep(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::min(deadline_, Clock::now() + timeout);
    const std::string stat = "/proc/" + std::to_string(pid_) + "/stat";
    for (; Clock::now() < deadline; std::this_thread::sleep_for(1ms)) {
        std::ifstream file(stat);
        std::string fields;
        std::getline(file, fields);
        // The state letter follows the program's name in parentheses, which may itself hold spaces
        // or parentheses, hence the search from the end. In "12 (a b) S 1" the match is at 7 and
        // the state at 9. Z is a program that has ended but is not reaped yet.
        const std::size_t state = fields.rfind(") ");
        if (state == std::string::npos || fields.compare(state + 2, 1, "Z") == 0)
            return false;
        if (fields.compare(state + 2, 1, "S") == 0)
            return true;
    }
    return false;
}

Result Process::finish()
{
    // A program that reads to the end of its input would otherwise wait for more until the
    // deadline.
    close_fd(in_);
    while ((out_ >= 0 || err_ >= 0) && pump(false, deadline_))
        ;
    // A stream still open here means that pump() ran out of time, so the child gets no further
    // grace. With both closed it may still take until the deadline to exit.
    result_.status = reap(pid_, out_ >= 0 || err_ >= 0 ? Clock::now() : deadline_, result_.timed_out);
    pid_ = -1;
    return result_;
}

Result run(const std::string &program, const std::string &input, const Options &options)
{
    Process process(program, options);
    // The result of send() is ignored, since a program may rightly end before reading all its
    // input; what it wrote still comes back.
    process.send(input);
    return process.finish();
}

Result run_fed(const std::string &program, const Feed &feed, const Options &options)
{
    Process process(program, options);
    // feed is not asked again once a piece could not be sent, so an endless feed stops when the
    // program stops reading or the deadline passes.
    for (std::string piece = feed(); !piece.empty() && process.send(piece); piece = feed())
        ;
    return process.finish();
}

} // namespace child
