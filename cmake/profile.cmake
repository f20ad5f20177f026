# The optimized build lays out the compiler's libraries by a profile of real compiles, and optimizes each of them
# across its files at link time (docs/performance.md). The profile comes from a training build of its own below
# this one (`training/`), instrumented, which compiles the programs of the repository; it is made again whenever
# that build changes.
#
#   MRV_PROFILE_GUIDED      optimize the compiler's libraries by the profile of a training build
#   MRV_PROFILE_GENERATE    (the training build itself) write the profile of the compiler's libraries into this folder

option(MRV_PROFILE_GUIDED "Optimize the compiler's libraries by the profile of a training build" OFF)
set(MRV_PROFILE_GENERATE "" CACHE PATH "Write the profile of the compiler's libraries into this folder")

if(MRV_PROFILE_GUIDED AND MRV_PROFILE_GENERATE)
    message(FATAL_ERROR "A build either writes a profile or is optimized by one")
endif()
if(MRV_PROFILE_GUIDED AND MRV_SANITIZE)
    message(FATAL_ERROR "The sanitizers' build is not optimized by a profile")
endif()

# What a compile runs through, from the pre-parser of the source to the store; the rest is not worth the time that
# optimizing at link time costs.
set(MRV_COMPILER_TARGETS
    baselib blockstore codegen compif_lib compile_programs compile_server compiler_api controller frontend host
    icode objapi_lib optimizer tarvo workbench_core)

# Called once every target exists.
function(mrv_optimize_compiler)
    if(MRV_PROFILE_GENERATE)
        # Object files are named below the build folder, so that the optimized build finds its own.
        set(flags -fprofile-generate=${MRV_PROFILE_GENERATE} -fprofile-update=single
                  -fprofile-prefix-path=${PROJECT_BINARY_DIR})
        foreach(target IN LISTS MRV_COMPILER_TARGETS)
            target_compile_options(${target} PRIVATE ${flags})
            target_link_options(${target} PRIVATE ${flags})
        endforeach()
        return()
    endif()
    if(NOT MRV_PROFILE_GUIDED)
        return()
    endif()

    include(CheckIPOSupported)
    check_ipo_supported(RESULT supported OUTPUT why LANGUAGES CXX)
    if(NOT supported)
        message(FATAL_ERROR "The compiler cannot optimize at link time: ${why}")
    endif()

    set(training ${PROJECT_BINARY_DIR}/training)
    set(profile ${PROJECT_BINARY_DIR}/profile)
    set(stamp ${profile}/trained)
    # Runs every time; the stamp changes only when the profile does, and only then are the libraries compiled again.
    add_custom_target(compiler_profile
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE=${PROJECT_SOURCE_DIR} -DTRAINING=${training} -DPROFILE=${profile} -DSTAMP=${stamp}
            -DGENERATOR=${CMAKE_GENERATOR} -DCOMPILER=${CMAKE_CXX_COMPILER} -DFLAGS=${CMAKE_CXX_FLAGS}
            -P ${PROJECT_SOURCE_DIR}/cmake/train_compiler.cmake
        BYPRODUCTS ${stamp}
        COMMENT "Profiling the compiler in a training build"
        USES_TERMINAL
        VERBATIM
    )
    # The training build names its object files like this one, but its generated parser lies in its own folder,
    # so only the recorded places of the parser's functions differ, and their counts still apply.
    set_source_files_properties(${PROJECT_BINARY_DIR}/generated/frontend/statements/grammar.cpp
        TARGET_DIRECTORY frontend PROPERTIES COMPILE_OPTIONS -Wno-coverage-mismatch)
    foreach(target IN LISTS MRV_COMPILER_TARGETS)
        set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
        # Every object of these libraries has its counts; one that has none is an error, never a quiet build
        # without them.
        target_compile_options(${target} PRIVATE -fprofile-use=${profile} -fprofile-prefix-path=${PROJECT_BINARY_DIR}
                                                 -fprofile-partial-training)
        # g++ 12 sees overreads in inlined copies of short strings that cannot happen.
        target_link_options(${target} PRIVATE -Wno-stringop-overread)
        add_dependencies(${target} compiler_profile)
        # Every object of the library is compiled again with a new profile, not only those named by a full path.
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        list(TRANSFORM sources PREPEND "${folder}/" REGEX "^[^/]")
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${stamp})
    endforeach()
endfunction()
