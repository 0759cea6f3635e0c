// A dialogue driven the way a person at the keyboard drives it, each answer
// sent only once its request can be read, on pipes as they usually are and
// on pipes that another program left non-blocking.
#include "cases.h"
#include "child.h"
#include "converse.h"
#include "needs.h"
#include "texts.h"

#include "random.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace {

using namespace texts;
using namespace std::chrono_literals;

// The streams of one run: pipes as they usually are, or left non-blocking by
// another program, where a read or a write finds nothing to do yet; Windows
// has no non-blocking descriptors to hand over.
struct RunStreams {
    const char *name;
    child::Stream in, out;
    bool posix_only;
};

void PrintTo(const RunStreams &c, std::ostream *os) { *os << c.name; }

class InteractiveTest : public PosixWhereAsked<RunStreams> {};

TEST_P(InteractiveTest, EveryRequestIsVisibleBeforeItsAnswer)
{
    child::Options options;
    options.in = GetParam().in;
    options.out = GetParam().out;
    child::Process program(shipped(), options);
    std::string shown = count_request;
    ASSERT_TRUE(converse(program, shown,
                         on_pipes({{"abc\n", not_natural},
                                   {"3\n", height_request(1)},
                                   {"0\n", not_natural},
                                   {"\n", ""},
                                   {"170\n", height_request(2)},
                                   {"180\n", height_request(3)},
                                   {"175\n", result_line(3)}})));
    EXPECT_EQ(program.finish(), (child::Result{shown, "", 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveTest,
    testing::Values(RunStreams{"Pipes", {}, {}, false},
                    RunStreams{"NonBlockingInput", child::nonblocking_pipe(), child::Stream(), true},
                    RunStreams{"NonBlockingOutput", child::Stream(), child::nonblocking_pipe(), true},
                    RunStreams{"NonBlockingBoth", child::nonblocking_pipe(), child::nonblocking_pipe(), true}),
    by_name);

} // namespace
