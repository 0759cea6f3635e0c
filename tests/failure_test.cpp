// Runs that cannot end well: input that ends or fails before the dialogue is
// complete, output that cannot be written, memory that runs out, and words
// far larger than the memory the program may use.
#include "child.h"
#include "texts.h"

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

// A short dialogue fails at its first flush; a long one when its buffer first
// fills.  Either way the failure is said once and nothing more is tried.
TEST(WriteFailure, FullDiskIsReportedOnce)
{
    std::string rejected;
    for (int k = 0; k < 100000; ++k)
        rejected += "x ";
    for (const std::string &input : {std::string("3 170 180 175\n"), rejected + "1 5\n"}) {
        child::Options options;
        options.stdout_path = "/dev/full";
        const child::Result result = child::run(DIAKSOR, input, options);
        EXPECT_EQ(result.err, output_failed);
        EXPECT_EQ(result.status, 1);
    }
}

// The flush of the result line is checked too: with room for the requests
// alone, the run fails rather than claim an answer nobody can read.
TEST(WriteFailure, ResultLineThatDoesNotFit)
{
    const std::string requests = count_request + height_requests(1, 3);
    char path[] = "/tmp/diaksor-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    child::Options options;
    options.stdout_path = path;
    options.file_size_limit = requests.size();
    const child::Result result = child::run(DIAKSOR, "3 170 180 175\n", options);
    std::ifstream file(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    unlink(path);
    EXPECT_EQ(written, requests);
    EXPECT_EQ(result.err, output_failed);
    EXPECT_EQ(result.status, 1);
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
