// The fixture of a test that holds the program's own code, built as this
// tree builds it: where DIAKSOR_TESTED names other programs, such as a cross
// build's, the test is skipped, so that it cannot pass as a test of those.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

// Base is testing::Test or a testing::TestWithParam.
template <class Base = testing::Test> class OwnCode : public Base {
protected:
    void SetUp() override
    {
        const char *named = std::getenv("DIAKSOR_TESTED");
        if (named != nullptr && *named != '\0')
            GTEST_SKIP() << "this test holds this tree's own code, not the programs that DIAKSOR_TESTED names";
    }
};
