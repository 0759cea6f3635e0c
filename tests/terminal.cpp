// The program on a real terminal: see terminal.h.
#include "terminal.h"

#include "builds.h"
#include "child.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the terminal waits for the program, at most, before it fails.
constexpr auto patience = std::chrono::seconds(5);

} // namespace

// Throws nothing when the pipe or the fork fails: pid_ is then -1, and started() gives false.
Terminal::Terminal(Start start)
{
    const bool hangup_ignored = start == Start::hangup_ignored;
    int errors[2] = {-1, -1};
    if (hangup_ignored && pipe(errors) != 0)
        return;
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        if (hangup_ignored) {
            // An ignored signal stays ignored across exec, so setting it here reaches the program.
            std::signal(SIGHUP, SIG_IGN);
            dup2(errors[1], 2);
            close(errors[0]);
            close(errors[1]);
        }
        if (start == Start::nonblocking)
            fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
        execl(shipped().c_str(), shipped().c_str(), static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit keeps the child from flushing the test's copied
        // stdio buffers or running its exit handlers.
        _exit(127);
    }
    errors_ = errors[0];
    // While this copy of the write end stayed open, reading errors_ would never find the end.
    if (errors[1] >= 0)
        close(errors[1]);
}

Terminal::~Terminal()
{
    // finish() leaves pid_ at -1, so a program it has reaped is not signalled again here.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    hang_up();
    if (errors_ >= 0)
        close(errors_);
}

bool Terminal::shows(const std::string &text)
{
    const auto deadline = Clock::now() + patience;
    // Stops at the length of text, whatever the bytes are; a wrong or longer screen then fails the
    // comparison.
    while (screen_.size() < text.size() && child::read_some(master_, screen_, deadline))
        ;
    return screen_ == text;
}

bool Terminal::send(const std::string &keys)
{
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool Terminal::reading() const
{
    // The kernel's line holds the call's number, then its arguments in hex: where SYS_read is 0, a
    // read of descriptor 0 starts "0 0x0 ".
    const std::string read_call = std::to_string(SYS_read) + " 0x0 ";
    const std::string process = "/proc/" + std::to_string(pid_);
    const auto deadline = Clock::now() + patience;
    for (; Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        std::ifstream call(process + "/syscall");
        std::string line;
        if (std::getline(call, line) && line.rfind(read_call, 0) == 0)
            return true;
        std::ifstream stat(process + "/stat");
        std::string fields;
        std::getline(stat, fields);
        // The name in parentheses may itself hold ") ", so the last one is sought; the state
        // letter follows it, Z for a program ended but not yet reaped.
        const std::size_t state = fields.rfind(") ");
        if (state == std::string::npos || fields.compare(state + 2, 1, "Z") == 0)
            return false;
    }
    return false;
}

bool Terminal::grows_past(std::size_t size)
{
    const auto deadline = Clock::now() + patience;
    while (screen_.size() <= size && child::read_some(master_, screen_, deadline))
        ;
    return screen_.size() > size;
}

void Terminal::settle()
{
    const auto quiet = std::chrono::milliseconds(100);
    // Each read gets a new deadline, so steady output keeps this going.
    while (child::read_some(master_, screen_, Clock::now() + quiet))
        ;
}

void Terminal::hang_up()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

int Terminal::finish()
{
    const auto deadline = Clock::now() + patience;
    // The screen is drained before the wait, since a program blocked on a full terminal could not
    // end; one deadline covers all three stages.
    while (master_ >= 0 && child::read_some(master_, screen_, deadline))
        ;
    while (errors_ >= 0 && child::read_some(errors_, errors_text_, deadline))
        ;
    bool killed = false;
    const int status = child::reap(pid_, deadline, killed);
    pid_ = -1;
    return status;
}
