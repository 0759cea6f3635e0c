// The program on a real terminal, a pseudo-terminal that the test holds the
// other end of: what reaches the screen, keys typed on the keyboard, the
// terminal closed.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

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
    explicit Terminal(Start start = Start::plain);
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Waits until as much as text has reached the screen; true when the
    // screen then holds exactly text.
    bool shows(const std::string &text);
    // Types keys on the keyboard; false when the terminal did not take them.
    bool send(const std::string &keys);
    // Waits until the program sleeps in a read of its standard input; false
    // if it does not within five seconds, or ends first.  A terminal that
    // hangs up during the read makes it fail, while a read started after the
    // hangup finds the end of the input.
    bool reading() const;
    // Waits until more than size bytes have reached the screen; false if
    // they do not within five seconds.
    bool grows_past(std::size_t size);
    // Reads what reaches the screen until nothing more comes for a while.
    void settle();
    // Closes the terminal, as when its window is closed or the line drops.
    void hang_up();
    // Reads the rest of the screen and of standard error until the program
    // has gone, and gives its status; a program still there after five
    // seconds is killed.
    int finish();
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
