// Commands by number: each object that handles some has a map, and the router asks the maps in turn.
#pragma once

#include "workbench/commands/command_ids.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

/// What a menu entry, a button or a status pane shows.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    /// In the application code page. Without one a menu entry has its usual text, and a pane is empty.
    std::optional<std::string> text;
};

class CommandMap {
public:
    using Handler = std::function<void()>;
    /// It is given an enabled, unchecked state.
    using Update = std::function<void(CommandState&)>;

    void on(CommandId id, Handler handler) { entries_[id].handler = std::move(handler); }
    void on(CommandId id, Handler handler, std::function<bool()> isEnabled);
    void onUpdate(CommandId id, Update update) { entries_[id].update = std::move(update); }

private:
    friend class CommandRouter;

    struct Entry {
        Handler handler;
        Update update;
    };

    std::map<CommandId, Entry> entries_;
};

/// The first handler along the route wins, and so does the first update handler. A command with neither is disabled.
class CommandRouter {
public:
    using Route = std::vector<const CommandMap*>;

    /// The route is asked for anew each time, since it follows the active window.
    explicit CommandRouter(std::function<Route()> route) : route_(std::move(route)) {}

    CommandState stateOf(CommandId id) const { return stateOf(id, route()); }
    /// Along a route asked for once, for many commands in a row.
    CommandState stateOf(CommandId id, const Route& route) const;
    Route route() const { return route_(); }
    /// False when the command is disabled or has no handler. A handler may destroy its own map.
    bool execute(CommandId id) const;
    /// The command whose handler runs now, the innermost one; none between commands. A dialog that a command opens
    /// is the command's to explain.
    static std::optional<CommandId> running();

private:
    template <typename Function>
    static const Function* first(const Route& route, CommandId id, Function CommandMap::Entry::*member);

    std::function<Route()> route_;
};

} // namespace workbench
