// Loaded into the program ahead of the C++ library, so that every aligned
// allocation that may fail without ending the run does fail, as when memory
// has run out.  The program takes only its copy of the line for the count
// that way; the storage of the heights comes through plain new.
#include <cstddef>
#include <new>

void *operator new(std::size_t, std::align_val_t, const std::nothrow_t &) noexcept
{
    return nullptr;
}
