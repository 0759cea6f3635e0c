// Dialogues that arrive in small pieces, splitting words, signs and line
// ends across reads: each must be answered as if it had come at once.
#include "child.h"
#include "random.h"
#include "builds.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A long dialogue with rejected words, signs and every kind of line end.
std::string long_dialogue()
{
    std::string input = "abc\r\n-7 +150\r\n";
    for (int k = 0; k < 150; ++k) {
        if (k % 7 == 0)
            input += "0x1A\t-0\v";
        input += std::to_string(100 + (k * 37) % 61) + (k % 3 ? "cm\n" : " \f");
    }
    return input;
}

// Runs the long dialogue fed in pieces of the sizes that piece_size gives,
// waiting pause after each, and checks it against the dialogue given at once.
void expect_same_as_at_once(const std::function<std::size_t()> &piece_size,
                            const std::function<std::chrono::microseconds()> &pause)
{
    const std::string input = long_dialogue();
    const child::Result at_once = child::run(shipped(), input);
    ASSERT_EQ(at_once.status, 0) << testing::PrintToString(at_once);
    std::size_t sent = 0;
    const child::Result in_pieces = child::run_fed(shipped(), [&] {
        std::this_thread::sleep_for(pause());
        const std::string piece = input.substr(sent, piece_size());
        sent += piece.size();
        return piece;
    });
    EXPECT_EQ(in_pieces, at_once);
}

TEST(Pieces, OneByteAtATime)
{
    expect_same_as_at_once([] { return 1; }, [] { return 0us; });
}

TEST(Pieces, RandomSmallPiecesWithPauses)
{
    Random random(7);
    expect_same_as_at_once([&] { return std::size_t{1} + random.below(7); },
                           [&] { return std::chrono::microseconds(random.below(1500)); });
}

} // namespace
