// Long line-ups, answered by every build of the program and by the plainest
// count here: lengths that leave every possible tail after the vector loops,
// many ties, and the extreme heights 1 and 2147483647.
#include "child.h"
#include "reference.h"
#include "texts.h"
#include "variants.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct LineUp {
    std::string name;
    std::vector<std::int32_t> heights;
};

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // A number from 0 to bound - 1.
    std::uint32_t below(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }
    std::vector<std::int32_t> heights(std::size_t n, const std::vector<std::int32_t> &choices)
    {
        std::vector<std::int32_t> heights(n);
        for (std::int32_t &h : heights)
            h = choices[below(static_cast<std::uint32_t>(choices.size()))];
        return heights;
    }

private:
    std::uint64_t state_;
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
    // The last student's count is made to tie with, or just beat, the
    // greatest count before it, so a miscount of one flips the answer.
    for (int k = 0; k < 150; ++k) {
        const std::size_t n = 2 + random.below(2500);
        std::vector<std::int32_t> heights = random.heights(n - 1, random.below(2) ? ties : extremes);
        std::size_t most = 0;
        for (std::size_t i = 1; i < heights.size(); ++i)
            most = std::max(most, taller_in_front(heights, i));
        // The last student takes the greatest height already in the line
        // whose count still reaches the greatest count, or else height 1.
        std::int32_t last = 1;
        heights.push_back(0);
        for (std::size_t c = 0; c + 1 < heights.size(); ++c) {
            heights.back() = heights[c];
            if (taller_in_front(heights, heights.size() - 1) >= most && heights[c] > last)
                last = heights[c];
        }
        heights.back() = last;
        all.push_back({"last decides n=" + std::to_string(n), heights});
    }
    return all;
}

class ScanTest : public testing::TestWithParam<std::string> {};

TEST_P(ScanTest, AgreesWithAPlainCount)
{
    int failures = 0;
    for (const LineUp &line_up : line_ups()) {
        std::string input = std::to_string(line_up.heights.size()) + "\n";
        for (std::int32_t h : line_up.heights)
            input += std::to_string(h) + "\n";
        const child::Result result = child::run(GetParam(), input);
        const std::string &out = result.out;
        const std::string expected = texts::result_line(static_cast<std::int64_t>(reference_answer(line_up.heights)));
        const bool agrees = result.status == 0 && out.size() >= expected.size() &&
                            out.compare(out.size() - expected.size(), expected.size(), expected) == 0;
        EXPECT_TRUE(agrees) << line_up.name << ": expected " << expected << "got the end of "
                            << out.substr(out.size() > 80 ? out.size() - 80 : 0);
        if (!agrees && ++failures == 5)
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ScanTest, testing::ValuesIn(variants()),
                         [](const testing::TestParamInfo<std::string> &info) { return variant_name(info.param); });

} // namespace
