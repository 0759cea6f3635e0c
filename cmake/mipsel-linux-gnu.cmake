# Cross build for 32-bit little-endian MIPS (Debian mipsel).
set(cross_triple mipsel-linux-gnu)
set(cross_processor mipsel)
set(cross_emulator qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
