# Checks that each kernel of one instruction set in a program is built of
# that set's own instructions, as the target's disassembler shows them, so
# that a kernel that the compiler built for the baseline instead (its
# target attribute lost, or the shared count called instead of inlined)
# fails although its counts stay right:
#   cmake -DOBJDUMP=... -DPROGRAM=... -DFUNCTION=taller_512 -DINSTRUCTIONS=regex -P kernel_code.cmake
# FUNCTION is the kernels' template, one function for each lane type; a
# kernel passes where some instruction of it matches INSTRUCTIONS.
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${PROGRAM}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot disassemble ${PROGRAM}: ${error}")
endif()
set(faults)
foreach(lane IN ITEMS "signed char" "short" "int")
  set(kernel "(anonymous namespace)::${FUNCTION}<${lane}>(void const*, int)")
  string(FIND "${listing}" "${kernel}>:\n" start)
  if(start EQUAL -1)
    list(APPEND faults "${kernel}: not in the program")
    continue()
  endif()
  string(SUBSTRING "${listing}" ${start} -1 code)
  string(FIND "${code}" "\n\n" end)
  string(SUBSTRING "${code}" 0 ${end} code)
  # The instructions alone: after the function's name, without the names
  # of the symbols they mention.
  string(FIND "${code}" "\n" first)
  string(SUBSTRING "${code}" ${first} -1 instructions)
  string(REGEX REPLACE "<[^>\n]*>" "" instructions "${instructions}")
  if(instructions MATCHES "${INSTRUCTIONS}")
    message(STATUS "${kernel}: ${CMAKE_MATCH_0}")
  else()
    list(APPEND faults "${kernel}: no instruction matches ${INSTRUCTIONS}:\n${code}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "${faults}")
endif()
