// What other programs link against: each library of the build exports exactly the names of its list in this folder,
// read from the library's dynamic symbol table, and as many as its interface counts. A suite library's flat functions
// are those that its bridge carries.
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct Library {
    const char* name;
    /// The number of exports that its interface gives.
    std::size_t count;
};

constexpr Library kLibraries[] = {
    {"compif_proxy", 320},   {"objapi_proxy", 296}, {"fontlang_proxy", 48}, {"printobj_proxy", 58},
    {"symbols_proxy", 30},   {"bstr_proxy", 99},    {"xutil_proxy", 20},    {"online_proxy", 34},
    {"symserver_proxy", 13}, {"browser_proxy", 15}, {"reflist_proxy", 10},  {"environment_proxy", 22},
    {"compif_stub", 3},      {"objapi_stub", 3},    {"symbols_stub", 3},    {"bstr_stub", 4},
    {"online_stub", 3},      {"xutil_stub", 3},     {"browser_stub", 3},    {"environment_stub", 3},
    {"symserver_stub", 3},   {"reflist_stub", 3},   {"fontlang_stub", 1},   {"printobj_stub", 1},
    {"setup_actions", 10},
};

/// A symbol as a reader of the interface writes it: C++ names demangled, the deleting destructor told apart from
/// the destructor, whose demangled name it shares.
std::string readable(const std::string& symbol)
{
    if (!symbol.starts_with("_Z"))
        return symbol;
    int status = 0;
    char* text = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status != 0)
        return symbol;
    std::string name = text;
    std::free(text);
    if (symbol.ends_with("D0Ev"))
        name += " [deleting]";
    return name;
}

template <typename T>
T at(const std::string& image, std::size_t offset)
{
    T value{};
    if (offset + sizeof value <= image.size())
        std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

/// The names that the library defines in its dynamic symbol table, as the table holds them. The name of its version,
/// which the table holds as an absolute symbol, is not an export.
std::set<std::string> symbolsOf(const std::filesystem::path& library)
{
    std::ifstream in(library, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto header = at<Elf64_Ehdr>(image, 0);
    std::set<std::string> names;
    if (image.size() < sizeof header || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return names;
    auto section = [&](std::size_t index) {
        return at<Elf64_Shdr>(image, header.e_shoff + index * header.e_shentsize);
    };
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr symbols = section(index);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize == 0)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (std::size_t entry = 1; entry < symbols.sh_size / symbols.sh_entsize; ++entry) {
            const auto symbol = at<Elf64_Sym>(image, symbols.sh_offset + entry * symbols.sh_entsize);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS)
                continue;
            names.insert(image.c_str() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

std::set<std::string> exportsOf(const std::filesystem::path& library)
{
    std::set<std::string> names;
    for (const std::string& symbol : symbolsOf(library))
        names.insert(readable(symbol));
    return names;
}

struct ExportList {
    std::vector<std::string> names;
    /// Those that the platform adds to the interface's names (a line that starts with "+ ").
    std::size_t added = 0;
};

ExportList listOf(const std::string& library)
{
    std::ifstream in(std::filesystem::path(MRV_EXPORT_LISTS) / (library + ".txt"));
    ExportList list;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with("+ ")) {
            line.erase(0, 2);
            ++list.added;
        }
        list.names.push_back(line);
    }
    return list;
}

std::filesystem::path builtLibrary(const std::string& library)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "bin" / ("lib" + library + ".so");
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "\n    " + name;
    return text;
}

void expectExactly(const std::set<std::string>& listed, const std::set<std::string>& exported)
{
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(listed.begin(), listed.end(), exported.begin(), exported.end(), std::back_inserter(missing));
    std::set_difference(exported.begin(), exported.end(), listed.begin(), listed.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "not exported:" << joined(missing);
    EXPECT_TRUE(extra.empty()) << "exported beside the list:" << joined(extra);
}

class Exports : public testing::TestWithParam<Library> {};

TEST_P(Exports, AreTheListedNamesAndNothingElse)
{
    const Library& library = GetParam();
    const ExportList list = listOf(library.name);
    const std::set<std::string> listed(list.names.begin(), list.names.end());
    ASSERT_EQ(listed.size(), list.names.size()) << "a name is listed twice";
    EXPECT_EQ(list.names.size() - list.added, library.count) << "the list does not hold what the interface counts";

    const std::filesystem::path path = builtLibrary(library.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    expectExactly(listed, exportsOf(path));
}

INSTANTIATE_TEST_SUITE_P(Libraries, Exports, testing::ValuesIn(kLibraries),
                         [](const testing::TestParamInfo<Library>& info) { return std::string(info.param.name); });

/// A suite library with a table: its flat functions are those that its proxy exports for older add-ons under the same
/// names, less the proxy's own entry point, with the variants that its stub calls in place of some of them or beside
/// them.
struct SuiteLibrary {
    const char* name;
    const char* proxy;
    std::vector<std::string> proxyOnly;
    std::vector<std::string> libraryOnly;
};

const SuiteLibrary kSuiteLibraries[] = {
    {"compif_lib", "compif_proxy", {"DllMain"}, {}},
    {"objapi_lib", "objapi_proxy", {}, {"AUTLogErrorNumberVar"}},
    {"symbols_lib", "symbols_proxy", {}, {}},
    {"xutil_lib",
     "xutil_proxy",
     {"AUTReadDBRecords", "AUTReadDBRecordsEx"},
     {"AUTReadDBRecordsMemory", "AUTReadDBRecordsExMemory"}},
    {"online_lib", "online_proxy", {}, {}},
    {"symserver_lib", "symserver_proxy", {}, {}},
    {"browser_lib", "browser_proxy", {"DllMain"}, {}},
    {"reflist_lib", "reflist_proxy", {}, {}},
    {"environment_lib", "environment_proxy", {}, {}},
    {"fontlang_lib", "fontlang_proxy", {}, {}},
    {"printobj_lib", "printobj_proxy", {}, {}},
};

/// The flat functions of a library: its exports that are not C++ names, less the marks of its sections' ends that
/// the linker adds.
std::set<std::string> flatFunctionsOf(const std::filesystem::path& library)
{
    std::set<std::string> names;
    for (const std::string& symbol : symbolsOf(library)) {
        const bool isLinkers = symbol == "__bss_start" || symbol == "_edata" || symbol == "_end";
        if (!symbol.starts_with("_Z") && !isLinkers)
            names.insert(symbol);
    }
    return names;
}

class SuiteExports : public testing::TestWithParam<SuiteLibrary> {};

TEST_P(SuiteExports, AreTheFunctionsThatTheBridgeCarries)
{
    const SuiteLibrary& library = GetParam();
    std::set<std::string> expected;
    for (const std::string& name : listOf(library.proxy).names) {
        const bool isFlat = name.find_first_of(":( ") == std::string::npos;
        if (isFlat && std::ranges::find(library.proxyOnly, name) == library.proxyOnly.end())
            expected.insert(name);
    }
    expected.insert(library.libraryOnly.begin(), library.libraryOnly.end());

    const std::filesystem::path path = builtLibrary(library.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    expectExactly(expected, flatFunctionsOf(path));
}

INSTANTIATE_TEST_SUITE_P(Libraries, SuiteExports, testing::ValuesIn(kSuiteLibraries),
                         [](const testing::TestParamInfo<SuiteLibrary>& info) { return std::string(info.param.name); });

} // namespace
