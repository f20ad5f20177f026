// The search for a command's handlers.
#include "workbench/commands/router.h"

namespace workbench {

void CommandMap::on(CommandId id, Handler handler, std::function<bool()> isEnabled)
{
    on(id, std::move(handler));
    onUpdate(id, [isEnabled = std::move(isEnabled)](CommandState& state) { state.enabled = isEnabled(); });
}

template <typename Function>
Function CommandRouter::first(CommandId id, Function CommandMap::Entry::*member) const
{
    for (const CommandMap* map : route_()) {
        const auto found = map->entries_.find(id);
        if (found != map->entries_.end() && found->second.*member)
            return found->second.*member;
    }
    return {};
}

CommandState CommandRouter::stateOf(CommandId id) const
{
    CommandState state;
    if (const CommandMap::Update update = first(id, &CommandMap::Entry::update))
        update(state);
    else
        state.enabled = first(id, &CommandMap::Entry::handler) != nullptr;
    return state;
}

bool CommandRouter::execute(CommandId id) const
{
    const CommandMap::Handler handler = first(id, &CommandMap::Entry::handler);
    if (!handler || !stateOf(id).enabled)
        return false;
    handler();
    return true;
}

} // namespace workbench
