// A fixed linear congruential generator, so that the tests and the benchmark
// make the same line-ups on every machine.
#pragma once

#include <cstdint>
#include <vector>

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // A number from 0 to bound - 1.
    std::uint32_t below(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }
    // n heights, each one of choices.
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
