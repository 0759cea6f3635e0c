// Standard streams of the less common kinds: descriptors that another
// program left non-blocking, writes that the system takes a few bytes at a
// time, calls that signals cut short, an input file whose rest must stay for
// whoever reads it next, and a search long enough to show whether the last
// requests went out before it.
#include "child.h"
#include "needs.h"
#include "temporary_file.h"
#include "texts.h"
#include "variants.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace texts;
using namespace std::chrono_literals;

std::string repeated(const std::string &text, int count)
{
    std::string all;
    for (int k = 0; k < count; ++k)
        all += text;
    return all;
}

// Output far larger than a pipe holds (64 KiB on Linux) and than the
// program's own buffer.
const std::string long_input = repeated("x ", 20000) + "2 170 180\n";
std::string long_output()
{
    return count_request + repeated(not_natural, 20000) + height_requests(1, 2) + result_line(1);
}

class Streams : public Needs<Need::posix> {};

// Sends the long input while nobody reads the output, so that the pipe
// fills, then reads it all: the output arrives whole.
void expect_to_wait_for_the_reader(const child::Options &options)
{
    child::Process program(shipped(), options);
    ASSERT_TRUE(program.send(long_input));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(program.finish(), child::expected(shipped(), long_output(), "", 0))
        << "non-blocking: " << options.out.nonblocking;
}
class ShortWrites : public Needs<Need::own_process> {};

// Every write takes three bytes at most: the output, and the message on
// standard error, still arrive whole, each byte once.
TEST_F(ShortWrites, LoseAndRepeatNothing)
{
    child::Options options;
    options.environment = {std::string("LD_PRELOAD=") + SHORT_WRITES};
    EXPECT_EQ(child::run(shipped(), long_input, options), child::expected(shipped(), long_output(), "", 0));
    EXPECT_EQ(child::run(shipped(), "2 170", options),
              child::expected(shipped(), count_request + height_requests(1, 2) + "\n", input_ended, 1));
}

// A signal every millisecond, handled without SA_RESTART, cuts short the
// program's reads, writes and waits: while its input arrives in pieces with
// pauses, while nobody reads its output for a while, and with a
// non-blocking output, where it waits in poll.  The dialogue stays whole.
class Interrupted : public Needs<Need::own_process> {};

TEST_F(Interrupted, ReadsWritesAndWaitsGoOn)
{
    child::Options options;
    options.environment = {std::string("LD_PRELOAD=") + INTERRUPT};
    std::size_t sent = 0;
    const child::Result fed = child::run_fed(
        shipped(),
        [&] {
            std::this_thread::sleep_for(3ms);
            const std::string piece = long_input.substr(sent, 4000);
            sent += piece.size();
            return piece;
        },
        options);
    EXPECT_EQ(fed, child::expected(shipped(), long_output(), "", 0));

    for (const bool nonblocking : {false, true}) {
        if (nonblocking)
            options.out = child::nonblocking_pipe();
        expect_to_wait_for_the_reader(options);
    }
}

// A non-blocking standard output whose reader starts late: the program
// waits for room, as it would on a blocking one.
TEST_F(Streams, NonBlockingOutputWaitsForTheReader)
{
    child::Options options;
    options.out = child::nonblocking_pipe();
    expect_to_wait_for_the_reader(options);
}

// What a seekable standard input holds after the last height stays there:
// the next program to read it starts right after the separator that ended
// that height.
struct Rest {
    const char *name;
    std::string input;
    std::string out;  // what the program writes
    std::string rest; // what the next reader gets
};

void PrintTo(const Rest &c, std::ostream *os) { *os << c.name; }

class RestTest : public testing::TestWithParam<Rest> {};

TEST_P(RestTest, StaysForTheNextReader)
{
    const TemporaryFile input(GetParam().input);
    // { diaksor; cat; } < file, with the program behind its launcher
    child::Options options;
    options.in = child::file(input.path());
    options.native = true;
    options.args = {"-c", "\"$@\"; cat", "sh"};
    for (const std::string &word : child::launcher())
        options.args.push_back(word);
    options.args.push_back(shipped());
    EXPECT_EQ(child::run("/bin/sh", "", options),
              (child::Result{child::as_written(shipped(), GetParam().out) + GetParam().rest, "", 0}));
}

const std::string two_heights = count_request + height_requests(1, 2) + result_line(2);

INSTANTIATE_TEST_SUITE_P(
    SeekableInput, RestTest,
    testing::Values(
        Rest{"NextLine", "2 170 160\nnext line\n", two_heights, "next line\n"},
        Rest{"RestOfTheLine", "2\n170\n160  and the rest\n", two_heights, " and the rest\n"},
        Rest{"AfterRejectedWords", "2 x 170 0 160\t7 8\n",
             count_request + height_request(1) + not_natural + height_request(2) + not_natural + result_line(2),
             "7 8\n"},
        Rest{"NothingLeft", "2 170 160\n", two_heights, ""},
        Rest{"EndRightAfterTheLastWord", "2 170 160", two_heights, ""},
        Rest{"FarBehindTheFirstRead", repeated("x ", 40000) + "2 170 160\nlast\n",
             count_request + repeated(not_natural, 40000) + height_requests(1, 2) + result_line(2), "last\n"},
        Rest{"OneByteLeft", "1 5 x", count_request + height_request(1) + result_line(1), "x"},
        // Where 0x1A ends the input, on Windows, the rest from it on stays.
        Rest{"CtrlZAndAfterIt", "1 5 \x1arest", count_request + height_request(1) + result_line(1), "\x1arest"},
        Rest{"RestGoesOnPastTheFirstRead", "1 5\n" + repeated("y\n", 100000),
             count_request + height_request(1) + result_line(1), repeated("y\n", 100000)}),
    [](const testing::TestParamInfo<Rest> &info) { return info.param.name; });

// The last requests are on their way before the search starts: on the
// plain build, a line of 100,000 students takes long enough to search that
// they must have arrived well before the result line.
TEST(Search, LastRequestsArriveBeforeTheResult)
{
    std::string plain = shipped();
    for (const std::string &program : variants())
        if (program.find("plain") != std::string::npos)
            plain = program;
    constexpr int n = 100000;
    std::string input = std::to_string(n) + "\n";
    for (int k = n; k > 0; --k)
        input += std::to_string(k) + "\n";
    const std::string requests = count_request + height_requests(1, n);
    const std::size_t written = child::as_written(plain, requests).size();

    child::Options options;
    options.timeout = 120s;
    child::Process program(plain, options);
    ASSERT_TRUE(program.send(input));
    ASSERT_TRUE(program.await_output(written, 60s));
    EXPECT_EQ(program.out().size(), written) << "the result came with the last requests";
    EXPECT_EQ(program.finish(), child::expected(plain, requests + result_line(n), "", 0));
}

} // namespace
