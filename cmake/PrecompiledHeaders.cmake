# Nearly every source parses the same library headers before a line of its own: nlohmann/json
# (through the engine's headers), glm, a good part of the standard library and, in the tests,
# GoogleTest and GoogleMock. Parsing them costs about a third of the compile time of a file, so
# they are precompiled once per build and every target reuses that one result.
#
# Only outside headers go in: a project header here would hide a missing include in the sources
# and rebuild everything whenever it changes. Configure with -DSTRONGROOM_PCH=OFF to check that
# every file still includes what it uses.
option(STRONGROOM_PCH "Precompile the heavy library headers every source parses" ON)

set(STRONGROOM_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
  <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>
  <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# The producers compile nothing of their own; they exist so that the precompiled header is built
# with exactly the flags its users share (a reuser that adds a definition is fine, one that lacks
# a definition the header was built with is not).
function(strongroom_pch_producer name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Builds the precompiled header the other targets reuse.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE strongroom_warnings ${ARGN})
endfunction()

if(STRONGROOM_PCH)
  # For the libraries, the executables and the benchmarks.
  strongroom_pch_producer(strongroom_pch strongroom_library_headers)
  target_precompile_headers(strongroom_pch PRIVATE ${STRONGROOM_PCH_HEADERS})
endif()

# The tests' own header adds GoogleTest; it needs GTest found first (see tests/CMakeLists.txt).
function(strongroom_test_pch_producer)
  if(STRONGROOM_PCH)
    strongroom_pch_producer(strongroom_test_pch strongroom_library_headers GTest::gtest GTest::gmock)
    target_precompile_headers(strongroom_test_pch PRIVATE
      ${STRONGROOM_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

function(strongroom_use_pch producer)
  if(STRONGROOM_PCH)
    foreach(target ${ARGN})
      target_precompile_headers(${target} REUSE_FROM ${producer})
      set_property(GLOBAL APPEND PROPERTY STRONGROOM_PCH_USERS ${target})
    endforeach()
  endif()
endfunction()

# A source given compile options of its own (the fuzzing instrumentation, for one) no longer
# matches the flags the header was precompiled with, and clang refuses the header outright; such
# a file parses the headers itself. Checked once every directory has set its properties.
function(strongroom_pch_skip_own_options)
  get_property(targets GLOBAL PROPERTY STRONGROOM_PCH_USERS)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_source_file_property(options ${source} DIRECTORY ${dir} COMPILE_OPTIONS)
      get_source_file_property(flags ${source} DIRECTORY ${dir} COMPILE_FLAGS)
      if(options OR flags)
        set_source_files_properties(${source} DIRECTORY ${dir} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
if(STRONGROOM_PCH)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL strongroom_pch_skip_own_options)
endif()
