// The plainest answer to the program's question, for the tests to hold the
// program against.
#pragma once

#include <cstddef>
#include <vector>

// How many students before position i are strictly taller than the one at i.
template <class Height> std::size_t taller_in_front(const std::vector<Height> &heights, std::size_t i)
{
    std::size_t taller = 0;
    for (std::size_t j = 0; j < i; ++j)
        taller += heights[j] > heights[i] ? 1 : 0;
    return taller;
}

// The student, counted from 1, with the most taller students in front; the
// earliest of them on a tie.
template <class Height> std::size_t reference_answer(const std::vector<Height> &heights)
{
    std::size_t best = 0, most = 0;
    for (std::size_t i = 1; i < heights.size(); ++i)
        if (taller_in_front(heights, i) > most) {
            most = taller_in_front(heights, i);
            best = i;
        }
    return best + 1;
}
