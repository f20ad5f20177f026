#include "tarvo/declared_blocks.h"

#include "host/ascii.h"
#include "host/message_port.h"
#include "host/registry/registry_key.h"
#include "host/scope_guard.h"
#include "workbench/app/application.h"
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

} // namespace

std::vector<HObject> blocksNoLongerDeclared(const std::vector<HObject>& blocks)
{
    if (blocks.empty() || !host::registryProblem().empty())
        return {};
    theApp.InitCore();
    const host::ScopeGuard exitCore([] { theApp.ExitCore(); });
    std::map<HObject, std::optional<std::vector<std::string>>> sources;
    std::vector<HObject> undeclared;
    for (HObject block : blocks) {
        const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
        if (source && !sources.contains(source))
            sources[source] = blocksOfSource(source);
        const std::optional<std::vector<std::string>>& declared = source ? sources[source] : std::nullopt;
        const std::string name = objapi::nameOf(block);
        if (declared && std::ranges::none_of(*declared, [&name](const std::string& held) {
                return host::equalsIgnoringCase(held, name);
            }))
            undeclared.push_back(block);
    }
    return undeclared;
}

} // namespace tarvo
