// Filters, and finding an object among the children of another. Names and block numbers go through the index.
#include "host/ascii.h"
#include "host/handle_table.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/store/attributes.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/project_file.h"
#include "suite/objapi/store/project_list.h"
#include "suite/objapi/store/texts.h"

#include <algorithm>

namespace objapi {
namespace {

// One demand on an object: the attribute's text must equal this one, ignoring case. The conditions
// of a filter are joined by "and", so a filter without conditions fits every object.
struct Condition {
    Attribute attribute;
    std::string text;
};

using Filter = std::vector<Condition>;

// Shared by the whole process and deliberately not destroyed at exit, so that handles still work
// while other static objects are being torn down.
host::HandleTable<Filter>& filters()
{
    static auto& table = *new host::HandleTable<Filter>;
    return table;
}

// The reference points into the table, so it must not be used after AUTDestroyFilter has removed
// the filter.
Filter& filterFrom(HFilter handle)
{
    Filter* filter = filters().find(handle);
    if (!filter)
        throw Failure("the handle names no filter");
    return *filter;
}

// Gives the first condition on the attribute; a second one on the same attribute is left to
// matches. The view points into the filter, which has to outlive it.
std::optional<std::string_view> wantedText(const Filter& filter, Attribute attribute)
{
    const auto condition = std::ranges::find(filter, attribute, &Condition::attribute);
    return condition == filter.end() ? std::nullopt : std::optional<std::string_view>(condition->text);
}

// An attribute that is not set counts as an empty text, so a condition with an empty text fits it.
bool matches(const Object& object, const Filter& filter)
{
    return std::ranges::all_of(filter, [&](const Condition& condition) {
        return host::equalsIgnoringCase(readAttribute(object, condition.attribute).value_or(""), condition.text);
    });
}

// A block's id is computed from its folder's id and its name, so one lookup replaces a search. A
// name that does not parse, or that belongs to another kind of block, gives no candidates.
std::vector<Object> blockNamed(const Object& folder, ObjectType type, std::string_view name)
{
    const std::optional<BlockName> wanted = parseBlockName(name);
    if (!wanted || blockType(wanted->kind) != type || folder.type() != type::kBlockFolder)
        return {};
    const std::optional<Object> block = Object::find(folder.view(), blockId(folder.id(), *wanted));
    return block ? std::vector{*block} : std::vector<Object>();
}

// Narrows the search by one condition where the index or a computed id allows it, and otherwise
// gives the children of the type. The result may still break other conditions, so findFirst has to
// run matches over it.
std::vector<Object> candidatesUnder(const Object& parent, ObjectType type, const Filter& filter)
{
    const auto name = wantedText(filter, attribute::kName);
    const auto number = wantedText(filter, attribute::kBlockNumberText);
    // The number takes precedence over the name. As matches compares the text with the five-digit
    // form, block 12 is found by "00012" and not by "12".
    if (isBlockType(type) && number)
        return blockNamed(parent, type, std::string(prefixOf(blockKindOf(type))).append(*number));
    if (isBlockType(type) && name)
        return blockNamed(parent, type, *name);
    if (!hasUniqueName(type) || !name)
        return parent.children(type);
    // The key holds type and name but no parent, so objects of that name under other parents have
    // to be dropped.
    std::vector<Object> named = parent.withKey(Key::uniqueName(type, *name), type);
    std::erase_if(named, [&](const Object& object) { return object.record().parent != parent.id(); });
    return named;
}

// Passing the name down keeps projects of other names from being opened; without a name the whole
// list of that type is gone through.
std::vector<Object> listedEnvironments(ObjectType type, const Filter& filter)
{
    std::vector<Object> environments;
    for (ProjectFile* project : listedProjectFiles(type, wantedText(filter, attribute::kName)))
        environments.emplace_back(ObjectSet::current().viewOf(*project), kRootId, type);
    return environments;
}

// A parent of 0 means the home's list. When several candidates fit, the first in their order wins.
HObject findFirst(ObjectType type, HObject parent, const Filter& filter)
{
    const std::vector<Object> candidates =
        parent ? candidatesUnder(Object::from(parent), type, filter) : listedEnvironments(type, filter);
    const auto found = std::ranges::find_if(candidates, [&](const Object& object) { return matches(object, filter); });
    return found == candidates.end() ? 0 : found->handle();
}

} // namespace

HObject findNamed(ObjectType type, HObject parent, std::string_view name)
{
    return callForHandle([&] { return findFirst(type, parent, {{attribute::kName, std::string(name)}}); });
}

std::vector<HObject> listedProjects(ObjectType type)
{
    return call(std::vector<HObject>(), [&] {
        std::vector<HObject> handles;
        for (const Object& environment : listedEnvironments(type, Filter()))
            handles.push_back(environment.handle());
        return handles;
    });
}

// The name is compared by listedProjectFiles alone, as matches is not run on this way.
std::vector<HObject> listedProjectsNamed(ObjectType type, std::string_view name)
{
    return call(std::vector<HObject>(), [&] {
        std::vector<HObject> handles;
        for (const Object& environment : listedEnvironments(type, {{attribute::kName, std::string(name)}}))
            handles.push_back(environment.handle());
        return handles;
    });
}

// With "/a/Plant" and "/b/Plant" both listed as "Plant", asking for "/a/Plant" gives it back; were
// it the one listed, the answer would be empty. Paths are compared as written, so the folder has
// to be spelled as folderOf gives it.
std::filesystem::path folderBesideNamesakes(ObjectType type, std::string_view name, const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    const std::vector<HObject> namesakes = listedProjectsNamed(type, name);
    const bool isShared =
        std::ranges::any_of(namesakes, [&folder](HObject other) { return folderOf(other) != folder; });
    return isShared ? folder : std::filesystem::path();
}

std::filesystem::path folderBesideNamesakes(HObject object)
{
    const HObject project = object ? AUTGetEnvObject(object) : 0;
    return project ? folderBesideNamesakes(AUTGetObjectType(project), nameOf(project), folderOf(project))
                   : std::filesystem::path();
}

std::string damageOfObject(HObject object)
{
    return call(std::string(), [&] {
        const Object found = Object::from(object);
        const Record& record = found.storedRecord();
        // A sound record gives an empty text, and so does a handle that cannot be resolved.
        return record.isDamaged ? found.project().damageOf(record) : std::string();
    });
}

// Computes the id as blockNamed does. A missing block and a kind without a block type both give 0.
HObject findBlock(HObject folder, BlockName name)
{
    return callForHandle([&] {
        const Object parent = Object::from(folder, type::kBlockFolder);
        return isBlockType(blockType(name.kind)) ? handleOf(Object::find(parent.view(), blockId(parent.id(), name)))
                                                 : 0;
    });
}

} // namespace objapi

using namespace objapi;

HFilter AUTCreateFilter()
{
    return callForHandle([] { return filters().add(); });
}

int32_t AUTAddFilterTextItem(HFilter filter, BOOL negate, uint32_t attribute, int32_t comparison, BSTR* text,
                             BOOL isAlternative, uint16_t options)
{
    return callForStatus([&] {
        // Other kinds of condition are refused rather than dropped, since a search without them
        // would give wrong objects.
        if (negate || isAlternative || comparison != kFilterEquals || options != kFilterIgnoreCase)
            throw Failure("a filter can only ask for equal texts, ignoring case");
        filterFrom(filter).push_back({attribute, std::string(textIn(text))});
    });
}

int32_t AUTDestroyFilter(HFilter filter)
{
    return filters().remove(filter) ? kOk : kFailed;
}

HObject AUTFindObject(int32_t type, HObject parent, HFilter filter)
{
    // Without a filter the first object of the type is found.
    return callForHandle([&] { return findFirst(type, parent, filter ? filterFrom(filter) : Filter()); });
}
