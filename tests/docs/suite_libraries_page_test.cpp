// The page on the suite libraries counts, for each bridged library, the rows of its table and those with behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

struct Counts {
    int functions = 0;
    int withBehaviour = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& counts)
{
    return out << counts.functions << " functions, " << counts.withBehaviour << " with behaviour";
}

/// What a library's table holds: a row of behaviour Real or Hand has behaviour here.
Counts tableCounts(const std::filesystem::path& table)
{
    std::ifstream in(table);
    Counts counts;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("FN("))
            continue;
        ++counts.functions;
        if (line.starts_with("FN(Real,") || line.starts_with("FN(Hand,"))
            ++counts.withBehaviour;
    }
    return counts;
}

struct Page {
    std::map<std::string, Counts> libraries;
    int total = -1;
    int totalWithBehaviour = -1;
};

Page readPage(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Page page;
    const std::regex row(R"(\n\| (\w+_lib) \| (\d+) \| (\d+) \|)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        page.libraries[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
    std::smatch totals;
    if (std::regex_search(text, totals, std::regex(R"(Of the\s+(\d+)\s+bridged functions these (\d+) are)"))) {
        page.total = std::stoi(totals[1]);
        page.totalWithBehaviour = std::stoi(totals[2]);
    }
    return page;
}

TEST(SuiteLibrariesPage, CountsWhatTheTablesHold)
{
    const Page page = readPage(std::filesystem::path(MRV_SOURCE_DIR) / "docs" / "suite_libraries.md");
    std::map<std::string, Counts> tables;
    Counts sum;
    for (const auto& folder :
         std::filesystem::directory_iterator(std::filesystem::path(MRV_SOURCE_DIR) / "platform" / "suite")) {
        const std::filesystem::path table = folder.path() / "functions.def";
        if (!std::filesystem::exists(table))
            continue;
        const Counts counts = tableCounts(table);
        tables[folder.path().filename().string() + "_lib"] = counts;
        sum.functions += counts.functions;
        sum.withBehaviour += counts.withBehaviour;
    }
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(page.libraries, tables);
    EXPECT_EQ(page.total, sum.functions);
    EXPECT_EQ(page.totalWithBehaviour, sum.withBehaviour);
}

} // namespace
