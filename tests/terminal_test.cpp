// The program on a real terminal: each answer is typed only once its request
// is on the screen, and the whole screen is checked at the end, with the
// terminal's echo of what was typed and its CR LF line ends.
#include "child.h"
#include "texts.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace texts;
using Clock = std::chrono::steady_clock;

// A line end as the terminal shows it.
std::string crlf(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return text;
}

class Terminal {
public:
    Terminal()
    {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            execl(DIAKSOR, DIAKSOR, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Terminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Waits until as much as text has reached the screen; true when the
    // screen then holds exactly text.
    bool shows(const std::string &text)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (screen_.size() < text.size() && Clock::now() < deadline)
            if (!read_some(deadline))
                break;
        return screen_ == text;
    }
    // Types keys on the keyboard.
    void type(const std::string &keys)
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Reads the rest of the screen until the program has gone, and its status.
    int finish()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (read_some(deadline))
            ;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return child::exit_status(status);
    }
    const std::string &screen() const { return screen_; }

private:
    bool read_some(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{master_, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false; // the program has gone: reading the master fails
        screen_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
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

TEST(Terminal, WholeDialogueOnScreen)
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

TEST(Terminal, EndOfFileKeyEndsTheDialogue)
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

} // namespace
