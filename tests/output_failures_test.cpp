// Standard output that cannot be written or closed: the failure is said
// once, on standard error, and the run ends with status 1.
#include "cases.h"
#include "child.h"
#include "needs.h"
#include "temporary_file.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;

// Standard output that cannot be written: the failure is said once, and
// nothing more is tried.  A reader that has gone ends the program by SIGPIPE,
// as usual, unless SIGPIPE is ignored.
struct OutputFailure {
    const char *name;
    child::Stream out;
    bool ignore_sigpipe;
    std::string input;
    std::string err;
    int status;
};

void PrintTo(const OutputFailure &c, std::ostream *os) { *os << c.name; }

// Enough rejected words that the output buffer fills long before the end.
std::string many_rejected_words()
{
    std::string rejected;
    for (int k = 0; k < 100000; ++k)
        rejected += "x ";
    return rejected + "1 5\n";
}

const std::string short_dialogue = "3 170 180 175\n";
constexpr int killed_by_sigpipe = 128 + 13;
constexpr bool sigpipe_ignored = true, sigpipe_default = false;

class OutputFailureTest : public Needs<Need::posix, testing::TestWithParam<OutputFailure>> {};

TEST_P(OutputFailureTest, IsReportedOnce)
{
    child::Options options;
    options.out = GetParam().out;
    options.ignore_sigpipe = GetParam().ignore_sigpipe;
    EXPECT_EQ(child::run(shipped(), GetParam().input, options),
              child::expected(shipped(), "", GetParam().err, GetParam().status));
}

INSTANTIATE_TEST_SUITE_P(
    OutputFailures, OutputFailureTest,
    testing::Values(
        OutputFailure{"DiskFull", child::file("/dev/full"), sigpipe_default, short_dialogue, output_failed, 1},
        OutputFailure{"DiskFullWhenTheBufferFills", child::file("/dev/full"), sigpipe_default,
                      many_rejected_words(), output_failed, 1},
        OutputFailure{"OutputClosed", child::closed(), sigpipe_default, short_dialogue, output_failed, 1},
        OutputFailure{"ReaderGoneWithSigpipeIgnored", child::reader_gone(), sigpipe_ignored, short_dialogue,
                      output_failed, 1},
        OutputFailure{"ReaderGone", child::reader_gone(), sigpipe_default, short_dialogue, "",
                      killed_by_sigpipe}),
    by_name);

// Standard output whose close fails, as on file systems that report a
// failed write only then: the whole dialogue was written, and still the run
// fails rather than claim an answer that may be lost.
class FailingClose : public Needs<Need::own_process> {};

TEST_F(FailingClose, IsReported)
{
    child::Options options;
    options.preload = FAILING_CLOSE;
    EXPECT_EQ(child::run(shipped(), "1 5\n", options),
              child::expected(shipped(), count_request + height_request(1) + result_line(1), output_failed, 1));
}

// Two failures in one run: the message names the first.  A request is
// handed out before the read that finds the input's end, so output that
// cannot be written at all fails first; output that fails only at the line
// end that closes the open request comes after the end of the input.
class Causes : public Needs<Need::posix> {};

TEST_F(Causes, OutputFailsBeforeTheInputEnds)
{
    const TemporaryFile input("2 170");
    child::Options options;
    options.in = child::file(input.path());
    options.out = child::file("/dev/full");
    EXPECT_EQ(child::run(shipped(), "", options), child::expected(shipped(), "", output_failed, 1));
}

TEST_F(Causes, InputEndsBeforeTheOutputFails)
{
    const std::string requests = count_request + height_requests(1, 2);
    const TemporaryFile input("2 170"), output;
    child::Options options;
    options.in = child::file(input.path());
    options.out = child::file(output.path());
    options.file_size_limit = requests.size();
    EXPECT_EQ(child::run(shipped(), "", options), child::expected(shipped(), "", input_ended, 1));
    EXPECT_EQ(output.contents(), requests);
}

// Output into a file that may grow only so far: the result line's write
// fails whole, or after a part of it.  The file then holds exactly as much of
// the dialogue as fitted, no byte twice, and the run fails rather than claim
// an answer nobody can read.
class FileSizeLimitTest : public Needs<Need::posix, testing::TestWithParam<std::size_t>> {};

TEST_P(FileSizeLimitTest, KeepsWhatFittedAndFails)
{
    const std::string requests = count_request + height_requests(1, 3);
    const std::string whole = requests + result_line(3);
    const TemporaryFile output;
    child::Options options;
    options.out = child::file(output.path());
    options.file_size_limit = requests.size() + GetParam();
    EXPECT_EQ(child::run(shipped(), short_dialogue, options), child::expected(shipped(), "", output_failed, 1));
    EXPECT_EQ(output.contents(), whole.substr(0, options.file_size_limit));
}

INSTANTIATE_TEST_SUITE_P(ResultLine, FileSizeLimitTest, testing::Values(0, 5),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                             return info.param == 0 ? std::string("NothingFits") : "PartFits";
                         });
} // namespace
