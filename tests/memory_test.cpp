// Memory that runs out, and counts and words far larger than the memory the
// program may use.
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
