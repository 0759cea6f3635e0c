// The output buffer at its edges, reached inside the program, since no
// input can be arranged to meet them: a text that meets exactly the room
// that is left, and a run that must end (memory has run out) with the
// buffer one byte short of full, exactly full, or overflowing, while
// standard output can or cannot be written.  The line end that closes the
// open request must never hide the first cause.
#define main diaksor_main
#include "main.cpp"
#undef main

#include "cases.h"
#include "own_code.h"
#include "temporary_file.h"
#include "texts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Sends standard output to the file at path: in the child of a death test,
// whose standard error the test reads.
void output_to(const std::string &path)
{
    const int out = open(path.c_str(), O_WRONLY);
    if (out < 0 || dup2(out, 1) < 0)
        std::_Exit(126);
}

// Appends count bytes of letters, none a line end.
void append_letters(std::size_t count)
{
    const std::string letters(1000, 'k');
    for (; count > 0; count -= std::min<std::size_t>(count, letters.size()))
        append_bytes(letters.data(), std::min<std::size_t>(count, letters.size()));
}

constexpr std::size_t full = sizeof out_buffer;

// A request of 12 bytes after letters that leave it room - 1, room or
// room + 1 bytes: every byte arrives once, in order, with or without a
// flush before it.
class Room : public OwnCode<testing::TestWithParam<std::size_t>> {};

TEST_P(Room, TextMeetingTheRoomLeftArrivesWhole)
{
    const std::size_t before = full - 12 + GetParam() - 1;
    const TemporaryFile output;
    EXPECT_EXIT(
        {
            output_to(output.path());
            append_letters(before);
            append_text(". magassagot");
            append_text("!");
            finish_output();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq(std::string()));
    EXPECT_TRUE(output.contents() == std::string(before, 'k') + ". magassagot!") << output.contents().size();
}

const char *const room_names[] = {"OneByteToSpare", "Exactly", "OneByteShort"};

INSTANTIATE_TEST_SUITE_P(OutputBuffer, Room, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                             return std::string(room_names[info.param]);
                         });

struct Ending {
    const char *name;
    std::size_t pending; // bytes appended since the last flush
    bool writable;       // standard output is a file; else /dev/full
    std::string err;
};

void PrintTo(const Ending &c, std::ostream *os) { *os << c.name; }

class EndWithTheBuffer : public OwnCode<testing::TestWithParam<Ending>> {};

TEST_P(EndWithTheBuffer, NamesTheFirstCause)
{
    const TemporaryFile output;
    EXPECT_EXIT(
        {
            output_to(GetParam().writable ? output.path() : "/dev/full");
            append_letters(GetParam().pending);
            out_of_memory();
        },
        testing::ExitedWithCode(1), testing::Eq(GetParam().err));
    if (GetParam().writable) {
        EXPECT_TRUE(output.contents() == std::string(GetParam().pending, 'k') + "\n") << output.contents().size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutputBuffer, EndWithTheBuffer,
    testing::Values(Ending{"OneByteShortUnwritable", full - 1, false, texts::out_of_memory},
                    Ending{"FullUnwritable", full, false, texts::out_of_memory},
                    // the text past the full buffer had to go out first, and could not
                    Ending{"OverflowingUnwritable", full + 1, false, texts::output_failed},
                    Ending{"OneByteShort", full - 1, true, texts::out_of_memory},
                    Ending{"Full", full, true, texts::out_of_memory},
                    Ending{"Overflowing", full + 1, true, texts::out_of_memory}),
    by_name);

} // namespace
