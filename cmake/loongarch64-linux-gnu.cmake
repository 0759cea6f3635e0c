# Cross build for 64-bit LoongArch (Debian loong64).
set(cross_triple loongarch64-linux-gnu)
set(cross_processor loongarch64)
set(cross_emulator qemu-loongarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
