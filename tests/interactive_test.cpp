// A dialogue driven the way a person at the keyboard drives it: each answer
// is sent only once its request can be read.  A request left in the buffer
// makes the test fail on its timeout instead of hanging.
#include "child.h"
#include "texts.h"

#include <gtest/gtest.h>

namespace {

using namespace texts;
using namespace std::chrono_literals;

TEST(Interactive, EveryRequestIsVisibleBeforeItsAnswer)
{
    struct Step {
        std::string answer;
        std::string reply; // what the program writes in return
    };
    const Step steps[] = {
        {"abc\n", not_natural},
        {"3\n", height_request(1)},
        {"0\n", not_natural},
        {"\n", ""},
        {"170\n", height_request(2)},
        {"180\n", height_request(3)},
        {"175\n", result_line(3)},
    };
    child::Process program(DIAKSOR);
    std::string shown = count_request;
    ASSERT_TRUE(program.await_output(shown.size(), 5s)) << "seen: " << program.out();
    for (const Step &step : steps) {
        ASSERT_EQ(program.out(), shown);
        ASSERT_TRUE(program.send(step.answer));
        shown += step.reply;
        ASSERT_TRUE(program.await_output(shown.size(), 5s)) << "after " << step.answer << "seen: " << program.out();
    }
    const child::Result result = program.finish();
    EXPECT_EQ(result.out, shown);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

} // namespace
