/*
 * Runs the workbench core around each test and turns its results into short strings that a test
 * can compare. The fixture registers a scripted user and starts the core, stores sources and make
 * files in a project, opens them as documents and compiles them. During a compile the scripted
 * user answers overwrite questions from a queue, and the recorded progress notes percentages and
 * can cancel at a chosen block or total. Afterwards the message list is read as an outline and the
 * project as a list of block names.
 */
#include "workbench_fixture.h"

#include "host/files.h"

#include <fmt/format.h>
#include <set>

namespace test {

using namespace workbench;

namespace {

void noteChange(std::vector<int32_t>& values, int32_t value)
{
    // Repeated values are dropped, so the expected lists do not depend on how often the dialog is
    // updated.
    if (values.empty() || values.back() != value)
        values.push_back(value);
}

} // namespace

OverwriteChoice ScriptedUser::askOverwrite(std::string_view blockName, std::string_view)
{
    askedBlocks += std::string(blockName) + " ";
    if (whileAsked)
        whileAsked();
    // A question that the test did not script is answered with Cancel, so nothing is overwritten
    // unasked.
    if (choices.empty())
        return OverwriteChoice::Cancel;
    const OverwriteChoice choice = choices.front();
    choices.pop_front();
    return choice;
}

void RecordedProgress::update(const ProgressContent& content)
{
    noteChange(percents, content.source.percent);
    noteChange(totals, content.total.percent);
    block_ = content.values[1];
    if (cancelAtTotal >= 0 && content.total.percent == cancelAtTotal) {
        // Switched off before the cancel, so that it happens once even if OnCancel leads to
        // another update.
        cancelAtTotal = -1;
        progress_.OnCancel();
    }
}

void RecordedProgress::pump()
{
    if (cancelAt.empty() || block_ != cancelAt)
        return;
    cancelAt.clear();
    progress_.OnCancel();
}

std::string function(std::string_view name, std::string_view statements)
{
    return fmt::format("FUNCTION {} : VOID\nBEGIN {}\nEND_FUNCTION\n", name, statements);
}

std::string outlineOf(const CErrList& list)
{
    std::vector<std::string> parts;
    for (const auto& entry : list.GetEntries()) {
        // Only the low 16 bits are compared and shown. Where they are 0, the entry appears by its
        // text behind the first colon; without a colon, npos + 1 wraps to 0 and the whole text is
        // kept.
        const auto number = static_cast<uint16_t>(entry->GetMessageNo());
        if (entry->GetKind() == MessageKind::CompileHeader || entry->GetKind() == MessageKind::Summary)
            continue;
        const std::string& text = entry->GetText();
        parts.push_back(number ? fmt::format("{}@{}", number, entry->GetLine())
                               : text.substr(text.find_first_of(':') + 1));
        parts.back().erase(0, parts.back().find_first_not_of(' '));
    }
    return fmt::format("{}", fmt::join(parts, " | "));
}

WorkbenchTest::WorkbenchTest()
{
    setUserInterface(&user);
    // The settings are global, so each test starts from the defaults and not from what the one
    // before it changed.
    theSettings = CMrvSettings();
    theSettings.SetMnemonicSet(MnemonicSet::Iec);
    theApp.InitCore();
}

WorkbenchTest::~WorkbenchTest()
{
    // The core ends while the user interface is still registered; the pointer is cleared before
    // the member it refers to is destroyed.
    theApp.ExitCore();
    setUserInterface(nullptr);
}

HObject WorkbenchTest::addSource(std::string_view name, std::string_view text)
{
    const HObject source = project.addSource(name, text);
    project.save();
    return source;
}

CMrvQuelleDoc& WorkbenchTest::open(HObject object)
{
    const objapi::CurrentSetGuard currentSet;
    CMrvQuelleDoc* document = theApp.OpenObject(object, true);
    if (!document)
        throw std::runtime_error("the document did not open");
    return *document;
}

CMrvQuelleDoc& WorkbenchTest::openSource(std::string_view text, std::string_view name)
{
    return open(addSource(name, text));
}

CMrvQuelleDoc& WorkbenchTest::openMakeFile(std::string_view text)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    // Written before the document is opened, so that opening it loads this text.
    host::replaceFile(objapi::fileOf(makeFile), text);
    return open(makeFile);
}

std::string WorkbenchTest::compile(CMrvQuelleDoc& document)
{
    document.compiler().OnCompile();
    return outlineOf(document.GetErrorList());
}

void WorkbenchTest::doubleClickMessage(CMrvQuelleDoc& document, size_t index)
{
    CErrList& list = document.GetErrorList();
    // A failed assertion leaves only this function, and the calling test runs on.
    ASSERT_LT(index, list.GetEntries().size());
    list.SetCurrentEntry(list.GetEntries()[index].get(), true);
}

std::string WorkbenchTest::storedBlocks() const
{
    // The set sorts the names and drops duplicates, so the result does not depend on the order in
    // which blocks were stored.
    std::set<std::string> names;
    for (const HObject block : objapi::linkedObjects(project.blocks, objapi::relation::kBlocks))
        names.insert(objapi::nameOf(block));
    return fmt::format("{}", fmt::join(names, " "));
}

} // namespace test
