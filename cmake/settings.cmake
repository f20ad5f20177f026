# Language, warnings, sanitizers and where the results go.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_DEBUG "-g1 -D_GLIBCXX_ASSERTIONS")

# g++ 12 sees overlapping copies in plain std::string concatenation, hence -Wno-restrict.
add_compile_options(-Wall -Wextra -Werror -Wno-restrict -Wno-missing-field-initializers)
add_compile_options(-fno-semantic-interposition)

option(MRV_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(MRV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

find_program(MRV_CCACHE ccache)
if(MRV_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MRV_CCACHE})
endif()

# Programs and libraries lie side by side and find each other wherever the folder is moved.
set(MRV_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${MRV_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${MRV_BIN_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
