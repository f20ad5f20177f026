# The five kinds of target. Each function takes
#   SOURCES  its files
#   PUBLIC   the libraries that its headers use
#   PRIVATE  the libraries that only its code uses
#   LOADS    the targets that it loads by name or starts, and that must therefore be built with it

include(GoogleTest)

function(mrv_configure_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE;LOADS" ${ARGN})
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_LOADS)
        add_dependencies(${name} ${ARG_LOADS})
    endif()

    # The platform cannot even name a header of the product.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
    set(platform ${PROJECT_SOURCE_DIR}/platform)
    cmake_path(IS_PREFIX platform ${CMAKE_CURRENT_SOURCE_DIR} is_platform)
    if(NOT is_platform)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    endif()
endfunction()

# A shared library, or with STATIC or OBJECT a piece of one. State belongs in shared libraries only.
function(mrv_library name)
    cmake_parse_arguments(ARG "STATIC;OBJECT" "" "" ${ARGN})
    if(ARG_STATIC)
        add_library(${name} STATIC)
    elseif(ARG_OBJECT)
        add_library(${name} OBJECT)
    else()
        add_library(${name} SHARED)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
    mrv_configure_target(${name} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# A shared library that exports exactly what its code marks for export: everything else is built hidden, and the
# standard library's template instances stay inside.
function(mrv_exports_by_name name)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set(map ${PROJECT_SOURCE_DIR}/cmake/standard_library_local.map)
    target_link_options(${name} PRIVATE LINKER:--version-script=${map})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# A library of the suite, or a bridge to one (docs/suite_libraries.md). Its symbols carry its own name as their
# version, so that a proxy can export the same names without the stub calling back into it.
function(mrv_suite_library name)
    mrv_library(${name} ${ARGN})
    target_link_options(${name} PRIVATE LINKER:--default-symver)
endfunction()

function(mrv_program name)
    add_executable(${name})
    mrv_configure_target(${name} ${ARGN})
endfunction()

# A GoogleTest program. CTest runs each of its tests in a process and a home of its own.
function(mrv_test name)
    mrv_program(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE test_support)
    # Optimizing the assertion macros costs far more time than it saves.
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

function(mrv_benchmark name)
    mrv_program(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
