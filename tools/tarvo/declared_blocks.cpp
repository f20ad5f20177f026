#include "tarvo/declared_blocks.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "host/message_port.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <algorithm>
#include <map>

namespace tarvo {
namespace {

/// The names and symbols of the blocks that the source declares; none when it cannot be opened.
std::optional<std::vector<std::string>> blocksOfSource(HObject source)
{
    const objapi::CurrentSetGuard projectSet;
    CMrvQuelleDoc* document = theApp.OpenObject(source, true);
    if (!document)
        return std::nullopt;
    const host::ScopeGuard close([document] {
        document->OnCloseDocument();
        host::drainMessages();
    });
    // With its faults reported, a faulty block is kept in the list; the report goes to no one.
    document->compiler().RunPreParser(true);
    std::vector<std::string> names;
    for (const auto& block : document->compiler().blocks().GetBlocks()) {
        if (!block->Junk)
            names.push_back(block->Name);
    }
    return names;
}

bool holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::ranges::any_of(names,
                               [&name](const std::string& held) { return host::equalsIgnoringCase(held, name); });
}

/// The blocks that each source declares, read once.
class DeclaredBlocks {
public:
    const std::optional<std::vector<std::string>>& of(HObject source)
    {
        auto found = sources_.find(source);
        if (found == sources_.end())
            found = sources_.emplace(source, blocksOfSource(source)).first;
        return found->second;
    }

private:
    std::map<HObject, std::optional<std::vector<std::string>>> sources_;
};

/// Those of the linked blocks that their source no longer holds.
void addUndeclaredOfTheirSources(DeclaredBlocks& declared, const std::vector<HObject>& older, SourceCheck& check)
{
    for (HObject block : older) {
        const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        const std::optional<std::vector<std::string>>* names = source ? &declared.of(source) : nullptr;
        if (names && *names && !holds(**names, objapi::nameOf(block)))
            check.undeclared.push_back(block);
    }
}

/// "FB10" for an instance data block of FB10; empty for another data block.
std::string functionBlockOf(HObject dataBlock)
{
    constexpr size_t kTypeAndOwner = 3;
    uint8_t header[kTypeAndOwner];
    if (AUTGetLongBinaryAttribute(dataBlock, objapi::attribute::kInterfaceBytes, header, sizeof header) !=
            sizeof header ||
        header[0] != static_cast<uint8_t>(objapi::DataBlockType::OfFb))
        return {};
    return objapi::toText({objapi::BlockKind::Fb, host::loadLittle<uint16_t>(&header[1])});
}

/// A data block is compiled from the source that declares it without being linked to it. An instance data block
/// that a call brings in is declared with its function block.
void addDataBlocksOfChangedSources(DeclaredBlocks& declared, const std::vector<HObject>& dataBlocks,
                                   const std::vector<HObject>& sources, SourceCheck& check)
{
    for (HObject block : dataBlocks) {
        const std::string name = objapi::nameOf(block);
        const std::string functionBlock = functionBlockOf(block);
        bool isDeclared = false;
        bool isOlder = false;
        bool isUnknown = false;
        for (HObject source : sources) {
            const std::optional<std::vector<std::string>>& names = declared.of(source);
            isUnknown = isUnknown || !names;
            if (names && !functionBlock.empty() && holds(*names, functionBlock))
                isDeclared = true;
            if (!names || !holds(*names, name))
                continue;
            isDeclared = true;
            if (!isOlder && workbench::isOlderThan(block, source)) {
                isOlder = true;
                check.sourceOfOlder[block] = source;
            }
        }
        if (isOlder)
            check.older.push_back(block);
        else if (!isDeclared && !isUnknown)
            check.undeclared.push_back(block);
    }
}

} // namespace

SourceCheck checkAgainstSources(const std::vector<HObject>& older, const std::vector<HObject>& dataBlocks,
                                const std::vector<HObject>& sources)
{
    SourceCheck check;
    if ((older.empty() && dataBlocks.empty()) || !host::registryProblem().empty())
        return check;
    theApp.InitCore();
    const host::ScopeGuard exitCore([] { theApp.ExitCore(); });
    DeclaredBlocks declared;
    addUndeclaredOfTheirSources(declared, older, check);
    addDataBlocksOfChangedSources(declared, dataBlocks, sources, check);
    return check;
}

} // namespace tarvo
