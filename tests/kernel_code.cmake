# Checks that each kernel of one instruction set in a program is built of
# that set's own instructions, as the target's disassembler shows them, so
# that a kernel that the compiler built for the baseline instead (its
# target attribute lost, or the shared count called instead of inlined)
# fails although its counts stay right:
#   cmake -DOBJDUMP=... -DPROGRAM=... -DFUNCTION=taller_512 -DINSTRUCTIONS=regex [-DFAULTS=ON] -P kernel_code.cmake
# FUNCTION is the kernels' template, one function for each lane type and
# each walk, as it is (0) and as it reads ahead; a kernel passes where
# some instruction of it matches INSTRUCTIONS.  With
# FAULTS, the check itself is tried: in the listing of each kernel in turn
# the code of the plain loop (taller_plain) stands in for the kernel's, as a
# kernel built for the baseline would look, and the check must find that
# kernel at fault and no other.  Where the plain loop's own code has the
# set's instructions, as where the set is part of the baseline, there is
# nothing such a kernel would lack, and it says "Skipped:".
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${PROGRAM}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot disassemble ${PROGRAM}: ${error}")
endif()
# The kernels' template arguments: each lane type, with each walk that the
# listing has, which must be the kernel as it is and one that reads ahead.
set(walks)
string(REGEX MATCHALL "::${FUNCTION}<[^>\n]*>\\(void const\\*, int\\)>:" names "${listing}")
foreach(name IN LISTS names)
  string(REGEX REPLACE ".*, ([0-9]+)>\\(.*" "\\1" walk "${name}")
  list(APPEND walks "${walk}")
endforeach()
list(REMOVE_DUPLICATES walks)
list(SORT walks COMPARE NATURAL)
list(LENGTH walks walk_count)
if(NOT walk_count EQUAL 2 OR NOT walks MATCHES "^0;")
  message(FATAL_ERROR "the kernels of ${FUNCTION} read ahead by \"${walks}\", where they must be as they are (0) and reading ahead")
endif()
set(kernels)
foreach(lane "signed char" "short" "int")
  foreach(walk IN LISTS walks)
    list(APPEND kernels "${lane}, ${walk}")
  endforeach()
endforeach()

# Sets code to the listing of function, from its name's line to the blank
# line that ends it, and start to where that begins; start is -1 where the
# listing has no such function.
function(code_of listing function start code)
  string(FIND "${listing}" "${function}>:\n" at)
  set(${start} ${at} PARENT_SCOPE)
  if(at EQUAL -1)
    return()
  endif()
  string(SUBSTRING "${listing}" ${at} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} rest)
  set(${code} "${rest}" PARENT_SCOPE)
endfunction()

# Sets instructions to those of code, after the function's name, without
# the names of the symbols they mention.
function(instructions_of code instructions)
  string(FIND "${code}" "\n" first)
  string(SUBSTRING "${code}" ${first} -1 rest)
  string(REGEX REPLACE "<[^>\n]*>" "" rest "${rest}")
  set(${instructions} "${rest}" PARENT_SCOPE)
endfunction()

# Sets faulty to the template arguments of the kernels of listing that are not built of
# the set's instructions, and why to the reasons; QUIET leaves out the line
# of each kernel that is.
function(check listing faulty why)
  cmake_parse_arguments(PARSE_ARGV 3 arg "QUIET" "" "")
  set(at_fault)
  set(reasons)
  foreach(arguments IN LISTS kernels)
    set(kernel "(anonymous namespace)::${FUNCTION}<${arguments}>(void const*, int)")
    code_of("${listing}" "${kernel}" start code)
    if(start EQUAL -1)
      list(APPEND at_fault "${arguments}")
      string(APPEND reasons "${kernel}: not in the program\n")
      continue()
    endif()
    instructions_of("${code}" instructions)
    if(instructions MATCHES "${INSTRUCTIONS}")
      if(NOT arg_QUIET)
        message(STATUS "${kernel}: ${CMAKE_MATCH_0}")
      endif()
    else()
      list(APPEND at_fault "${arguments}")
      string(APPEND reasons "${kernel}: no instruction matches ${INSTRUCTIONS}:\n${code}\n")
    endif()
  endforeach()
  set(${faulty} "${at_fault}" PARENT_SCOPE)
  set(${why} "${reasons}" PARENT_SCOPE)
endfunction()

if(NOT FAULTS)
  check("${listing}" faulty why)
  if(faulty)
    message(FATAL_ERROR "${why}")
  endif()
  return()
endif()

set(plain_loop "(anonymous namespace)::taller_plain(void const*, int)")
code_of("${listing}" "${plain_loop}" start plain)
if(start EQUAL -1)
  message(FATAL_ERROR "${plain_loop}: not in the program")
endif()
if(plain MATCHES "\n[0-9a-f]+ <[^\n]*>:\n")
  message(FATAL_ERROR "${plain_loop}: its listing runs on into another function's")
endif()
instructions_of("${plain}" plain_instructions)
if(plain_instructions MATCHES "${INSTRUCTIONS}")
  message(STATUS "Skipped: the plain loop has ${CMAKE_MATCH_0} too, so a kernel built for the baseline has the set's instructions")
  return()
endif()
string(FIND "${plain}" "\n" first)
string(SUBSTRING "${plain}" ${first} -1 plain_body)
# The kernels as the listing has them, not as the check names them, so
# that a check that leaves one out is itself at fault.
string(REGEX MATCHALL "[< ]\\(anonymous namespace\\)::${FUNCTION}<[^>\n]*>\\(void const\\*, int\\)>:\n" found "${listing}")
list(LENGTH found count)
list(LENGTH kernels expected)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "the program has ${count} kernels of ${FUNCTION}, where the check reads ${expected}")
endif()
set(misses)
foreach(line IN LISTS found)
  string(REGEX REPLACE "^[< ]\\(anonymous namespace\\)::${FUNCTION}<([^>\n]*)>.*" "\\1" arguments "${line}")
  set(kernel "(anonymous namespace)::${FUNCTION}<${arguments}>(void const*, int)")
  code_of("${listing}" "${kernel}" start code)
  string(LENGTH "${code}" length)
  string(SUBSTRING "${listing}" 0 ${start} before)
  math(EXPR after "${start} + ${length}")
  string(SUBSTRING "${listing}" ${after} -1 rest)
  check("${before}${kernel}>:${plain_body}${rest}" faulty why QUIET)
  if(faulty STREQUAL arguments)
    message(STATUS "${kernel}: the plain loop in its place is found at fault")
  else()
    list(JOIN faulty ", " faulty)
    list(APPEND misses "${kernel}: with the plain loop in its place, the kernels at fault are those of \"${faulty}\", where it must be this one alone")
  endif()
endforeach()
if(misses)
  list(JOIN misses "\n" misses)
  message(FATAL_ERROR "${misses}")
endif()
