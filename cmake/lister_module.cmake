# lister_module(NAME DEPS...): a static library lister_NAME from every .cpp in the folder.
function(lister_module name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(lister_${name} STATIC ${_sources})
    target_include_directories(lister_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lister_${name} PUBLIC ${ARGN})
  else()
    add_library(lister_${name} INTERFACE)
    target_include_directories(lister_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lister_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# lister_tests(NAME DEPS...): one GoogleTest program NAME_tests from every *_test.cpp in the
# folder, registered with ctest test by test.
function(lister_tests name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name}_tests ${_sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    LISTER_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LISTER_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
