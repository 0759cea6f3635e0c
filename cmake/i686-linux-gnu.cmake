# Cross build for 32-bit x86 Linux (Debian i386).
set(cross_triple i686-linux-gnu)
set(cross_processor i686)
set(cross_emulator qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
