# mirelune_library(NAME [DEPS ...] [INCLUDES ...] [TEST_DEPS ...]): a library from the folder's
# *.cpp files (tests excluded) and, when the folder has *_test.cpp files, one test binary
# NAME_test registered with CTest.
#   DEPS       what it links and includes (its own targets and packages)
#   INCLUDES   targets whose headers alone it uses: their include folder, nothing linked
#   TEST_DEPS  what the test binary needs besides
#
# Includes keep their folder spelling ("platform/json.h", "lib/utils/utiles.h"). Each target
# publishes an include folder of its own in the build tree that holds only its folder, as a
# link: <build>/include/lib_utils/lib/utils -> src/lib/utils. A target therefore sees its own
# folder and those of what it declares (and what they declare), and an include that runs
# upwards or into a target it does not declare fails to build.
function(mirelune_include_folder name out)
  set(folder ${PROJECT_BINARY_DIR}/include/${name})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/src/")
    file(RELATIVE_PATH spelling ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    file(RELATIVE_PATH spelling ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  get_filename_component(parent ${folder}/${spelling} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/${spelling} SYMBOLIC)
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(mirelune_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  mirelune_include_folder(${name} own)
  set(header_folders ${own})
  foreach(dep IN LISTS ARG_INCLUDES)
    list(APPEND header_folders ${PROJECT_BINARY_DIR}/include/${dep})
  endforeach()
  if(sources)
    set(scope PUBLIC)
    add_library(${name} STATIC ${sources})
  else()
    set(scope INTERFACE)
    add_library(${name} INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${header_folders})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(MIRELUNE_TESTS AND tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_test PRIVATE
      MIRELUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MIRELUNE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    add_test(NAME ${name} COMMAND ${name}_test)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# mirelune_include_must_fail(TARGET HEADER): a test that compiles one file including HEADER
# with what TARGET sees, and passes only when the compiler cannot find the header, so a
# change that lets a target reach past its declared dependencies shows.
function(mirelune_include_must_fail target header)
  string(MAKE_C_IDENTIFIER "${target}_${header}" probe)
  set(source ${PROJECT_BINARY_DIR}/include-probes/${probe}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(probe_${probe} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(probe_${probe} PRIVATE ${target})
  add_test(NAME include_boundary_${probe}
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target probe_${probe})
  set_tests_properties(include_boundary_${probe} PROPERTIES
    PASS_REGULAR_EXPRESSION "${header}: No such file or directory" TIMEOUT 120)
endfunction()
