# Cross build for 64-bit little-endian MIPS (Debian mips64el).
set(cross_triple mips64el-linux-gnuabi64)
set(cross_processor mips64)
set(cross_emulator qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
