# Cross build for aarch64 Linux (Debian arm64).
set(cross_triple aarch64-linux-gnu)
set(cross_processor aarch64)
set(cross_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
