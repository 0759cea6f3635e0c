// Loaded into the program ahead of the C library, so that closing standard
// output fails with EIO, as it does on file systems that report a failed
// write only then; the program must report it and fail.
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int close(int fd)
{
    if (fd == 1) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_close, fd));
}
