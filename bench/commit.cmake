# Writes the commit of the source tree, as `git describe --always --dirty`
# gives it ("unknown" without git or its history), into the header OUTPUT
# for the benchmark's results files, where it differs from what the header
# holds, so that a build of the same commit builds nothing again:
#   cmake -DGIT=... -DSOURCE=... -DOUTPUT=... -P commit.cmake
set(commit unknown)
if(GIT)
  execute_process(COMMAND ${GIT} describe --always --dirty WORKING_DIRECTORY ${SOURCE}
    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND described)
    set(commit ${described})
  endif()
endif()
set(text "#define BENCH_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
