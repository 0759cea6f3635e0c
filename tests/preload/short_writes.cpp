// Loaded into the program ahead of the C library, so that every write(2)
// takes at most three bytes, as a slow pipe, a terminal or a signal may
// make it do; the program must go on from the first byte not taken.
#include <cstddef>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void *bytes, std::size_t n)
{
    return syscall(SYS_write, fd, bytes, n < 3 ? n : 3);
}
