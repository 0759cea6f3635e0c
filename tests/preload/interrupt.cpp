// Loaded into the program with LD_PRELOAD: a signal every millisecond, whose
// handler is installed without SA_RESTART, so that a read, a write or a
// poll that is waiting when it comes fails with EINTR, as in a program that
// handles signals of its own; the program must make the call again.
#include <csignal>
#include <sys/time.h>

namespace {

void ignore(int) {}

[[gnu::constructor]] void interrupt_every_millisecond()
{
    struct sigaction action = {};
    action.sa_handler = ignore;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGALRM, &action, nullptr);
    const itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
}

} // namespace
