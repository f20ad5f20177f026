// The search for a command's handlers.
#include "workbench/commands/router.h"

#include "host/scope_guard.h"

namespace workbench {
namespace {

// Shared by all routers, since it belongs to no object. Only execute() sets it, for the time its
// handler runs.
std::optional<CommandId> runningCommand;

} // namespace

void CommandMap::on(CommandId id, Handler handler, std::function<bool()> isEnabled)
{
    on(id, std::move(handler));
    // The condition is kept and asked at each state query, so the answer is current. This takes
    // the place of an update handler set earlier for the same id.
    onUpdate(id, [isEnabled = std::move(isEnabled)](CommandState& state) { state.enabled = isEnabled(); });
}

template <typename Function>
const Function* CommandRouter::first(const Route& route, CommandId id, Function CommandMap::Entry::*member)
{
    for (const CommandMap* map : route) {
        const auto found = map->entries_.find(id);
        // An entry may hold only one of the two functions. An empty one does not end the search,
        // so a later map can still supply it.
        if (found != map->entries_.end() && found->second.*member)
            return &(found->second.*member);
    }
    return nullptr;
}

CommandState CommandRouter::stateOf(CommandId id, const Route& route) const
{
    CommandState state;
    // An update handler decides alone, even from another map than the handler's. With no handler
    // on the route the command can then show as enabled, yet execute() returns false.
    if (const CommandMap::Update* update = first(route, id, &CommandMap::Entry::update))
        (*update)(state);
    else
        state.enabled = first(route, id, &CommandMap::Entry::handler) != nullptr;
    return state;
}

bool CommandRouter::execute(CommandId id) const
{
    const Route route = route_();
    const CommandMap::Handler* found = first(route, id, &CommandMap::Entry::handler);
    if (!found)
        return false;
    // A handler may destroy its own map, and with it the function.
    const CommandMap::Handler handler = *found;
    if (!stateOf(id, route).enabled)
        return false;
    const host::ScopedValue running(runningCommand, id);
    handler();
    return true;
}

std::optional<CommandId> CommandRouter::running()
{
    return runningCommand;
}

} // namespace workbench
