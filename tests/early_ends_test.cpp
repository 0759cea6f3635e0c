// Input that ends before the dialogue is complete: the open request line
// is closed, and the end is reported with status 1.
#include "cases.h"
#include "child.h"
#include "builds.h"
#include "temporary_file.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;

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
    EXPECT_EQ(child::run(shipped(), GetParam().input), child::expected(shipped(), GetParam().out, input_ended, 1));
}

INSTANTIATE_TEST_SUITE_P(EarlyEnds, EarlyEndTest, testing::ValuesIn(early_ends),
                         by_name);

// On Windows the byte 0x1A ends the input for good, in a file: where the
// file goes on past a whole buffer, so that a second read would find more
// words, and where it is the last byte of the program's one read, so that
// it is no word of its own.
struct CtrlZEnd {
    const char *name;
    std::string file;
};

void PrintTo(const CtrlZEnd &c, std::ostream *os) { *os << c.name; }

// The word 7 as often as fills more than a buffer of the program's.
std::string sevens()
{
    std::string words;
    for (int k = 0; k < 35000; ++k)
        words += "7 ";
    return words;
}

const CtrlZEnd ctrl_z_ends[] = {
    {"PastAWholeBuffer", "2 5 \x1a" + sevens()},
    {"AsTheLastByte", "2 5 \x1a"},
};

class CtrlZ : public testing::TestWithParam<CtrlZEnd> {};

TEST_P(CtrlZ, EndsTheInputOnWindows)
{
    if (!child::for_windows(shipped()))
        GTEST_SKIP() << "0x1A ends the input only on Windows";
    const TemporaryFile input(GetParam().file);
    child::Options options;
    options.in = child::file(input.path());
    EXPECT_EQ(child::run(shipped(), "", options),
              child::expected(shipped(), count_request + height_requests(1, 2) + "\n", input_ended, 1));
}

INSTANTIATE_TEST_SUITE_P(Files, CtrlZ, testing::ValuesIn(ctrl_z_ends), by_name);

} // namespace
