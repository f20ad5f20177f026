# Brings the instrumented training build up to date and, when it has changed, compiles the programs of the repository
# with it and keeps the counts they leave as the profile of the optimized build. The stamp is touched only then.
#
#   cmake -DSOURCE=... -DTRAINING=... -DPROFILE=... -DSTAMP=... -DGENERATOR=... -DCOMPILER=... -DFLAGS=...
#         -P train_compiler.cmake
cmake_minimum_required(VERSION 3.25)

foreach(argument SOURCE TRAINING PROFILE STAMP GENERATOR COMPILER)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "train_compiler.cmake needs -D${argument}=...")
    endif()
endforeach()

set(counts ${TRAINING}/counts)
# Configured again only when what it is configured with has changed.
set(configuration -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${COMPILER}
                  "-DCMAKE_CXX_FLAGS=${FLAGS}" -DMRV_PROFILE_GENERATE=${counts})
set(configured_file ${TRAINING}/configured-with)
set(configured "")
if(EXISTS ${TRAINING}/CMakeCache.txt AND EXISTS ${configured_file})
    file(READ ${configured_file} configured)
endif()
# Quiet while it works; what a failing step printed is shown, since that is where its reason is.
function(run_quietly what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${output}The training build could not be ${what} (${status}): ${TRAINING}")
    endif()
endfunction()

if(NOT configured STREQUAL "${configuration}")
    file(REMOVE ${configured_file})
    run_quietly(configured ${CMAKE_COMMAND} -S ${SOURCE} -B ${TRAINING} ${configuration} --log-level=WARNING)
    file(WRITE ${configured_file} "${configuration}")
endif()
run_quietly(built ${CMAKE_COMMAND} --build ${TRAINING} --target tarvo)

# The instrumented programs and libraries decide whether the profile is still that of the code.
file(GLOB binaries ${TRAINING}/bin/*.so ${TRAINING}/bin/tarvo)
list(SORT binaries)
set(hashes "")
foreach(binary IN LISTS binaries)
    file(SHA256 ${binary} hash)
    string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 signature "${hashes}")
set(signature_file ${PROFILE}/signature)
if(EXISTS ${STAMP} AND EXISTS ${signature_file})
    file(READ ${signature_file} previous)
    if(previous STREQUAL signature)
        return()
    endif()
endif()

# Each program in a project of its own, in a home of its own, as a user would compile it. Programs that are meant to
# fail count as much as the others: messages are part of a compile's work.
set(work ${TRAINING}/work)
file(REMOVE_RECURSE ${counts} ${work})
file(MAKE_DIRECTORY ${work}/home)
set(ENV{TARVO_HOME} ${work}/home)
set(tarvo ${TRAINING}/bin/tarvo)
file(GLOB_RECURSE programs ${SOURCE}/tests/programs/*.mrv ${SOURCE}/examples/*.mrv ${SOURCE}/library/iec/*.mrv)
list(SORT programs)
list(LENGTH programs count)
set(compiled 0)
foreach(program IN LISTS programs)
    cmake_path(GET program STEM name)
    set(project ${work}/${name})
    execute_process(COMMAND ${tarvo} new ${project} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
        execute_process(COMMAND ${tarvo} import ${project} ${program} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(status EQUAL 0)
        execute_process(COMMAND ${tarvo} compile ${project} ${name} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
        if(status EQUAL 0)
            math(EXPR compiled "${compiled} + 1")
        endif()
    endif()
    file(REMOVE_RECURSE ${project})
endforeach()
if(compiled EQUAL 0)
    message(FATAL_ERROR "The training build compiled none of the ${count} programs: try ${tarvo} by hand")
endif()

file(REMOVE_RECURSE ${PROFILE})
file(COPY ${counts}/ DESTINATION ${PROFILE})
file(WRITE ${signature_file} "${signature}")
file(TOUCH ${STAMP})
message(STATUS "Profiled ${compiled} successful compiles of ${count} programs")
