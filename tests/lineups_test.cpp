// Long line-ups, answered by the shipped and the plain build of the program
// and by the plainest count here: lengths that leave every possible tail
// after the vector loops, many ties, the extreme heights 1 and 2147483647,
// every spread at which the scan changes the width of its lanes, and long
// counts in lanes of each width.  The kernels themselves, at the lengths
// where their lanes would overflow, are checked by kernels_test.cpp.
#include "child.h"
#include "lane_edges.h"
#include "random.h"
#include "reference.h"
#include "texts.h"
#include "builds.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct LineUp {
    std::string name;
    std::vector<std::int32_t> heights;
    std::size_t answer = 0; // the student to name, counted from 1; 0: count it here
};

std::vector<LineUp> line_ups()
{
    Random random(2026);
    const std::vector<std::int32_t> ties{1, 2, 3, 4};
    const std::vector<std::int32_t> extremes{1, 2, 2147483646, 2147483647};
    std::vector<std::int32_t> wide;
    for (int k = 0; k < 64; ++k)
        wide.push_back(static_cast<std::int32_t>(1 + random.below(2147483647u)));

    std::vector<LineUp> all;
    for (std::size_t n = 1; n <= 130; ++n)
        all.push_back({"ties n=" + std::to_string(n), random.heights(n, ties)});
    for (std::size_t base : {256, 512, 1024, 2048, 4096})
        for (std::size_t n : {base - 1, base, base + 1})
            all.push_back({"extremes n=" + std::to_string(n), random.heights(n, extremes)});
    for (int k = 0; k < 100; ++k) {
        const std::size_t n = 1 + random.below(3000);
        all.push_back({"wide n=" + std::to_string(n), random.heights(n, wide)});
    }
    // The last student's count ties with the greatest count before it, or
    // beats it by exactly one, so a miscount of one flips the answer.  The
    // line is cut after the last student whose count is the greatest; in
    // half of the line-ups one of the tallest before it follows, whose count
    // is 0; and the last student is as tall as the one the line was cut at.
    for (int k = 0; k < 150; ++k) {
        std::vector<std::int32_t> heights;
        std::size_t most = 0, cut = 0;
        while (most == 0) {
            const std::size_t n = 2 + random.below(2500);
            heights = random.heights(n - 1, random.below(2) ? ties : extremes);
            for (std::size_t i = 1; i < heights.size(); ++i) {
                const std::size_t count = taller_in_front(heights, i);
                if (count >= most && count > 0) {
                    most = count;
                    cut = i;
                }
            }
        }
        heights.resize(cut + 1);
        const bool beats = random.below(2) != 0;
        if (beats)
            heights.push_back(*std::max_element(heights.begin(), heights.end()));
        heights.push_back(heights[cut]);
        all.push_back({std::string("last ") + (beats ? "beats" : "ties") + " n=" + std::to_string(heights.size()),
                       heights});
    }
    // Heights from low to low + spread, both ends included, at the spreads
    // on either side of each change of lane width.
    for (const std::int64_t spread : lane_edges)
        for (const std::int32_t low : {1, 1000})
            if (low + spread <= 2147483647) {
                std::vector<std::int32_t> heights;
                for (std::size_t k = 0; k < 2000; ++k)
                    heights.push_back(static_cast<std::int32_t>(
                        low + (k < 2 ? k * spread : random.below(static_cast<std::uint32_t>(spread + 1)))));
                std::swap(heights[1], heights[1 + random.below(1999)]);
                all.push_back({"spread " + std::to_string(spread) + " from " + std::to_string(low), heights});
            }
    // A student of height 1 behind 30,000 taller ones, and a student of
    // height 2 behind 39,999 taller ones: the second wins, unless a lane
    // that counted past its range wrapped round.
    for (const std::int32_t tall : {3, 300, 70000}) {
        std::vector<std::int32_t> heights(30000, tall);
        heights.push_back(1);
        heights.insert(heights.end(), 9999, tall);
        heights.push_back(2);
        all.push_back({"long count of taller than " + std::to_string(tall), heights, 40001});
    }
    // At each spread where the lanes change width, the tallest student late
    // in the line: the last student's count beats an earlier tie only if the
    // tallest counts as taller, which a lane too narrow for the spread, with
    // the tallest wrapped round onto the shortest, gets wrong.
    for (const std::int32_t spread : {255, 256, 65535, 65536}) {
        std::vector<std::int32_t> heights{1};
        heights.insert(heights.end(), 100, 3);
        heights.insert(heights.end(), {2, 1 + spread, 2});
        all.push_back({"tallest late at spread " + std::to_string(spread), heights, 104});
    }
    // The greatest count first, then a long flat tail whose counts tie with
    // it: one too many anywhere in the tail changes the answer.
    for (const auto &[first, tail] : {std::pair{2, 101}, std::pair{3, 2999}}) {
        std::vector<std::int32_t> heights(static_cast<std::size_t>(tail) + 1, 1);
        heights[0] = first;
        all.push_back({std::to_string(first) + " then " + std::to_string(tail) + " of 1", heights, 2});
    }
    return all;
}

class ScanTest : public testing::TestWithParam<std::string> {};

TEST_P(ScanTest, AgreesWithAPlainCount)
{
    const std::string program = program_of(GetParam());
    if (program.empty())
        GTEST_SKIP() << "no " << GetParam() << " build is under test";
    int failures = 0;
    for (const LineUp &line_up : line_ups()) {
        std::string input = std::to_string(line_up.heights.size()) + "\n";
        for (std::int32_t h : line_up.heights)
            input += std::to_string(h) + "\n";
        const child::Result result = child::run(program, input);
        const std::string &out = result.out;
        const std::size_t answer = line_up.answer ? line_up.answer : reference_answer(line_up.heights);
        const std::string expected =
            child::as_written(program, texts::result_line(static_cast<std::int64_t>(answer)));
        const bool agrees = result.status == 0 && out.size() >= expected.size() &&
                            out.compare(out.size() - expected.size(), expected.size(), expected) == 0;
        EXPECT_TRUE(agrees) << line_up.name << ": expected " << expected << "got status " << result.status
                            << ", standard error \"" << result.err << "\" and the end of "
                            << out.substr(out.size() > 80 ? out.size() - 80 : 0);
        if (!agrees && ++failures == 5)
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ScanTest, testing::ValuesIn(builds()),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
