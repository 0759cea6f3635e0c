# Cross build for 32-bit ARM with hardware floating point (Debian armhf).
set(cross_triple arm-linux-gnueabihf)
set(cross_processor armv7l)
set(cross_emulator qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
