# Installing, and the Debian package made of what is installed.

include(GNUInstallDirs)

# The date of the release: that of the last commit, or SOURCE_DATE_EPOCH
# where it is set, so that the manual page and the package come out the same
# from the same commit.  A tree without its git history (or without git)
# has neither, and carries the day of the build, as configuring says.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE release_epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
set(build_day OFF)
if(NOT release_epoch MATCHES "^[0-9]+$")
  string(TIMESTAMP release_epoch "%s" UTC)
  set(build_day ON)
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${release_epoch}")
string(TIMESTAMP DIAKSOR_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
if(build_day)
  message(STATUS "Date: ${DIAKSOR_DATE}, the day of this build, in the manual page and the package: "
    "no git history here and no SOURCE_DATE_EPOCH, so another day's build differs")
endif()

# The manual page carries the version and the date of the build.
configure_file(diaksor.1 ${CMAKE_BINARY_DIR}/diaksor.1 @ONLY)

install(TARGETS diaksor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants the manual page and the changelog compressed, with no name
# or date in the gzip header; without gzip they are installed as they are.
# They are made with the program, so that whatever builds the program can
# install all that the install step lists.
find_program(GZIP_EXECUTABLE gzip)
function(install_compressed source destination name)
  if(GZIP_EXECUTABLE)
    set(compressed ${CMAKE_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${GZIP_EXECUTABLE} -9n -c ${source} > ${compressed}
      DEPENDS ${source} VERBATIM)
    add_custom_target(compress-${name} ALL DEPENDS ${compressed})
    add_dependencies(diaksor compress-${name})
    install(FILES ${compressed} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()
install_compressed(${CMAKE_BINARY_DIR}/diaksor.1 ${CMAKE_INSTALL_MANDIR}/man1 diaksor.1)
install_compressed(${PROJECT_SOURCE_DIR}/cmake/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
install(FILES cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build directory makes the package, for the processor
# the build is for.  A native build asks dpkg-shlibdeps for the libraries the
# program needs.  It cannot read a cross build's program, so a cross build
# names them by hand: those that dpkg-shlibdeps gives for the native amd64
# build of the same code with the same compiler, and on 32-bit ARM, whose
# programs also link libgcc_s for unwinding (readelf -d), libgcc-s1 at the
# version of the symbols they take from it (readelf -V: GCC_3.5).

# The package's architecture is Debian's name for the compiler's target, as
# dpkg-architecture gives it.
find_program(DPKG_ARCHITECTURE dpkg-architecture)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(STATUS "Debian package: none, the build is not for Linux")
elseif(NOT DPKG_ARCHITECTURE)
  message(STATUS "Debian package: none, dpkg-architecture not found (Debian: dpkg-dev)")
else()
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -qDEB_HOST_ARCH -t ${compiler_target}
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(STATUS "Debian package: none, no Debian name known for ${compiler_target}")
  endif()
endif()
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(CPACK_PACKAGE_CONTACT "diaksor developers <maintainers@diaksor.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A console dialogue asks for the heights of a line of students
and names the first student who has the most strictly taller students
standing in front.  Its texts are Hungarian.")
  set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  if(CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 5)")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
      string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libgcc-s1 (>= 3.5)")
    endif()
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_STRIP_FILES ON)
  # The files in the package carry the release date, not the time of the
  # packaging, so that the same commit gives the same package.
  file(WRITE ${CMAKE_BINARY_DIR}/package-date.cmake "set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package-date.cmake)
  # lintian -I still notes what HACKING.md lists, all of it expected: the
  # program calls no function that _FORTIFY_SOURCE could check, the C
  # runtime's start files bring a .comment section, and on some 32-bit
  # architectures the program is built without large-file support.
  include(CPack)
endif()
