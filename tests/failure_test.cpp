// Runs that cannot end well: input that ends or fails before the dialogue is
// complete, output that cannot be written, memory that runs out, and words
// far larger than the memory the program may use.
#include "child.h"
#include "needs.h"
#include "temporary_file.h"
#include "texts.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace texts;

// Far below the sizes these tests push through, far above what the program
// itself needs.
constexpr unsigned long memory_limit = 64ul << 20;

struct EarlyEnd {
    const char *name;
    std::string input;
    std::string out;
};

const EarlyEnd early_ends[] = {
    {"EmptyInput", "", count_request + "\n"},
    {"OnlyWhitespace", " \n\t\r\n\n", count_request + "\n"},
    {"DuringTheCount", "abc -4", count_request + not_natural + not_natural},
    {"DuringAHeight", "2 170", count_request + height_requests(1, 2) + "\n"},
    {"RightAfterAnErrorMessage", "1 0\n", count_request + height_request(1) + not_natural},
};

// Names a case in test listings by its name rather than its bytes.
void PrintTo(const EarlyEnd &c, std::ostream *os) { *os << c.name; }

class EarlyEndTest : public testing::TestWithParam<EarlyEnd> {};

TEST_P(EarlyEndTest, ClosesTheLineAndReportsIt)
{
    EXPECT_EQ(child::run(shipped(), GetParam().input), child::expected(shipped(), GetParam().out, input_ended, 1));
}

INSTANTIATE_TEST_SUITE_P(EarlyEnds, EarlyEndTest, testing::ValuesIn(early_ends),
                         [](const testing::TestParamInfo<EarlyEnd> &info) { return info.param.name; });

// On Windows the byte 0x1A ends the input for good, though the file goes on
// past a whole buffer, so that a second read would find more words.
TEST(CtrlZ, EndsTheInputOnWindows)
{
    if (!child::for_windows(shipped()))
        GTEST_SKIP() << "0x1A ends the input only on Windows";
    std::string bytes = "2 5 \x1a";
    for (int k = 0; k < 35000; ++k)
        bytes += "7 ";
    const TemporaryFile input(bytes);
    child::Options options;
    options.in = child::file(input.path());
    EXPECT_EQ(child::run(shipped(), "", options),
              child::expected(shipped(), count_request + height_requests(1, 2) + "\n", input_ended, 1));
}

// Standard input that cannot be read at all: no descriptor, on every
// platform, or a directory, which only a POSIX program can be handed.
struct ReadFailure {
    const char *name;
    child::Stream in;
    bool posix_only;
};

void PrintTo(const ReadFailure &c, std::ostream *os) { *os << c.name; }

class ReadFailureTest : public testing::TestWithParam<ReadFailure> {};

TEST_P(ReadFailureTest, ClosesTheLineAndReportsIt)
{
    if (GetParam().posix_only && !missing(Need::posix).empty())
        GTEST_SKIP() << missing(Need::posix);
    child::Options options;
    options.in = GetParam().in;
    EXPECT_EQ(child::run(shipped(), "", options), child::expected(shipped(), count_request + "\n", input_failed, 1));
}

INSTANTIATE_TEST_SUITE_P(ReadFailures, ReadFailureTest,
                         testing::Values(ReadFailure{"InputIsClosed", child::closed(), false},
                                         ReadFailure{"InputIsADirectory", child::file("/"), true}),
                         [](const testing::TestParamInfo<ReadFailure> &info) { return info.param.name; });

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
    [](const testing::TestParamInfo<OutputFailure> &info) { return info.param.name; });

// Standard output whose close fails, as on file systems that report a
// failed write only then: the whole dialogue was written, and still the run
// fails rather than claim an answer that may be lost.
class FailingClose : public Needs<Need::own_process> {};

TEST_F(FailingClose, IsReported)
{
    child::Options options;
    options.environment = {std::string("LD_PRELOAD=") + FAILING_CLOSE};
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

class Memory : public Needs<Need::own_process> {};

// The address space that the program holds while it waits for its first
// word, measured on a run of its own.
unsigned long address_space_at_first_read()
{
    child::Process program(shipped());
    if (!program.await_output(count_request.size(), std::chrono::seconds(5)))
        return 0;
    const std::string status = read_file("/proc/" + std::to_string(program.pid()) + "/status");
    const std::size_t at = status.find("VmSize:");
    return at == std::string::npos ? 0 : std::strtoul(status.c_str() + at + 7, nullptr, 10) << 10;
}

// Under a limit of just the address space that the program holds when it
// starts to read, the list of heights can grow only within what the C
// library already holds: the run ends with the message and status 1, after
// the requests answered so far, never by a signal.  The loader may need a
// little more for a moment than it leaves mapped, so the limit is raised a
// page at a time while the program cannot even be loaded (status 127).
TEST_F(Memory, ShortFromTheStartIsReported)
{
    const unsigned long start = address_space_at_first_read();
    ASSERT_GT(start, 0u);
    constexpr int heights = 100000;
    std::string input = "2147483647\n";
    for (int k = 0; k < heights; ++k)
        input += "1\n";
    child::Result result;
    unsigned long limit = start;
    for (; limit < start + (256ul << 10); limit += 4096) {
        child::Options options;
        options.memory_limit = limit;
        result = child::run(shipped(), input, options);
        if (result.status != 127)
            break;
    }
    const std::string why = "under a limit of " + std::to_string(limit) + " bytes, " +
                            std::to_string(limit - start) + " past the address space at the first read";
    std::size_t requests = 0;
    for (std::size_t at = result.out.find(". magassagot"); at != std::string::npos;
         at = result.out.find(". magassagot", at + 1))
        ++requests;
    EXPECT_LT(requests, static_cast<std::size_t>(heights)) << why;
    EXPECT_EQ(result,
              child::expected(shipped(), count_request + height_requests(1, static_cast<std::int64_t>(requests)) + "\n",
                              out_of_memory, 1))
        << why;
}

// A count is only a claim: two billion students followed by three heights
// cost three heights, and the run ends as any early end does.
TEST_F(Memory, HugeCountCostsOnlyTheHeightsGiven)
{
    child::Options options;
    options.memory_limit = memory_limit;
    EXPECT_EQ(child::run(shipped(), "2147483647 170 180 175\n", options),
              child::expected(shipped(), count_request + height_requests(1, 4) + "\n", input_ended, 1));
}

TEST_F(Memory, RunningOutIsReported)
{
    child::Options options;
    options.memory_limit = memory_limit;
    options.out = child::file("/dev/null");
    options.timeout = std::chrono::seconds(120);
    std::string heights;
    for (int k = 0; k < 1 << 19; ++k)
        heights += "1\n";
    int piece = 0; // the count, then 64 pieces of half a million heights
    const child::Result result = child::run_fed(
        shipped(),
        [&]() -> std::string {
            ++piece;
            if (piece == 1)
                return "2147483647\n";
            return piece <= 65 ? heights : "";
        },
        options);
    EXPECT_EQ(result, child::expected(shipped(), "", out_of_memory, 1));
}

// Words of 150 MiB each, read under a 64 MiB limit: a number behind a long
// run of zeros, and a number followed by a long tail of letters.
TEST_F(Memory, HugeWordsNeedNoMemory)
{
    child::Options options;
    options.memory_limit = memory_limit;
    options.timeout = std::chrono::seconds(120);
    const std::string zeros(1 << 20, '0');
    const std::string letters(1 << 20, 'x');
    int piece = 0;
    const child::Result result = child::run_fed(
        shipped(),
        [&]() -> std::string {
            ++piece;
            if (piece <= 150)
                return zeros;
            if (piece == 151)
                return "2 7";
            if (piece <= 301)
                return letters;
            return piece == 302 ? " 8\n" : "";
        },
        options);
    EXPECT_EQ(result, child::expected(shipped(), count_request + height_requests(1, 2) + result_line(1), "", 0));
}

} // namespace
