// The program on a real terminal: each answer is typed only once its request
// is on the screen, and the whole screen is checked at the end, with the
// terminal's echo of what was typed and its CR LF line ends.
#include "child.h"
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
            execl(DIAKSOR, DIAKSOR, static_cast<char *>(nullptr));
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
    // Types keys on the keyboard.
    void type(const std::string &keys)
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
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

using Steps = std::vector<std::pair<std::string, std::string>>;

// Types each answer once the screen shows all that should be there so far,
// and adds its echo and the program's reply to what should be there next.
bool converse(Terminal &terminal, std::string &screen, const Steps &steps)
{
    for (const auto &[keys, reply] : steps) {
        terminal.type(keys);
        screen += crlf(keys + reply);
        if (!terminal.shows(screen)) {
            ADD_FAILURE() << "after typing " << keys << "the screen shows " << terminal.screen();
            return false;
        }
    }
    return true;
}

// The terminal tests start the program themselves, as a native process.
class TerminalTest : public Needs<Need::own_process> {};

TEST_F(TerminalTest, WholeDialogueOnScreen)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    std::string screen = count_request;
    ASSERT_TRUE(terminal.shows(screen)) << terminal.screen();
    ASSERT_TRUE(converse(terminal, screen,
                         {{"abc\n", not_natural}, {"3\n", height_request(1)}, {"0\n", not_natural},
                          {"170\n", height_request(2)}, {"180 \n", height_request(3)}, {"175\n", result_line(3)}}));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.screen(), screen);
}

// A terminal left non-blocking by another program: the typed answers are
// waited for and read, as on any terminal.
TEST_F(TerminalTest, NonBlockingTerminalWaitsForTheAnswers)
{
    Terminal terminal(Start::nonblocking);
    ASSERT_TRUE(terminal.started());
    std::string screen = count_request;
    ASSERT_TRUE(terminal.shows(screen)) << terminal.screen();
    ASSERT_TRUE(converse(terminal, screen, {{"2\n", height_request(1)}, {"170\n", height_request(2)}, {"180\n", result_line(1)}}));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.screen(), screen);
}

TEST_F(TerminalTest, EndOfFileKeyEndsTheDialogue)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    std::string screen = count_request;
    ASSERT_TRUE(terminal.shows(screen)) << terminal.screen();
    ASSERT_TRUE(converse(terminal, screen, {{"2\n", height_request(1)}, {"170\n", height_request(2)}}));
    terminal.type("\x04"); // Ctrl-D, the usual end-of-file key
    EXPECT_EQ(terminal.finish(), 1);
    EXPECT_EQ(terminal.screen(), screen + crlf("\n" + input_ended));
}

// A word ended by Ctrl-D rather than a line end is sent at the first Ctrl-D;
// the second one is the end of the input, and the input stays ended: the
// program must not wait for a third.
TEST_F(TerminalTest, EndOfFileKeyAfterAWordEndsTheDialogue)
{
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    std::string screen = count_request;
    ASSERT_TRUE(terminal.shows(screen)) << terminal.screen();
    ASSERT_TRUE(converse(terminal, screen, {{"2\n", height_request(1)}, {"170", ""}}));
    terminal.type("\x04");
    ASSERT_TRUE(terminal.shows(screen)) << terminal.screen();
    terminal.type("\x04");
    EXPECT_EQ(terminal.finish(), 1);
    EXPECT_EQ(terminal.screen(), screen + height_request(2) + crlf("\n" + input_ended));
}

// The terminal goes away while the program waits for an answer, and the
// program, ignoring SIGHUP, reads on: that read fails, and the failure to
// read is what it reports, though it cannot close the request line either.
TEST_F(TerminalTest, HangupWhileWaitingIsAReadFailure)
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
