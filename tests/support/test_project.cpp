/*
 * Builds a project or library in the scratch folder and fills it with objects for a test. The add
 * methods work in the set that the project holds, and their changes reach the store only with
 * save. contentOf shows an object as the current set has it, savedContentOf as a new set reads it,
 * so comparing the two reveals unsaved changes.
 */
#include "support/test_project.h"

#include "host/files.h"
#include "suite/objapi/store/object.h"
#include "support/bytes.h"
#include "support/test_home.h"

#include <fmt/core.h>

namespace test {
namespace {

using namespace objapi;

// Takes handles and truth values alike: whatever converts to false throws with the text of the
// last failure.
template <typename Result>
Result checked(Result result)
{
    if (!result)
        throw std::runtime_error(lastFailure());
    return result;
}

} // namespace

// The set is declared first, so it is current before the project is created, and folder_ is ready
// before project_ uses it.
TestProject::TestProject(const std::string& name, Kind kind)
    : folder_(scratchFolder() / name),
      project_(checked(kind == Kind::Project ? createProject(folder_) : createLibrary(folder_, name)))
{
    if (kind == Kind::Library) {
        checked(addProgram(project_, "Program"));
        save();
    }
    // Taken last, so that a library's handles come from a project that already has its program.
    static_cast<ProgramObjects&>(*this) = programObjectsOf(project_);
}

void TestProject::save() const
{
    checked(set_.save());
}

HObject TestProject::addSource(std::string_view name, std::string_view text) const
{
    const HObject source = checked(createNamed(type::kSource, sources, name));
    // An empty text writes no file here.
    if (const std::error_code error = text.empty() ? std::error_code() : host::replaceFile(fileOf(source), text))
        throw std::system_error(error);
    return source;
}

HObject TestProject::addSymbol(std::string_view name, std::string_view address) const
{
    return checked(createSymbol(symbols, name, address));
}

HObject TestProject::addSymbolInAnotherCase(std::string_view name, std::string_view address) const
{
    // Sets the attributes one by one instead of calling createSymbol, so no check of the name made
    // there applies.
    const HObject symbol = checked(AUTCreateObject(type::kSymbol, symbols));
    checked(setTextAttribute(symbol, attribute::kSymbolName, name) == kOk);
    checked(setTextAttribute(symbol, attribute::kSymbolAddress, address) == kOk);
    return symbol;
}

HObject TestProject::addBlock(std::string_view name, std::string_view interfaceText) const
{
    const HObject block = checked(createBlock(blocks, parseBlockName(name).value()));
    if (!interfaceText.empty())
        checked(setTextAttribute(block, attribute::kInterfaceText, interfaceText) == kOk);
    return block;
}

HObject TestProject::block(std::string_view name) const
{
    // Text that is no block name throws; only a well-formed name without a block gives 0.
    return findBlock(blocks, parseBlockName(name).value());
}

std::string contentOf(HObject object)
{
    const CallFrame frame;
    const Record& record = Object::from(object).record();
    std::string text = record.name + '\n';
    // Slot 26 of space 1 begins its line with "1/1A: ".
    for (const auto& [slot, value] : record.values)
        text += fmt::format("{}/{:X}: {}\n", static_cast<int>(slot.space), slot.number, toHex(value));
    return text;
}

std::string savedContentOf(HObject object)
{
    // The new set must live until contentOf has read the handle entered in it.
    const ScopedSet fresh(set_mode::kRead);
    const HObject saved = fresh.enter(object);
    return saved ? contentOf(saved) : "absent";
}

} // namespace test
