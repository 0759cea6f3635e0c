# Read by ctest, not by cmake: registers one test for each kernel that the
# kernel check says the build carries, and one each for the choice, Hany and
# the fallback of the narrow copy, all labelled "kernels".  The check runs
# under the emulator that DIAKSOR_LAUNCHER names, or else under the cross
# build's own; check, emulator and cmake are set by the file that includes
# this one.
# Where the suite tests another tree's programs (DIAKSOR_TESTED), their
# kernels are that tree's to check, and the launcher is theirs.
if(DEFINED ENV{DIAKSOR_TESTED})
  return()
endif()
if(DEFINED ENV{DIAKSOR_LAUNCHER})
  separate_arguments(emulator UNIX_COMMAND "$ENV{DIAKSOR_LAUNCHER}")
endif()
set(emulated)
if(emulator)
  set(emulated emulated)
endif()

execute_process(COMMAND ${emulator} ${check} list
  OUTPUT_VARIABLE names ERROR_VARIABLE errors RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  # A check that cannot even list its kernels fails as a test, with the reason.
  add_test([==[kernel/list]==] ${cmake} -E echo "${check} list: ${listed} ${errors}")
  set_tests_properties([==[kernel/list]==] PROPERTIES LABELS kernels WILL_FAIL TRUE)
  return()
endif()
string(REGEX REPLACE "\r?\n" ";" names "${names}")
foreach(name IN LISTS names)
  if(name)
    add_test("kernel/${name}" ${emulator} ${check} kernel ${name} ${emulated})
    set_tests_properties("kernel/${name}" PROPERTIES LABELS kernels SKIP_RETURN_CODE 77 TIMEOUT 900)
  endif()
endforeach()
foreach(part choice hany fallback)
  add_test("kernel/${part}" ${emulator} ${check} ${part} ${emulated})
  set_tests_properties("kernel/${part}" PROPERTIES LABELS kernels SKIP_RETURN_CODE 77 TIMEOUT 900)
endforeach()
