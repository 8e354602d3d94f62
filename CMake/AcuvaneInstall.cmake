# The installed layout (GNUInstallDirs), the same under every prefix, and relocatable: every
# installed binary finds the host's libraries relative to itself ($ORIGIN), never by the prefix.
#   bin/                                  the programs
#   lib/<multiarch>/lumora/               the host's libraries, private to it
#   lib/<multiarch>/lumora/modules/       the modules the host starts
#   share/lumora/                         examples and the operator's session
#   share/doc/acuvane/                    the README and its pictures
#   include/lumora/                       the host libraries' headers, for modules built elsewhere
#   lib/<multiarch>/cmake/Lumora/         their package configuration: find_package(Lumora)
if(NOT CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  # Debian's multiarch folder under any prefix, not only /usr, so that a test install into a
  # temporary folder is laid out as the package is.
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)
set(LUMORA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/lumora)
set(LUMORA_INSTALL_MODULEDIR ${LUMORA_INSTALL_LIBDIR}/modules)
set(LUMORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/lumora)
set(ACUVANE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/acuvane)
set(LUMORA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/lumora)
set(LUMORA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lumora)

# $ORIGIN-relative run paths from an installed folder to another.
function(_acuvane_origin_rpath variable from to)
  file(RELATIVE_PATH relative /${from} /${to})
  set(${variable} "$ORIGIN/${relative}" PARENT_SCOPE)
endfunction()
# The programs find the host's libraries, and the module's library, which the phantom generator,
# the simulator and the report link.
_acuvane_origin_rpath(program_to_libraries ${CMAKE_INSTALL_BINDIR} ${LUMORA_INSTALL_LIBDIR})
_acuvane_origin_rpath(program_to_modules ${CMAKE_INSTALL_BINDIR} ${LUMORA_INSTALL_MODULEDIR})
set(ACUVANE_PROGRAM_RPATH ${program_to_libraries} ${program_to_modules})
_acuvane_origin_rpath(ACUVANE_MODULE_RPATH ${LUMORA_INSTALL_MODULEDIR} ${LUMORA_INSTALL_LIBDIR})

# acuvane_install_programs(<target>...): executables into bin/.
function(acuvane_install_programs)
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "${ACUVANE_PROGRAM_RPATH}")
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# acuvane_install_host_library(<target>): one of the host's shared libraries into its own folder,
# with its folder's headers, exported as Lumora::<target> for modules built against the
# installed host. Its headers are found in its source folder when built here.
function(acuvane_install_host_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}> $<INSTALL_INTERFACE:${LUMORA_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT LumoraTargets LIBRARY DESTINATION ${LUMORA_INSTALL_LIBDIR})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  install(FILES ${headers} DESTINATION ${LUMORA_INSTALL_INCLUDEDIR})
endfunction()

# acuvane_install_module_library(<target>): a library of a module's own (its GUI-free core), beside
# the host's libraries; neither exported nor started as a module.
function(acuvane_install_module_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${LUMORA_INSTALL_LIBDIR})
endfunction()

# acuvane_install_modules(<target>...): loadable modules into the folder the host starts.
function(acuvane_install_modules)
  set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "${ACUVANE_MODULE_RPATH}")
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${LUMORA_INSTALL_MODULEDIR})
endfunction()

# acuvane_install_host_package(): the package configuration of the exported host libraries,
# after the last of them. The config finds their VTK, ITK and Tcl again.
function(acuvane_install_host_package)
  include(CMakePackageConfigHelpers)
  install(EXPORT LumoraTargets NAMESPACE Lumora:: DESTINATION ${LUMORA_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/CMake/LumoraConfig.cmake.in
    ${PROJECT_BINARY_DIR}/LumoraConfig.cmake INSTALL_DESTINATION ${LUMORA_INSTALL_CMAKEDIR}
    PATH_VARS LUMORA_INSTALL_MODULEDIR)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/LumoraConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/LumoraConfig.cmake
    ${PROJECT_BINARY_DIR}/LumoraConfigVersion.cmake DESTINATION ${LUMORA_INSTALL_CMAKEDIR})
endfunction()

# acuvane_install_man_page(<program> <summary>): the program's page in section 1, made by
# help2man from its --help whenever the program is built, so the page cannot say other than the
# program does.
find_program(HELP2MAN help2man REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
function(acuvane_install_man_page target summary)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
      --name=${summary} --output=${page} $<TARGET_FILE:${target}>
    DEPENDS ${target} COMMENT "Man page of ${target}" VERBATIM)
  add_custom_target(${target}-man-page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
