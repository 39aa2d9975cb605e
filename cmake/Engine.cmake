# Helpers shared by every library's CMakeLists.txt.
#
# Sources are picked up from the listed folders (not recursively), so adding a file to a
# library needs no edit here; CONFIGURE_DEPENDS makes a new file trigger a re-configure.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Warnings for the project's own code only; third-party headers come in through -isystem.
set(ENGINE_WARNINGS -Wall -Wextra)
# The test programs compile their files in unity batches, where GCC takes every file after the
# first for a header and warns that a test's class derives from a fixture of an anonymous
# namespace; each such class is still defined in one file only.
set(ENGINE_TEST_WARNINGS ${ENGINE_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

# engine_library(NAME <target> DIRS <dir>... [DEPS <target>...] [PCH <header>...])
function(engine_library)
    cmake_parse_arguments(ARG "" "NAME" "DIRS;DEPS;PCH" ${ARGN})
    set(sources)
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
        list(APPEND sources ${found})
    endforeach()
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/engine)
    target_compile_options(${ARG_NAME} PRIVATE ${ENGINE_WARNINGS})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    if(ARG_PCH)
        target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# engine_test(NAME <target> LABEL <tier> DIRS <dir>... DEPS <target>...)
# One GoogleTest executable per area and tier, registered with ctest as one test.
function(engine_test)
    cmake_parse_arguments(ARG "" "NAME;LABEL;TIMEOUT" "DIRS;DEPS" ${ARGN})
    set(sources)
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${ARG_NAME} ${sources})
    # The files are compiled in unity batches, several files as one, which parses the engine's
    # headers once per batch instead of once per file. A batch shares one anonymous namespace and
    # what its files declare at file scope, so a helper that two files need lives in a header of
    # tests/support or of the area, and helpers that differ have names that differ.
    set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD ON)
    # Every test file parses GoogleTest first: from the one header precompiled for all programs
    # (test_pch in tests/CMakeLists.txt).
    target_precompile_headers(${ARG_NAME} REUSE_FROM test_pch)
    target_compile_options(${ARG_NAME} PRIVATE ${ENGINE_TEST_WARNINGS} -pthread)
    target_link_libraries(${ARG_NAME} PRIVATE test_support ${ARG_DEPS})
    if(ARG_LABEL STREQUAL "gl")
        target_link_libraries(${ARG_NAME} PRIVATE test_support_gl)
    endif()
    # Only a safety net against a hung program: every wait inside has its own, with a message,
    # and the slowest program takes a few minutes on a loaded machine.
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 1800)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} --gtest_color=no)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "ENGINE_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ENGINE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# engine_headers_only(<target> PUBLIC|PRIVATE <pkg-config prefix>...): the headers and compile
# flags that pkg_check_modules(<prefix> ...) found, without its libraries: for libraries the engine
# opens on first use (platform/linux/LazyLibrary.h), so that a call that bypasses the library's
# table fails to link.
function(engine_headers_only target scope)
    foreach(prefix ${ARGN})
        target_include_directories(${target} SYSTEM ${scope} ${${prefix}_INCLUDE_DIRS})
        target_compile_options(${target} ${scope} ${${prefix}_CFLAGS_OTHER})
    endforeach()
endfunction()
