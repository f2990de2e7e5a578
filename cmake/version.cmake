# Writes OUTPUT, the source file of src/version.h, from VERSION and the commit
# of the checkout at SOURCE_DIR. Run at every build (cmake -P), so a new commit
# is picked up without configuring again; the file is rewritten only when its
# text changes. Outside a checkout (a source tarball) the commit is empty.
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top_level OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE top_level_result ERROR_QUIET)
  # Only our own checkout counts, not one that a tarball was unpacked into.
  if(top_level_result EQUAL 0)
    file(REAL_PATH "${top_level}" top_level)
    file(REAL_PATH "${SOURCE_DIR}" source_dir)
  endif()
  if(top_level_result EQUAL 0 AND top_level STREQUAL source_dir)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE commit_result ERROR_QUIET)
    if(NOT commit_result EQUAL 0)
      set(commit "")
    else()
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain
                              --untracked-files=no
                      OUTPUT_VARIABLE changes RESULT_VARIABLE status_result ERROR_QUIET)
      if(status_result EQUAL 0 AND NOT changes STREQUAL "")
        string(APPEND commit " with changes")
      endif()
    endif()
  endif()
endif()

set(text "// Written by cmake/version.cmake at build time.
#include \"version.h\"

namespace yeb {

const char* const version = \"${VERSION}\";
const char* const commit = \"${commit}\";

}  // namespace yeb
")
set(existing "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" existing)
endif()
if(NOT existing STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
