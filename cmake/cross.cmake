# What the toolchain files of the cross builds share.  Each one sets
# cross_triple (the target, as Debian's cross compilers g++-<triple> are
# named), cross_processor (CMake's name for it) and cross_emulator (what
# runs its programs here), and cross_system where it is not Linux; CMake
# reads a toolchain file more than once, so this one changes none of them.
# A Linux program runs under qemu-user (Debian: qemu-user) with the
# target's libraries from /usr/<triple>.  GoogleTest, built from its sources
# for the target, needs the C compiler too.
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_emulator})
if(cross_system)
  set(CMAKE_SYSTEM_NAME ${cross_system})
else()
  set(CMAKE_SYSTEM_NAME Linux)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L /usr/${cross_triple})
endif()
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
