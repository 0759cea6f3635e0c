# Cross build for 64-bit little-endian POWER (Debian ppc64el).
set(cross_triple powerpc64le-linux-gnu)
set(cross_processor ppc64le)
set(cross_emulator qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
