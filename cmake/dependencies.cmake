# Everything comes from the system; scripts/packages.txt names the Debian packages.

# Access lists: the library that the system's own tools use.
find_library(ACL_LIBRARY acl REQUIRED)
find_path(ACL_INCLUDE_DIR sys/acl.h REQUIRED)
find_package(benchmark REQUIRED)
find_package(BISON 3.8 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport Test Widgets)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

set_property(TARGET Qt6::Core APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_NO_KEYWORDS)
# These are absolute paths that no test uses, and they would defeat the compiler cache.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
