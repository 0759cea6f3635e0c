// Whole dialogues that end well: the input a user gives, and every byte the
// program answers with.  Each one must end with status 0 and nothing on
// standard error.
#include "child.h"
#include "texts.h"
#include "builds.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace texts;
using namespace std::string_literals;

struct Dialogue {
    const char *name;
    std::string input;
    std::string out;
};

const std::string &Q = count_request;
const std::string &E = not_natural;
std::string H(int student) { return height_request(student); }
std::string H(int first, int last) { return height_requests(first, last); }
std::string R(int student) { return result_line(student); }

const Dialogue dialogues[] = {
    // The line-ups themselves.
    {"WorkedRun", "3\n170\n180\n175\n", Q + H(1, 3) + R(3)},
    {"AllWordsOnOneLine", "3 170 180 175", Q + H(1, 3) + R(3)},
    {"TieGoesToTheEarliest", "3 3 1 2\n", Q + H(1, 3) + R(2)},
    {"GreatestCountLast", "4 180 170 190 160\n", Q + H(1, 4) + R(4)},
    {"EqualHeightsAreNotTaller", "3 5 5 5\n", Q + H(1, 3) + R(1)},
    {"NeverDecreasing", "4 150 150 160 170\n", Q + H(1, 4) + R(1)},
    {"StrictlyDecreasing", "5 5 4 3 2 1\n", Q + H(1, 5) + R(5)},
    {"SingleStudent", "1\n42\n", Q + H(1) + R(1)},

    // Words that are rejected, and words that are read by their leading number.
    {"RejectedCountAndHeight", "abc\n2\n0\n160\n150\n", Q + E + H(1) + E + H(2) + R(2)},
    {"CountZeroNegativeThenTrailingLetters", "0\n-3\n3abc\n1\n2\n3\n", Q + E + E + H(1, 3) + R(1)},
    {"HeightWithUnitAndFraction", "3\n0\n-170\n170cm\n175.5\n+160\n", Q + H(1) + E + E + H(2) + H(3) + R(3)},
    {"SignsAndOtherShapes", "+ - +-5 --5 ++5 -+5 -0 0x1A .5 +2 7 8\n",
     Q + E + E + E + E + E + E + E + E + E + H(1, 2) + R(1)},
    {"NonAsciiAndNulBytes", "\xc3\xa1 \x80\xff 1\0" "9 \0 5"s, Q + E + E + H(1) + E + R(1)},
    {"ByteFFStartsAWord", "\xff 1 \xff" "5 5\n", Q + E + H(1) + E + R(1)},
    {"ByteFFInsideAWord", "2\xff 7\xff\xff 8\xff" "9\n", Q + H(1, 2) + R(1)},

    // Separators.
    {"EveryWhitespaceKind", " \t\v\f\r\n2\r\n\r\n\t170\f180\v", Q + H(1, 2) + R(1)},
    {"EmptyLinesAreNoAnswer", "\n\n\n1\n\n\n7\n\n", Q + H(1) + R(1)},
    {"WordsAfterTheLastHeightAreNotRead", "1 5 6 abc -1\n", Q + H(1) + R(1)},

    // Numbers at and beyond the 32-bit limits.
    {"LeadingZerosDoNotOverflow", "0000000000000000000002 0000000000000000000000009 10\n", Q + H(1, 2) + R(1)},
    {"LargestHeightAccepted", "2 2147483647 2147483647\n", Q + H(1, 2) + R(1)},
    {"BeyondTheLimitRejected",
     "2 4294967297 2147483648 21474836470 18446744073709551617 99999999999999999999999 -2147483649 "
     "2147483647 1\n",
     Q + H(1) + E + E + E + E + E + E + H(2) + R(2)},
    {"CountBeyondTheLimitRejected", "2147483648 4294967298 1 5\n", Q + E + E + H(1) + R(1)},
};

// Names a case in test listings by its name rather than its bytes.
void PrintTo(const Dialogue &c, std::ostream *os) { *os << c.name; }

// Every dialogue is held by every build, whichever vector width its scan uses.
class DialogueTest : public testing::TestWithParam<std::tuple<std::string, Dialogue>> {};

TEST_P(DialogueTest, AnswersByteForByte)
{
    const auto &[build, dialogue] = GetParam();
    const std::string program = program_of(build);
    if (program.empty())
        GTEST_SKIP() << "no " << build << " build is under test";
    EXPECT_EQ(child::run(program, dialogue.input), child::expected(program, dialogue.out, "", 0));
}

INSTANTIATE_TEST_SUITE_P(Dialogues, DialogueTest,
                         testing::Combine(testing::ValuesIn(builds()), testing::ValuesIn(dialogues)),
                         [](const testing::TestParamInfo<DialogueTest::ParamType> &info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

TEST(Arguments, ChangeNothing)
{
    child::Options options;
    options.args = {"--help", "-n", "5", "input.txt"};
    EXPECT_EQ(child::run(shipped(), "3 170 180 175\n", options), child::expected(shipped(), Q + H(1, 3) + R(3), "", 0));
}

} // namespace
