# Cross build for IBM Z (Debian s390x).
set(cross_triple s390x-linux-gnu)
set(cross_processor s390x)
set(cross_emulator qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
