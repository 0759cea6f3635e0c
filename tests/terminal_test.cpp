// The program on a real terminal: each answer is typed only once its request
// is on the screen, and the whole screen is checked at the end, with the
// terminal's echo of what was typed and its CR LF line ends.
#include "cases.h"
#include "child.h"
#include "converse.h"
#include "needs.h"
#include "texts.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/syscall.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace texts;
using Clock = std::chrono::steady_clock;
using child::crlf;

// How the program meets its terminal.
enum class Start {
    plain,
    hangup_ignored, // it ignores SIGHUP, as under nohup, and its standard
                    // error goes to a pipe, so that what it says after the
                    // terminal has gone can still be read
    nonblocking,    // another program left the terminal non-blocking
};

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
    // Waits until the program sleeps in a read; false if it does not within
    // five seconds.  A terminal that hangs up during the read makes it fail,
    // while a read started after the hangup finds the end of the input.
    bool reading() const
    {
        const std::string read_call = std::to_string(SYS_read) + " ";
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        for (; Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
            std::string line;
            if (std::getline(call, line) && line.rfind(read_call, 0) == 0)
                return true;
        }
        return false;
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

// Keys typed at the terminal, and the program's reply: the screen shows
// the terminal's echo of the keys, then the reply, with CR LF line ends.
Step typed(const std::string &keys, const std::string &reply)
{
    return {keys, crlf(keys + reply)};
}

// The end-of-file key, Ctrl-D, which the terminal does not echo, and what
// the program then writes.
Step end_of_file(const std::string &reply)
{
    return {"\x04", crlf(reply)};
}

// A dialogue typed at the terminal: how the program meets it, the steps
// after its first request, and the status it ends with.
struct Typed {
    const char *name;
    Start start;
    std::vector<Step> steps;
    int status;
};

void PrintTo(const Typed &c, std::ostream *os) { *os << c.name; }

// The terminal tests start the program themselves, as a process of this
// machine.
class TerminalTest : public Needs<Need::native, testing::TestWithParam<Typed>> {};

TEST_P(TerminalTest, ShowsTheWholeDialogue)
{
    Terminal terminal(GetParam().start);
    ASSERT_TRUE(terminal.started());
    std::string screen = count_request;
    ASSERT_TRUE(converse(terminal, screen, GetParam().steps)) << terminal.screen();
    EXPECT_EQ(terminal.finish(), GetParam().status);
    EXPECT_EQ(terminal.screen(), screen);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, TerminalTest,
    testing::Values(
        Typed{"WholeDialogue", Start::plain,
              {typed("abc\n", not_natural), typed("3\n", height_request(1)), typed("0\n", not_natural),
               typed("170\n", height_request(2)), typed("180 \n", height_request(3)), typed("175\n", result_line(3))},
              0},
        // A terminal left non-blocking by another program: the typed answers
        // are waited for and read, as on any terminal.
        Typed{"NonBlockingTerminalWaitsForTheAnswers", Start::nonblocking,
              {typed("2\n", height_request(1)), typed("170\n", height_request(2)), typed("180\n", result_line(1))}, 0},
        Typed{"EndOfFileKeyEndsTheDialogue", Start::plain,
              {typed("2\n", height_request(1)), typed("170\n", height_request(2)), end_of_file("\n" + input_ended)},
              1},
        // A word ended by Ctrl-D rather than a line end is sent at the first
        // Ctrl-D; the second one is the end of the input, and the input stays
        // ended: the program must not wait for a third.
        Typed{"EndOfFileKeyAfterAWordEndsTheDialogue", Start::plain,
              {typed("2\n", height_request(1)), typed("170", ""), end_of_file(""),
               end_of_file(height_request(2) + "\n" + input_ended)},
              1}),
    by_name);

// The terminal goes away while the program waits for an answer, and the
// program, ignoring SIGHUP, reads on: that read fails, and the failure to
// read is what it reports, though it cannot close the request line either.
class Hangup : public Needs<Need::native> {};

TEST_F(Hangup, WhileWaitingIsAReadFailure)
{
    Terminal terminal(Start::hangup_ignored);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.shows(count_request)) << terminal.screen();
    ASSERT_TRUE(terminal.reading());
    terminal.hang_up();
    EXPECT_EQ(terminal.finish(), 1);
    EXPECT_EQ(terminal.errors(), input_failed);
}

} // namespace
