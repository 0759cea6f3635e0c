# Read by ctest, not by cmake: registers each test of the suite as a ctest
# test of its own, labelled with its group, as the suite lists them for the
# programs that DIAKSOR_TESTED names now.  suite, cmake and groups (label,
# filter, label, filter...) are set by the file that includes this one.  Each
# group's filter leaves out the tests of the groups before it; what none
# names is labelled "other".  A test that hangs is stopped, so that a hang
# in the program fails the run instead of holding it.

# Registers the tests that filter selects, under label.
function(add_group label filter)
  execute_process(COMMAND ${suite} --gtest_list_tests "--gtest_filter=${filter}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE listed TIMEOUT 30)
  if(NOT listed EQUAL 0)
    add_test("${label}/listing" ${cmake} -E echo "${suite} --gtest_list_tests: ${listed} ${errors}")
    set_tests_properties("${label}/listing" PROPERTIES LABELS ${label} WILL_FAIL TRUE)
    return()
  endif()
  string(REGEX REPLACE "\r?\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*\\.)")
      set(test_suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)")
      set(name "${test_suite}${CMAKE_MATCH_1}")
      add_test("${name}" ${suite} "--gtest_filter=${name}")
      set_tests_properties("${name}" PROPERTIES LABELS ${label} TIMEOUT 300)
    endif()
  endforeach()
endfunction()

set(taken)
while(groups)
  list(POP_FRONT groups label filter)
  if(taken)
    add_group(${label} "${filter}-${taken}")
    string(APPEND taken ":${filter}")
  else()
    add_group(${label} "${filter}")
    set(taken "${filter}")
  endif()
endwhile()
add_group(other "-${taken}")
