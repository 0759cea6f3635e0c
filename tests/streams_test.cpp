// Standard streams of the less common kinds: writes that the system takes a
// few bytes at a time, calls that signals cut short, and an output that
// another program left non-blocking.
#include "child.h"
#include "needs.h"
#include "texts.h"
#include "builds.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

using namespace texts;
using namespace std::chrono_literals;

// Output far larger than a pipe holds (64 KiB on Linux) and than the
// program's own buffer.
const std::string long_input = repeated("x ", 20000) + "2 170 180\n";
std::string long_output()
{
    return count_request + repeated(not_natural, 20000) + height_requests(1, 2) + result_line(1);
}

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
    options.preload = SHORT_WRITES;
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
    options.preload = INTERRUPT;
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
class NonBlockingOutput : public Needs<Need::posix> {};

TEST_F(NonBlockingOutput, WaitsForTheReader)
{
    child::Options options;
    options.out = child::nonblocking_pipe();
    expect_to_wait_for_the_reader(options);
}

} // namespace
