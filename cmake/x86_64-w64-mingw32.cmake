# Cross build for 64-bit Windows with MinGW-w64; its programs run here
# under Wine (Debian: wine).
set(cross_triple x86_64-w64-mingw32)
set(cross_processor x86_64)
set(cross_emulator wine)
set(cross_system Windows)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
# GoogleTest needs std::mutex, which MinGW-w64 has in its compiler of POSIX threads.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
