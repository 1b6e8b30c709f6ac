# Runs the built catalogue on small fixtures through run_case.cmake, in a fresh folder per
# case that holds copies of a few shipped clips and a clip that does not decode.
set(CATALOGUE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
function(catalogue_test name)
  cmake_parse_arguments(ARG "" "EXPECTED_ERR;EXPECTED_ASSET;EXIT" "ARGS" ${ARGN})
  add_test(NAME catalogue_${name} COMMAND ${CMAKE_COMMAND}
    -DBIN=$<TARGET_FILE:catalogue> "-DARGS=${ARG_ARGS}" -DEXIT=${ARG_EXIT}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cases/${name} -DFIXTURES=${CATALOGUE_DIR}/fixtures
    -DCLIPS=${PROJECT_SOURCE_DIR}/assets/clips
    -DEXPECTED_ERR=${ARG_EXPECTED_ERR} -DEXPECTED_ASSET=${ARG_EXPECTED_ASSET}
    -P ${CATALOGUE_DIR}/run_case.cmake)
endfunction()

set(fx ${CATALOGUE_DIR}/fixtures)
catalogue_test(builds_sound_table
  ARGS --localization ${fx}/localization.tsv --out assets/VideosLocations.json ${fx}/sound.csv clips
  EXPECTED_ASSET ${fx}/sound.expected.json EXIT 0)
catalogue_test(reports_every_problem_with_its_row
  ARGS --localization ${fx}/localization.tsv --out assets/VideosLocations.json problems.csv clips
  EXPECTED_ERR ${fx}/problems.expected EXIT 1)
catalogue_test(checks_an_asset
  ARGS --localization ${fx}/localization.tsv --asset asset.json .
  EXPECTED_ERR ${fx}/asset.expected EXIT 1)
catalogue_test(refuses_bad_arguments ARGS --asset EXIT 2)
catalogue_test(refuses_an_output_folder_that_does_not_exist
  ARGS --out missing/VideosLocations.json ${fx}/sound.csv clips
  EXPECTED_ERR ${fx}/missing_out.expected EXIT 1)
catalogue_test(reports_a_missing_clips_folder_once
  ARGS ${fx}/sound.csv no-clips EXPECTED_ERR ${fx}/missing_clips.expected EXIT 1)
add_test(NAME catalogue_help COMMAND catalogue --help)
set_tests_properties(catalogue_help PROPERTIES
  PASS_REGULAR_EXPRESSION "--localization TABLE.tsv.*--out ASSET.json.*Exit status")

# The shipped catalogue, checked as the build does it.
add_test(NAME catalogue_shipped COMMAND catalogue
  --localization ${translations} ${names} ${clips})
