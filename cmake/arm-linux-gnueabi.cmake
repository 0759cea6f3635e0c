# Cross build for 32-bit ARM with software floating point (Debian armel).
set(cross_triple arm-linux-gnueabi)
set(cross_processor armv5tel)
set(cross_emulator qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
