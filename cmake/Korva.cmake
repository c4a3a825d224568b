# Shared build helpers.
include(GoogleTest)

set(KORVA_WARNINGS -Wall -Wextra)
# GCC 12 reports std::string appends as overlapping copies (-Wrestrict) in optimised builds
# where they are not (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND KORVA_WARNINGS -Wno-restrict)
endif()
if(KORVA_WERROR)
    list(APPEND KORVA_WARNINGS -Werror)
endif()
if(KORVA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # GCC 12 with the sanitizers and optimisation reports std::variant and std::optional members
    # as maybe-uninitialized where they are not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND KORVA_WARNINGS -Wno-maybe-uninitialized)
    endif()
endif()

# korva_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A layer or subsystem library; its headers are included as "platform/core/value.h". Every
# target names the root include path itself (privately), so that none gets it through a library.
function(korva_library name)
    cmake_parse_arguments(K "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${K_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
endfunction()

# korva_test(NAME LABEL label SOURCES ... [DEPS ...] [DB])
# A GoogleTest program; each test case is registered with CTest under LABEL.
# DB: the tests need the ERP template database (built once per run by the erp-template fixture).
function(korva_test name)
    cmake_parse_arguments(K "DB" "LABEL" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${K_SOURCES})
    target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
    target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
        korva-lsan-suppressions)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    set(props LABELS ${K_LABEL} TIMEOUT 300)
    if(K_DB)
        list(APPEND props FIXTURES_REQUIRED erp_template)
        target_link_libraries(${name} PRIVATE korva-test-support)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# korva_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark program (not a test).
function(korva_bench name)
    cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${K_SOURCES})
    target_compile_options(${name} PRIVATE ${KORVA_WARNINGS})
    # The same leak suppressions as the tests (the drawing libraries' caches live to exit).
    target_link_libraries(${name} PRIVATE ${K_DEPS} benchmark::benchmark korva-lsan-suppressions)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
