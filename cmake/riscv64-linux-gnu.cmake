# Cross build for 64-bit RISC-V (Debian riscv64).
set(cross_triple riscv64-linux-gnu)
set(cross_processor riscv64)
set(cross_emulator qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
