include(GoogleTest)

# acuvane_add_gtest(<target> [KEYBOARD] SOURCES <files...> LIBRARIES <libs...>)
# Builds a GoogleTest program and lets ctest discover its cases when the tests run,
# so that discovery happens under the same X display as the tests. The program's main sets
# ACUVANE_SOURCE_DIR, ACUVANE_BINARY_DIR, ACUVANE_SHARED_DATA and ACUVANE_MODULE_PATH.
# KEYBOARD: the cases type into windows. Tests run in parallel on one X display, and only one
# window has the keyboard focus, so such programs never run at the same time as each other.
function(acuvane_add_gtest target)
  cmake_parse_arguments(ARG "KEYBOARD" "" "SOURCES;LIBRARIES" ${ARGN})
  set(lock)
  if(ARG_KEYBOARD)
    set(lock RESOURCE_LOCK x-keyboard-focus)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/CMake/AcuvaneTestMain.cxx)
  target_compile_definitions(${target} PRIVATE
    ACUVANE_SOURCE_DIR_VALUE="${PROJECT_SOURCE_DIR}"
    ACUVANE_BINARY_DIR_VALUE="${PROJECT_BINARY_DIR}"
    ACUVANE_SHARED_DATA_VALUE="${PROJECT_SOURCE_DIR}/../shared/data"
    ACUVANE_MODULE_PATH_VALUE="${ACUVANE_MODULE_OUTPUT_DIRECTORY}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  vtk_module_autoinit(TARGETS ${target} MODULES ${VTK_LIBRARIES})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 ${lock})
endfunction()

# acuvane_add_tcl_test(<name> <file.tcl>)
# Runs a script with acuvane-script, as `./acuvane script` does; it passes when the script
# completes without error.
function(acuvane_add_tcl_test name file)
  add_test(NAME ${name} COMMAND acuvane-script ${file})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ACUVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ACUVANE_BINARY_DIR=${PROJECT_BINARY_DIR};ACUVANE_MODULE_PATH=${ACUVANE_MODULE_OUTPUT_DIRECTORY}"
    TIMEOUT 300)
endfunction()
