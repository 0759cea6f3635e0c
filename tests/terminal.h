// The program on a real terminal, a pseudo-terminal that the test holds the
// other end of: what reaches the screen, keys typed on the keyboard, the
// terminal closed.
#pragma once

#include "child.h"
#include "builds.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// How the program meets its terminal.
enum class Start {
    plain,
    hangup_ignored, // it ignores SIGHUP, as under nohup, and its standard
                    // error goes to a pipe, so that what it says after the
                    // terminal has gone can still be read
    nonblocking,    // another program left the terminal non-blocking
};

// The shipped program, started on a terminal of its own.
class Terminal {
public:
    explicit Terminal(Start start = Start::plain)
    {
        const bool hangup_ignored = start == Start::hangup_ignored;
        int errors[2] = {-1, -1};
        if (hangup_ignored && pipe(errors) != 0)
            return;
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (hangup_ignored) {
                std::signal(SIGHUP, SIG_IGN);
                dup2(errors[1], 2);
                close(errors[0]);
                close(errors[1]);
            }
            if (start == Start::nonblocking)
                fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
            execl(shipped().c_str(), shipped().c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        errors_ = errors[0];
        if (errors[1] >= 0)
            close(errors[1]);
    }
    ~Terminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        hang_up();
        if (errors_ >= 0)
            close(errors_);
    }
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Waits until as much as text has reached the screen; true when the
    // screen then holds exactly text.
    bool shows(const std::string &text)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (screen_.size() < text.size() && child::read_some(master_, screen_, deadline))
            ;
        return screen_ == text;
    }
    // Types keys on the keyboard; false when the terminal did not take them.
    bool send(const std::string &keys)
    {
        return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    // Waits until the program sleeps in a read of its standard input; false
    // if it does not within five seconds, or ends first.  A terminal that
    // hangs up during the read makes it fail, while a read started after the
    // hangup finds the end of the input.
    bool reading() const
    {
        const std::string read_call = std::to_string(SYS_read) + " 0x0 ";
        const std::string process = "/proc/" + std::to_string(pid_);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (; Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            std::ifstream call(process + "/syscall");
            std::string line;
            if (std::getline(call, line) && line.rfind(read_call, 0) == 0)
                return true;
            std::ifstream stat(process + "/stat");
            std::string fields;
            std::getline(stat, fields);
            const std::size_t state = fields.rfind(") ");
            if (state == std::string::npos || fields.compare(state + 2, 1, "Z") == 0)
                return false;
        }
        return false;
    }
    // Waits until more than size bytes have reached the screen; false if
    // they do not within five seconds.
    bool grows_past(std::size_t size)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (screen_.size() <= size && child::read_some(master_, screen_, deadline))
            ;
        return screen_.size() > size;
    }
    // Reads what reaches the screen until nothing more comes for a while.
    void settle()
    {
        const auto quiet = std::chrono::milliseconds(100);
        while (child::read_some(master_, screen_, Clock::now() + quiet))
            ;
    }
    // Closes the terminal, as when its window is closed or the line drops.
    void hang_up()
    {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }
    // Reads the rest of the screen and of standard error until the program
    // has gone, and gives its status; a program still there after five
    // seconds is killed.
    int finish()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (master_ >= 0 && child::read_some(master_, screen_, deadline))
            ;
        while (errors_ >= 0 && child::read_some(errors_, errors_text_, deadline))
            ;
        bool killed = false;
        const int status = child::reap(pid_, deadline, killed);
        pid_ = -1;
        return status;
    }
    const std::string &screen() const { return screen_; }
    // What the program wrote to standard error, with hangup_ignored.
    const std::string &errors() const { return errors_text_; }

private:
    int master_ = -1;
    int errors_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
    std::string errors_text_;
};

