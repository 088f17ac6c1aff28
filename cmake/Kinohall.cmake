# Build helpers shared by every folder. Sources are globbed so that adding a file
# to a folder needs no edit here.

# Adds the subfolders of DIR that have their own CMakeLists.txt, in name order;
# a folder without one is searched further down.
function(kh_add_subdirs dir)
  if(NOT IS_ABSOLUTE ${dir})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      if(EXISTS ${child}/CMakeLists.txt)
        add_subdirectory(${child})
      else()
        kh_add_subdirs(${child})
      endif()
    endif()
  endforeach()
endfunction()

# kh_glob(OUT [RECURSE]) : the .cpp files of the current folder.
function(kh_glob out)
  cmake_parse_arguments(A "RECURSE" "" "" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# A platform stand-in or host library: shared, default visibility, headers
# included as "<folder>/<Header>.h" from platform/ (or host/).
# kh_shared_library(NAME [INCLUDE_ROOT dir] [DEPS ...] [SOURCES ...])
function(kh_shared_library name)
  cmake_parse_arguments(A "" "INCLUDE_ROOT" "DEPS;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    kh_glob(A_SOURCES RECURSE)
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  if(NOT A_INCLUDE_ROOT)
    get_filename_component(A_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  target_include_directories(${name} PUBLIC ${A_INCLUDE_ROOT} ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY KH_PLATFORM_LIBS ${name})
endfunction()

# Builds every test program labelled "threads" (the ThreadSanitizer pass builds only these).
add_custom_target(kh_thread_tests)

# Labels the tests gtest_discover_tests finds in TARGET. A list of labels does not
# survive discovery's PROPERTIES (its ";" splits it), so they are set by a file
# CTest includes after the discovered tests. "threads" also puts TARGET in the
# ThreadSanitizer pass. kh_discovered_labels(TARGET LABEL...)
function(kh_discovered_labels target)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file} "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARGN}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  if("threads" IN_LIST ARGN)
    add_dependencies(kh_thread_tests ${target})
  endif()
endfunction()

# A GoogleTest program from the .cpp files of the current folder. LABELS go on
# each of its tests: "threads" marks suites where threads meet, which
# scripts/test.sh also runs under ThreadSanitizer (ctest -L threads).
# kh_test(NAME [DEPS ...] [SOURCES ...] [LABELS ...])
function(kh_test name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;LABELS" ${ARGN})
  if(NOT A_SOURCES)
    kh_glob(A_SOURCES)
  endif()
  # Test programs read the stand-ins' records, so they keep them whole.
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/recording/RecordEverything.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} LogWriter GTest::gtest GTest::gmock GTest::gtest_main
                                        Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                       PROPERTIES ENVIRONMENT "KH_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  if(A_LABELS)
    kh_discovered_labels(${name} ${A_LABELS})
  endif()
endfunction()
