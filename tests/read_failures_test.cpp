// Standard input that cannot be read: the open request line is closed, and
// the failure is reported with status 1.
#include "cases.h"
#include "child.h"
#include "needs.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;

// Standard input that cannot be read at all: no descriptor, on every
// platform, or a directory, which only a POSIX program can be handed.
struct ReadFailure {
    const char *name;
    child::Stream in;
    bool posix_only;
};

void PrintTo(const ReadFailure &c, std::ostream *os) { *os << c.name; }

class ReadFailureTest : public PosixWhereAsked<ReadFailure> {};

TEST_P(ReadFailureTest, ClosesTheLineAndReportsIt)
{
    child::Options options;
    options.in = GetParam().in;
    EXPECT_EQ(child::run(shipped(), "", options), child::expected(shipped(), count_request + "\n", input_failed, 1));
}

INSTANTIATE_TEST_SUITE_P(ReadFailures, ReadFailureTest,
                         testing::Values(ReadFailure{"InputIsClosed", child::closed(), false},
                                         ReadFailure{"InputIsADirectory", child::file("/"), true}),
                         by_name);

} // namespace
