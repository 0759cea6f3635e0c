// The program on a real terminal: each answer is typed only once its request
// is on the screen, and the whole screen is checked at the end, with the
// terminal's echo of what was typed and its CR LF line ends.
#include "cases.h"
#include "child.h"
#include "converse.h"
#include "needs.h"
#include "terminal.h"
#include "texts.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace texts;
using child::crlf;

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
