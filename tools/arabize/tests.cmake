# Runs the built arabize on small fixtures through run_case.cmake.
set(ARABIZE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/arabize)
function(arabize_test name)
  cmake_parse_arguments(ARG "" "INPUT;EXPECTED;EXIT;REPEAT" "ARGS" ${ARGN})
  add_test(NAME arabize_${name} COMMAND ${CMAKE_COMMAND}
    -DBIN=$<TARGET_FILE:arabize> "-DARGS=${ARG_ARGS}" -DINPUT=${ARG_INPUT}
    -DEXPECTED=${ARG_EXPECTED} -DEXIT=${ARG_EXIT} -DREPEAT=${ARG_REPEAT}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/arabize_${name} -P ${ARABIZE_DIR}/run_case.cmake)
endfunction()

arabize_test(stdin INPUT ${ARABIZE_DIR}/fixtures/lines.txt
  EXPECTED ${ARABIZE_DIR}/fixtures/lines.expected EXIT 0)
arabize_test(text ARGS --text "بب\nلا" EXPECTED ${ARABIZE_DIR}/fixtures/text.expected EXIT 0)
arabize_test(help ARGS --help EXIT 0)
arabize_test(unknown_argument ARGS --frobnicate EXIT 2)
arabize_test(text_without_value ARGS --text EXIT 2)

# Into a pipe the output is buffered; past one buffer it must still be the same bytes.
arabize_test(stdin_many_buffers INPUT ${ARABIZE_DIR}/fixtures/lines.txt
  EXPECTED ${ARABIZE_DIR}/fixtures/lines.expected REPEAT 3000 EXIT 0)

# On a terminal each line is answered before the next is typed.
add_executable(arabize_terminal_test ${ARABIZE_DIR}/terminal_test.cpp)
add_test(NAME arabize_terminal COMMAND arabize_terminal_test $<TARGET_FILE:arabize>
  ${ARABIZE_DIR}/fixtures/lines.txt ${ARABIZE_DIR}/fixtures/lines.expected)
