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
#include "child.h"
#include "own_code.h"
#include "temporary_file.h"
#include "texts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process with standard output on the file at path and
// standard error on a pipe; gives back what came on standard error and the
// exit status.
template <class Body> std::pair<std::string, int> in_child(const std::string &path, Body body)
{
    int errors[2];
    if (pipe(errors) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(path.c_str(), O_WRONLY);
        if (out < 0 || dup2(out, 1) < 0 || dup2(errors[1], 2) < 0)
            _exit(126);
        body();
        finish_output();
        _exit(0);
    }
    close(errors[1]);
    std::string err;
    char buffer[256];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<std::size_t>(n));
    close(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {err, child::exit_status(status)};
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
    const auto [err, status] = in_child(output.path(), [&] {
        append_letters(before);
        append_text(". magassagot");
        append_text("!");
    });
    EXPECT_EQ(status, 0) << err;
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
    const auto [err, status] =
        in_child(GetParam().writable ? output.path() : "/dev/full", [&] {
            append_letters(GetParam().pending);
            out_of_memory();
        });
    EXPECT_EQ(err, GetParam().err);
    EXPECT_EQ(status, 1);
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
