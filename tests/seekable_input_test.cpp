// What a seekable standard input holds after the last height stays there
// for whoever reads it next.
#include "cases.h"
#include "child.h"
#include "temporary_file.h"
#include "texts.h"
#include "builds.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace texts;

// The next program to read the input starts right after the separator that
// ended the last height.
struct Rest {
    const char *name;
    std::string input;
    std::string out;  // what the program writes
    std::string rest; // what the next reader gets
};

void PrintTo(const Rest &c, std::ostream *os) { *os << c.name; }

class RestTest : public testing::TestWithParam<Rest> {};

TEST_P(RestTest, StaysForTheNextReader)
{
    const TemporaryFile input(GetParam().input);
    // { diaksor; cat; } < file, with the program behind its launcher
    child::Options options;
    options.in = child::file(input.path());
    options.native = true;
    options.args = {"-c", "\"$@\"; cat", "sh"};
    for (const std::string &word : child::launcher())
        options.args.push_back(word);
    options.args.push_back(shipped());
    EXPECT_EQ(child::run("/bin/sh", "", options),
              (child::Result{child::as_written(shipped(), GetParam().out) + GetParam().rest, "", 0}));
}

const std::string two_heights = count_request + height_requests(1, 2) + result_line(2);

INSTANTIATE_TEST_SUITE_P(
    SeekableInput, RestTest,
    testing::Values(
        Rest{"NextLine", "2 170 160\nnext line\n", two_heights, "next line\n"},
        Rest{"RestOfTheLine", "2\n170\n160  and the rest\n", two_heights, " and the rest\n"},
        Rest{"AfterRejectedWords", "2 x 170 0 160\t7 8\n",
             count_request + height_request(1) + not_natural + height_request(2) + not_natural + result_line(2),
             "7 8\n"},
        Rest{"NothingLeft", "2 170 160\n", two_heights, ""},
        Rest{"EndRightAfterTheLastWord", "2 170 160", two_heights, ""},
        Rest{"FarBehindTheFirstRead", repeated("x ", 40000) + "2 170 160\nlast\n",
             count_request + repeated(not_natural, 40000) + height_requests(1, 2) + result_line(2), "last\n"},
        Rest{"OneByteLeft", "1 5 x", count_request + height_request(1) + result_line(1), "x"},
        // Where 0x1A ends the input, on Windows, the rest from it on stays.
        Rest{"CtrlZAndAfterIt", "1 5 \x1arest", count_request + height_request(1) + result_line(1), "\x1arest"},
        Rest{"RestGoesOnPastTheFirstRead", "1 5\n" + repeated("y\n", 100000),
             count_request + height_request(1) + result_line(1), repeated("y\n", 100000)}),
    by_name);

} // namespace
