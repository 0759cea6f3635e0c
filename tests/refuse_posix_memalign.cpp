// Loaded into the program ahead of the C library, so that every call of
// posix_memalign fails, as when memory has run out.  The program takes only
// its copy of the line for the count that way; the storage of the heights
// themselves comes through new.
#include <cerrno>
#include <cstddef>

extern "C" int posix_memalign(void **, std::size_t, std::size_t)
{
    return ENOMEM;
}
