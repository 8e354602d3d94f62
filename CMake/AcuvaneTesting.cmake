include(GoogleTest)

# A private X server for one test program. Tests otherwise share one display, where the windows
# of other tests may cover a window being read back through X.
set(ACUVANE_OWN_DISPLAY ${PROJECT_SOURCE_DIR}/CMake/acuvane-own-display)

# acuvane_add_gtest(<target> [KEYBOARD] [OWN_DISPLAY] SOURCES <files...> LIBRARIES <libs...>
#                   [LABELS <labels...>])
# Builds a GoogleTest program and lets ctest discover its cases when the tests run,
# so that discovery happens under the same X display as the tests. The program's main sets
# ACUVANE_SOURCE_DIR, ACUVANE_BINARY_DIR, ACUVANE_SHARED_DATA and ACUVANE_MODULE_PATH; the
# programs include the helpers of Testing/ as they need them (AcuvaneTclInterp.h with
# TclWrapping among LIBRARIES, AcuvaneOperatorMessages.h with Lumora).
# KEYBOARD: the cases type into windows. Tests run in parallel on one X display, and only one
# window has the keyboard focus, so such programs never run at the same time as each other.
# OWN_DISPLAY: the cases read windows back through X (screenshots); they get a display of their own.
# LABELS: ctest labels of every case (`host`: the case runs the module inside the host).
# SERIAL: the cases measure the time from a tracker's message to the screen and run alone.
function(acuvane_add_gtest target)
  cmake_parse_arguments(ARG "KEYBOARD;OWN_DISPLAY;SERIAL" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  set(lock)
  if(ARG_KEYBOARD)
    set(lock RESOURCE_LOCK x-keyboard-focus)
  endif()
  if(ARG_SERIAL)
    list(APPEND lock RUN_SERIAL TRUE)
  endif()
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/Testing/AcuvaneTestMain.cxx)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/Testing)
  target_compile_definitions(${target} PRIVATE
    ACUVANE_SOURCE_DIR_VALUE="${PROJECT_SOURCE_DIR}"
    ACUVANE_BINARY_DIR_VALUE="${PROJECT_BINARY_DIR}"
    ACUVANE_SHARED_DATA_VALUE="${PROJECT_SOURCE_DIR}/../shared/data"
    ACUVANE_MODULE_PATH_VALUE="${ACUVANE_MODULE_OUTPUT_DIRECTORY}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock
    # The shared helpers of Testing/: events, errors, folders and files, pictures, and render
    # windows read back to PNG.
    VTK::CommonCore VTK::CommonMath VTK::CommonDataModel VTK::IOImage VTK::RenderingCore
    VTK::vtksys
    # Test programs open render windows; vtk_module_autoinit below registers these.
    VTK::RenderingOpenGL2 VTK::RenderingFreeType VTK::InteractionStyle VTK::RenderingUI)
  vtk_module_autoinit(TARGETS ${target} MODULES
    VTK::RenderingOpenGL2 VTK::RenderingFreeType VTK::InteractionStyle VTK::RenderingUI)
  if(ARG_OWN_DISPLAY)
    # ctest runs discovery and every case through the "emulator".
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ACUVANE_OWN_DISPLAY}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 ${lock} ${labels})
endfunction()

# acuvane_add_tcl_test(<name> <file.tcl>)
# Runs a script in the host with every module of the module folder started, `lumora --script
# FILE`, as `./acuvane script` does; it passes when the script completes without error.
function(acuvane_add_tcl_test name file)
  add_test(NAME ${name} COMMAND lumora --script ${file})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ACUVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ACUVANE_BINARY_DIR=${PROJECT_BINARY_DIR};ACUVANE_MODULE_PATH=${ACUVANE_MODULE_OUTPUT_DIRECTORY}"
    TIMEOUT 300)
endfunction()

# Every test a folder adds gets a settings folder of its own
# (XDG_CONFIG_HOME=<build>/Testing/settings/<test>) and a data folder of its own
# (XDG_DATA_HOME=<build>/Testing/settings/<test>-data: received scans, the Outbox), emptied
# before each ctest run (acuvane_fresh_test_settings), so that no test reads or writes the
# registry or the data of the person running them (their tracker address, their dialogs'
# folders, their Outbox). A folder that adds tests with add_test calls
# acuvane_give_tests_own_settings() at its end; a test that names its own folder keeps it.
# GoogleTest programs make private folders themselves (AcuvaneTestMain.cxx).
set(ACUVANE_TEST_SETTINGS ${PROJECT_BINARY_DIR}/Testing/settings)
function(acuvane_fresh_test_settings)
  add_test(NAME AcuvaneFreshSettings COMMAND ${CMAKE_COMMAND} -E rm -rf ${ACUVANE_TEST_SETTINGS})
  set_tests_properties(AcuvaneFreshSettings PROPERTIES FIXTURES_SETUP AcuvaneSettings)
endfunction()

function(acuvane_give_tests_own_settings)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} ENVIRONMENT environment)
    if(NOT environment MATCHES "XDG_DATA_HOME=")
      set_property(TEST ${test} APPEND PROPERTY
        ENVIRONMENT "XDG_DATA_HOME=${ACUVANE_TEST_SETTINGS}/${test}-data")
    endif()
    if(environment MATCHES "XDG_CONFIG_HOME=")
      continue()
    endif()
    set_property(TEST ${test} APPEND PROPERTY
      ENVIRONMENT "XDG_CONFIG_HOME=${ACUVANE_TEST_SETTINGS}/${test}")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED AcuvaneSettings)
  endforeach()
endfunction()
