// What a test needs of the way the program runs that an emulator, Windows or
// a sanitizer cannot give.  A test that needs it takes its fixture from
// here, which skips it with the reason.
#pragma once

#include "child.h"
#include "temporary_file.h"
#include "builds.h"

#include <gtest/gtest.h>
#include <string>

// Tells whether the program under test was built with AddressSanitizer,
// whose runtime it then names.
inline bool sanitized()
{
    static const bool found = read_file(shipped()).find("__asan_init") != std::string::npos;
    return found;
}

enum class Need {
    posix,       // a program built for a POSIX system: signals, /dev/full, lseek
    native,      // also a program of this machine, started without a launcher
    own_process, // also its own process: limits and preloaded libraries reach
                 // the program itself, not an emulator or a sanitizer's runtime
};

// Why the program cannot be run as need asks; empty when it can.
inline std::string missing(Need need)
{
    if (child::for_windows(shipped()))
        return "the program is built for Windows: no POSIX signals, /dev/full, terminals or lseek";
    if (need == Need::posix)
        return "";
    if (!child::launcher().empty())
        return "the program runs under " + child::launcher()[0] +
               ", to which limits and preloaded libraries would apply instead";
    if (need == Need::own_process && sanitized())
        return "a sanitizer reserves more address space than any limit, and its runtime must be loaded first";
    return "";
}

// The fixture of a test that needs need; Base is testing::Test or a
// testing::TestWithParam.
template <Need need, class Base = testing::Test> class Needs : public Base {
protected:
    void SetUp() override
    {
        const std::string why = missing(need);
        if (!why.empty())
            GTEST_SKIP() << why;
    }
};

// The fixture of a table of cases, each of which needs a program built for
// a POSIX system where its field posix_only says so.
template <class Case> class PosixWhereAsked : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (this->GetParam().posix_only && !missing(Need::posix).empty())
            GTEST_SKIP() << missing(Need::posix);
    }
};
