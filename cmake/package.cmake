# Installing, and the Debian package made of what is installed.

include(GNUInstallDirs)

# The date of the release: SOURCE_DATE_EPOCH where it is set (an empty one
# counts as unset), or else the date of the last commit, where the source
# folder is the top of a git work tree of its own, so that the manual page
# and the package come out the same from the same commit.  Elsewhere (no
# git, a tree without its history, a tree unpacked inside another
# repository's work tree, a repository that git refuses to read) it is the
# day of the build, and configuring says why.  git is asked in English, so
# that its reason can be read.
set(release_epoch "")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(why "SOURCE_DATE_EPOCH is \"${release_epoch}\", not a number of seconds")
else()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(why "SOURCE_DATE_EPOCH is empty, and ")
  else()
    set(why "no SOURCE_DATE_EPOCH, and ")
  endif()
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    string(APPEND why "git is not found")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE failed OUTPUT_VARIABLE top ERROR_VARIABLE said
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(source "${PROJECT_SOURCE_DIR}" REALPATH)
    if(failed AND said MATCHES "not a git repository")
      string(APPEND why "no git history here")
    elseif(failed)
      string(REGEX REPLACE "\n.*" "" said "${said}")
      string(APPEND why "git does not read the history here (${said})")
    elseif(NOT top STREQUAL source)
      string(APPEND why "the history here is that of ${top}, a git work tree that holds this one")
    else()
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE release_epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      string(APPEND why "no commit in the git history here")
    endif()
  endif()
endif()
# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH; the variable is
# then put back as it was, unset where it was unset: some compilers refuse
# to compile under an empty one, and every check after this would fail.
set(had_epoch OFF)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(had_epoch ON)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
set(build_day OFF)
if(NOT release_epoch MATCHES "^[0-9]+$")
  string(TIMESTAMP release_epoch "%s" UTC)
  set(build_day ON)
endif()
set(ENV{SOURCE_DATE_EPOCH} "${release_epoch}")
string(TIMESTAMP DIAKSOR_DATE "%Y-%m-%d" UTC)
if(had_epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
if(build_day)
  message(STATUS "Date: ${DIAKSOR_DATE}, the day of this build, in the manual page and the package: "
    "${why}, so another day's build differs")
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
