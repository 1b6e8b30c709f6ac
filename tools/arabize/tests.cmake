# Runs the built arabize on small fixtures through run_case.cmake.
set(ARABIZE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/arabize)
function(arabize_test name)
  cmake_parse_arguments(ARG "" "INPUT;EXPECTED;EXIT" "ARGS" ${ARGN})
  add_test(NAME arabize_${name} COMMAND ${CMAKE_COMMAND}
    -DBIN=$<TARGET_FILE:arabize> "-DARGS=${ARG_ARGS}" -DINPUT=${ARG_INPUT}
    -DEXPECTED=${ARG_EXPECTED} -DEXIT=${ARG_EXIT} -P ${ARABIZE_DIR}/run_case.cmake)
endfunction()

arabize_test(stdin INPUT ${ARABIZE_DIR}/fixtures/lines.txt
  EXPECTED ${ARABIZE_DIR}/fixtures/lines.expected EXIT 0)
arabize_test(text ARGS --text "بب\nلا" EXPECTED ${ARABIZE_DIR}/fixtures/text.expected EXIT 0)
arabize_test(help ARGS --help EXIT 0)
arabize_test(unknown_argument ARGS --frobnicate EXIT 2)
arabize_test(text_without_value ARGS --text EXIT 2)
