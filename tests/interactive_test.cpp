// A dialogue driven the way a person at the keyboard drives it, each answer
// sent only once its request can be read, on pipes as they usually are and
// on pipes that another program left non-blocking; and the last requests
// handed out before the search.
#include "cases.h"
#include "child.h"
#include "converse.h"
#include "needs.h"
#include "texts.h"
#include "builds.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace {

using namespace texts;
using namespace std::chrono_literals;

// The streams of one run: pipes as they usually are, or left non-blocking by
// another program, where a read or a write finds nothing to do yet; Windows
// has no non-blocking descriptors to hand over.  And the line end that ends
// each answer.
struct RunStreams {
    const char *name;
    child::Stream in, out;
    bool posix_only;
    std::string end = "\n";
};

void PrintTo(const RunStreams &c, std::ostream *os) { *os << c.name; }

class InteractiveTest : public PosixWhereAsked<RunStreams> {};

// A program that is sent each answer only once it sleeps: in its read, or,
// on a non-blocking input, in its wait for one, so that the answer cannot
// be there before it looks.
struct Sleeper {
    child::Process &program;
    bool shows(const std::string &text) { return program.shows(text); }
    bool send(const std::string &keys) { return program.asleep() && program.send(keys); }
};

TEST_P(InteractiveTest, EveryRequestIsVisibleBeforeItsAnswer)
{
    child::Options options;
    options.in = GetParam().in;
    options.out = GetParam().out;
    child::Process program(shipped(), options);
    const std::string &end = GetParam().end;
    std::string shown = count_request;
    Sleeper sleeper{program};
    ASSERT_TRUE(converse(sleeper, shown,
                         on_pipes({{"abc" + end, not_natural},
                                   {"3" + end, height_request(1)},
                                   {"0" + end, not_natural},
                                   {end, ""},
                                   {"170" + end, height_request(2)},
                                   {"180" + end, height_request(3)},
                                   {"175" + end, result_line(3)}})));
    EXPECT_EQ(program.finish(), (child::Result{shown, "", 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveTest,
    testing::Values(RunStreams{"Pipes", {}, {}, false},
                    RunStreams{"NonBlockingInput", child::nonblocking_pipe(), child::Stream(), true},
                    RunStreams{"NonBlockingOutput", child::Stream(), child::nonblocking_pipe(), true},
                    RunStreams{"NonBlockingBoth", child::nonblocking_pipe(), child::nonblocking_pipe(), true},
                    // Answers ended by a carriage return alone, each the
                    // last byte the pipe holds, are taken at once: the
                    // program must not wait for a line feed that may never
                    // come.
                    RunStreams{"CarriageReturns", {}, {}, false, "\r"}),
    by_name);

// The last requests are on their way before the search starts: on the
// plain build, a line of 100,000 students takes long enough to search that
// they must have arrived well before the result line.
TEST(Search, LastRequestsArriveBeforeTheResult)
{
    const std::string plain = program_of("plain").empty() ? shipped() : program_of("plain");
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
