// A dialogue played the way a person at the keyboard plays it: each answer
// is sent only once everything that should be there so far has appeared,
// so a request left in a buffer fails the test on its timeout instead of
// hanging it.
#pragma once

#include "child.h"
#include "builds.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The keys sent, and what then appears behind what was there.
struct Step {
    std::string keys;
    std::string shown;
};

// Sends each step's keys to program once it shows the whole of shown, and
// adds what the step shows; false, with a failure, once program does not
// show it.  Program has send(keys) and shows(text).
template <class Program> bool converse(Program &program, std::string &shown, const std::vector<Step> &steps)
{
    if (!program.shows(shown)) {
        ADD_FAILURE() << "before the first answer, expected \"" << shown << "\"";
        return false;
    }
    for (const Step &step : steps) {
        if (!program.send(step.keys)) {
            ADD_FAILURE() << "the program took no more input before " << step.keys;
            return false;
        }
        shown += step.shown;
        if (!program.shows(shown)) {
            ADD_FAILURE() << "after " << step.keys << "expected \"" << shown << "\"";
            return false;
        }
    }
    return true;
}

// The steps of a dialogue on pipes: each answer, and the reply it gets.
inline std::vector<Step> on_pipes(const std::vector<std::pair<std::string, std::string>> &answers)
{
    std::vector<Step> steps;
    for (const auto &[answer, reply] : answers)
        steps.push_back({answer, child::as_written(shipped(), reply)});
    return steps;
}
