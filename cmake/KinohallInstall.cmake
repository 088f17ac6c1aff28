# cmake --install: the component, every stand-in and sibling library, the demo
# host and its demo data go to <prefix>/lib/kinohall, one folder as in the build
# (siblings are loaded from beside the component, and every binary finds the
# others through its $ORIGIN run path); <prefix>/bin/nuvaro-host links to the
# demo host. Headers go to <prefix>/include/kinohall, and a CMake package to
# <prefix>/lib/cmake/Kinohall, so that find_package(Kinohall) gives imported
# targets. Included last, when every library target exists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KH_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kinohall)
set(KH_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kinohall)
set(KH_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kinohall)

get_property(kh_install_libs GLOBAL PROPERTY KH_PLATFORM_LIBS)
foreach(kh_extra HostApi KPPainter)
  if(TARGET ${kh_extra})
    list(APPEND kh_install_libs ${kh_extra})
  endif()
endforeach()
list(REMOVE_DUPLICATES kh_install_libs)

install(TARGETS Kinohall ${kh_install_libs} nuvaro-host
        LIBRARY DESTINATION ${KH_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${KH_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/demo-data DESTINATION ${KH_INSTALL_LIBDIR} PATTERN ".stamp" EXCLUDE)
file(RELATIVE_PATH kh_host_link /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KH_INSTALL_LIBDIR}/nuvaro-host)
install(CODE "
  set(kh_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${kh_bin}\")
  file(CREATE_LINK \"${kh_host_link}\" \"\${kh_bin}/nuvaro-host\" SYMBOLIC)
  message(STATUS \"Installing: \${kh_bin}/nuvaro-host -> ${kh_host_link}\")")

# Headers keep the include paths of the build: "Kinohall/...", "com/...",
# "HostShell/..." (the host stand-ins sit beside the platform ones).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${KH_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/ DESTINATION ${KH_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "host" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/host/ DESTINATION ${KH_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

# The imported targets: one per installed library, linked to the project's
# libraries it links itself and to the third-party ones whose headers its own
# include (found by KinohallConfig.cmake); other third-party libraries are found
# by the run path.
set(kh_targets "# Imported targets of an installed Kinohall; read by KinohallConfig.cmake.\n")
foreach(lib ${kh_install_libs})
  set(kh_deps "")
  get_target_property(kh_links ${lib} LINK_LIBRARIES)
  foreach(dep ${kh_links})
    if(dep IN_LIST kh_install_libs)
      list(APPEND kh_deps Kinohall::${dep})
    elseif(dep STREQUAL "fmt::fmt" OR dep STREQUAL "PkgConfig::JSONCPP")
      list(APPEND kh_deps ${dep})
    endif()
  endforeach()
  string(APPEND kh_targets
         "add_library(Kinohall::${lib} SHARED IMPORTED)\n"
         "set_target_properties(Kinohall::${lib} PROPERTIES\n"
         "  IMPORTED_LOCATION \"\${Kinohall_MODULE_DIR}/$<TARGET_FILE_NAME:${lib}>\"\n"
         "  IMPORTED_SONAME \"$<TARGET_SONAME_FILE_NAME:${lib}>\"\n"
         "  INTERFACE_INCLUDE_DIRECTORIES \"\${Kinohall_INCLUDE_DIR}\"\n"
         "  INTERFACE_LINK_LIBRARIES \"${kh_deps}\")\n")
endforeach()
string(APPEND kh_targets
       "# The component is loaded, never linked: dlopen its IMPORTED_LOCATION.\n"
       "add_library(Kinohall::Kinohall MODULE IMPORTED)\n"
       "set_target_properties(Kinohall::Kinohall PROPERTIES\n"
       "  IMPORTED_LOCATION \"\${Kinohall_MODULE_DIR}/$<TARGET_FILE_NAME:Kinohall>\")\n"
       "# What a host compiles against: the component's interfaces and ids, over the COM stand-in.\n"
       "add_library(Kinohall::Interfaces INTERFACE IMPORTED)\n"
       "set_target_properties(Kinohall::Interfaces PROPERTIES\n"
       "  INTERFACE_INCLUDE_DIRECTORIES \"\${Kinohall_INCLUDE_DIR}\"\n"
       "  INTERFACE_LINK_LIBRARIES \"Kinohall::PlatformCom;\${CMAKE_DL_LIBS}\")\n")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cmake-package/KinohallTargets.cmake CONTENT "${kh_targets}")
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KinohallConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/cmake-package/KinohallConfig.cmake
                              INSTALL_DESTINATION ${KH_INSTALL_CMAKEDIR}
                              PATH_VARS KH_INSTALL_LIBDIR KH_INSTALL_INCLUDEDIR)
install(FILES ${CMAKE_BINARY_DIR}/cmake-package/KinohallConfig.cmake
              ${CMAKE_BINARY_DIR}/cmake-package/KinohallTargets.cmake
        DESTINATION ${KH_INSTALL_CMAKEDIR})
