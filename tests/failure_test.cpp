// Runs that cannot end well: input that ends or fails before the dialogue is
// complete, output that cannot be written, memory that runs out, and words
// far larger than the memory the program may use.
#include "child.h"
#include "reference.h"
#include "texts.h"
#include "variants.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

using namespace texts;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_limited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_space_limited = false;
#else
constexpr bool address_space_limited = true;
#endif
#else
constexpr bool address_space_limited = true;
#endif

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
    const child::Result result = child::run(DIAKSOR, GetParam().input);
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, input_ended);
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(EarlyEnds, EarlyEndTest, testing::ValuesIn(early_ends),
                         [](const testing::TestParamInfo<EarlyEnd> &info) { return info.param.name; });

// Standard input that cannot be read at all: a directory, or no descriptor.
struct ReadFailure {
    const char *name;
    child::Options options;
};

ReadFailure read_failure(const char *name, const std::string &stdin_path, bool stdin_closed)
{
    ReadFailure failure{name, {}};
    failure.options.stdin_path = stdin_path;
    failure.options.stdin_closed = stdin_closed;
    return failure;
}

void PrintTo(const ReadFailure &c, std::ostream *os) { *os << c.name; }

class ReadFailureTest : public testing::TestWithParam<ReadFailure> {};

TEST_P(ReadFailureTest, ClosesTheLineAndReportsIt)
{
    const child::Result result = child::run(DIAKSOR, "", GetParam().options);
    EXPECT_EQ(result.out, count_request + "\n");
    EXPECT_EQ(result.err, input_failed);
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(ReadFailures, ReadFailureTest,
                         testing::Values(read_failure("InputIsADirectory", "/", false),
                                         read_failure("InputIsClosed", "", true)),
                         [](const testing::TestParamInfo<ReadFailure> &info) { return info.param.name; });

// Standard output that cannot be written: the failure is said once, and
// nothing more is tried.  A reader that has gone ends the program by SIGPIPE,
// as usual, unless SIGPIPE is ignored.
struct OutputFailure {
    const char *name;
    child::Options options;
    std::string input;
    std::string err;
    int status;
};

OutputFailure output_failure(const char *name, const std::string &stdout_path, bool stdout_closed,
                             bool reader_gone, bool ignore_sigpipe, const std::string &input,
                             const std::string &err, int status)
{
    OutputFailure failure{name, {}, input, err, status};
    failure.options.stdout_path = stdout_path;
    failure.options.stdout_closed = stdout_closed;
    failure.options.reader_gone = reader_gone;
    failure.options.ignore_sigpipe = ignore_sigpipe;
    return failure;
}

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

class OutputFailureTest : public testing::TestWithParam<OutputFailure> {};

TEST_P(OutputFailureTest, IsReportedOnce)
{
    const child::Result result = child::run(DIAKSOR, GetParam().input, GetParam().options);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    OutputFailures, OutputFailureTest,
    testing::Values(
        output_failure("DiskFull", "/dev/full", false, false, false, short_dialogue, output_failed, 1),
        output_failure("DiskFullWhenTheBufferFills", "/dev/full", false, false, false, many_rejected_words(),
                       output_failed, 1),
        output_failure("OutputClosed", "", true, false, false, short_dialogue, output_failed, 1),
        output_failure("ReaderGoneWithSigpipeIgnored", "", false, true, true, short_dialogue, output_failed, 1),
        output_failure("ReaderGone", "", false, true, false, short_dialogue, "", killed_by_sigpipe)),
    [](const testing::TestParamInfo<OutputFailure> &info) { return info.param.name; });

// Output into a file that may grow only so far: the result line's write
// fails whole, or after a part of it.  The file then holds exactly as much of
// the dialogue as fitted, no byte twice, and the run fails rather than claim
// an answer nobody can read.
class FileSizeLimitTest : public testing::TestWithParam<std::size_t> {};

TEST_P(FileSizeLimitTest, KeepsWhatFittedAndFails)
{
    const std::string requests = count_request + height_requests(1, 3);
    const std::string whole = requests + result_line(3);
    char path[] = "/tmp/diaksor-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    child::Options options;
    options.stdout_path = path;
    options.file_size_limit = requests.size() + GetParam();
    const child::Result result = child::run(DIAKSOR, short_dialogue, options);
    std::ifstream file(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    unlink(path);
    EXPECT_EQ(written, whole.substr(0, options.file_size_limit));
    EXPECT_EQ(result.err, output_failed);
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(ResultLine, FileSizeLimitTest, testing::Values(0, 5),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                             return info.param == 0 ? std::string("NothingFits") : "PartFits";
                         });

// From a limit too low for the program to be loaded at all to one it runs
// well under: wherever its memory runs out, the run ends with the message
// and status 1 (the loader's own failure is 127), never by a signal.
TEST(Memory, ShortFromTheStartIsReported)
{
    if (!address_space_limited)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit";
    const std::string input = "2 5 6\n";
    const std::string whole = count_request + height_requests(1, 2) + result_line(1);
    int reported = 0, finished = 0;
    for (unsigned long kib = 2048; kib <= 12288; kib += 16) {
        child::Options options;
        options.memory_limit = kib << 10;
        const child::Result result = child::run(DIAKSOR, input, options);
        if (result.status == 0) {
            EXPECT_EQ(result.out, whole) << kib << " KiB";
            ++finished;
        } else if (result.status == 1) {
            EXPECT_EQ(result.err, out_of_memory) << kib << " KiB";
            ASSERT_FALSE(result.out.empty()) << kib << " KiB";
            EXPECT_EQ(result.out.back(), '\n') << kib << " KiB";
            EXPECT_EQ(whole.compare(0, result.out.size() - 1, result.out, 0, result.out.size() - 1), 0)
                << kib << " KiB: " << result.out;
            ++reported;
        } else {
            EXPECT_EQ(result.status, 127) << kib << " KiB: " << result.err;
            EXPECT_EQ(result.out, "") << kib << " KiB";
        }
    }
    EXPECT_GT(reported, 0);
    EXPECT_GT(finished, 0);
}

// A count is only a claim: two billion students followed by three heights
// cost three heights, and the run ends as any early end does.
TEST(Memory, HugeCountCostsOnlyTheHeightsGiven)
{
    if (!address_space_limited)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit";
    child::Options options;
    options.memory_limit = memory_limit;
    const child::Result result = child::run(DIAKSOR, "2147483647 170 180 175\n", options);
    EXPECT_EQ(result.out, count_request + height_requests(1, 4) + "\n");
    EXPECT_EQ(result.err, input_ended);
    EXPECT_EQ(result.status, 1);
}

TEST(Memory, RunningOutIsReported)
{
    if (!address_space_limited)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit";
    child::Options options;
    options.memory_limit = memory_limit;
    options.stdout_path = "/dev/null";
    options.timeout = std::chrono::seconds(120);
    std::string heights;
    for (int k = 0; k < 1 << 19; ++k)
        heights += "1\n";
    int piece = 0; // the count, then 64 pieces of half a million heights
    const child::Result result = child::run_fed(
        DIAKSOR,
        [&]() -> std::string {
            ++piece;
            if (piece == 1)
                return "2147483647\n";
            return piece <= 65 ? heights : "";
        },
        options);
    EXPECT_EQ(result.err, out_of_memory);
    EXPECT_EQ(result.status, 1);
}

// The copy of the line in narrow lanes is only for speed: without memory for
// it, one-byte and two-byte line-ups are counted in the heights as they are,
// on every build, with the same answer and no message.
TEST(Memory, NoneForTheNarrowCopy)
{
    if (!address_space_limited)
        GTEST_SKIP() << "a sanitizer's runtime must be loaded first";
    child::Options options;
    options.environment = {std::string("LD_PRELOAD=") + REFUSE_POSIX_MEMALIGN};
    for (const std::int32_t scale : {1, 100}) { // spreads of 5 and 500
        std::vector<std::int32_t> heights;
        std::string input = "300";
        for (std::int32_t k = 0; k < 300; ++k) {
            heights.push_back(scale * (1 + (k * 7) % 6));
            input += " " + std::to_string(heights.back());
        }
        const std::string expected = count_request + height_requests(1, 300) +
                                     result_line(static_cast<std::int64_t>(reference_answer(heights)));
        for (const std::string &program : variants()) {
            const child::Result result = child::run(program, input + "\n", options);
            EXPECT_TRUE(result.out == expected) << program << " spread " << 5 * scale;
            EXPECT_EQ(result.err, "") << program;
            EXPECT_EQ(result.status, 0) << program;
        }
    }
}

// Words of 150 MiB each, read under a 64 MiB limit: a number behind a long
// run of zeros, and a number followed by a long tail of letters.
TEST(Memory, HugeWordsNeedNoMemory)
{
    if (!address_space_limited)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit";
    child::Options options;
    options.memory_limit = memory_limit;
    options.timeout = std::chrono::seconds(120);
    const std::string zeros(1 << 20, '0');
    const std::string letters(1 << 20, 'x');
    int piece = 0;
    const child::Result result = child::run_fed(
        DIAKSOR,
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
    EXPECT_EQ(result.out, count_request + height_requests(1, 2) + result_line(1));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

} // namespace
