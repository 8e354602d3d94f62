# cmake -DSOURCE_DIR=... -DOUTPUT=... -P AcuvaneGitCommit.cmake: writes OUTPUT, a header that
# defines ACUVANE_GIT_COMMIT as the commit SOURCE_DIR is checked out at (empty outside a git
# checkout). Run at every build; the header is rewritten only when the commit changed, so that
# nothing is compiled again otherwise.
cmake_minimum_required(VERSION 3.20)
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  # Only SOURCE_DIR's own checkout counts, not one of a folder it was unpacked in.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(top AND EXISTS "${top}")
    file(REAL_PATH "${top}" top)
  endif()
  if(top STREQUAL source)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "#define ACUVANE_GIT_COMMIT \"@commit@\"\n" @ONLY)
