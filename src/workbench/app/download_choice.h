// Which compiled blocks a download sends, and why it leaves out the others: one rule for the window and for tarvo.
#pragma once

#include "workbench/app/compiled_blocks.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CMrvQuelleDoc;

namespace workbench {

struct DownloadChoice {
    /// In the order given.
    std::vector<HObject> sent;
    LeftOut leftOut;
};

/// Of the stored `blocks`, those that are what their sources say; a system block, which the controller has built in,
/// is none of them and is not named. A block that the source's record or `failed` names is
/// left out as failed, whatever the time stamps say. A block whose source has changed since its compile is left out as
/// undeclared when its source no longer declares it, else as passed over. A data block names no source; the sources
/// that declare it stand for it: the open documents that declare it or its function block, else those of the sources in
/// `sourceFolder` that do. An open document's unsaved edit counts as a change of its source, unless its text is the one
/// that the block's compile read. `failed` are names of blocks whose compile has just failed, stored or not; each is
/// named. A download from the window of `downloading`, a source or a make file, sends a block that its source or one of
/// the make's sources declares, or that the window's last compile made, only as their own compile left it: one that
/// another source has compiled since is that source's, and is left out, as is one that was stored again since that
/// compile, by another program or window. A block that the window's compile only found called stays out when the blocks
/// that it made and that use it all stay out. Needs the core of the application; a source that is not open is
/// pre-parsed in a hidden document of its own.
DownloadChoice chooseBlocksToDownload(const std::vector<HObject>& blocks, HObject sourceFolder,
                                      const std::vector<std::string>& failed = {},
                                      CMrvQuelleDoc* downloading = nullptr);

/// The target holds the block as the compile made it: the same code, from the same compile; for a data block the same
/// start values and layout, from whichever compile. Copying it would change nothing, so nobody is asked about it.
bool isHeldUnchanged(HObject block, HObject target);

/// The data block `sent` lays its variables out as `held` does: the same names, types and places, read with the blocks
/// of each one's own folder, so that only start values may differ. False when either cannot be laid out.
bool isLaidOutAlike(HObject held, HObject sent);

/// What differs between the interfaces of `held` and `sent`, two blocks of one name that are not the same interface:
/// their start values alone, where they are laid out alike; the names of their variables alone, where those lie where
/// they did with the same types; or else their layout.
InterfaceChange interfaceChangeOf(HObject held, HObject sent);

/// The blocks compiled against the interface of `held` fit `sent`: the two have the same interface stamp, or they are
/// data blocks with the same layout and start values, which compiles of the same text at different times gave other
/// stamps.
bool isSameInterface(HObject held, HObject sent);

/// The user data types of the blocks' folder that their interfaces name, also through the types and the instances of
/// function blocks within, that `blocks` does not hold: the station lays a data block out with the types that it
/// holds, and a download offers the rule those that its blocks use, so that they go with them where they fit.
std::vector<HObject> typesUsedBy(const std::vector<HObject>& blocks);

/// Whether a download asks before it replaces a block, or loads one that waits in the station. "Overwrite existing
/// blocks without asking" answers for the blocks whose replacement loses nothing, but not where a data block of the
/// running controller would take its start values again: that would set the machine's data back unasked.
bool asksBeforeReplacing(bool resetsRunningData);

/// The text of the source declares the block now: an open window's text as last pre-parsed, else the file's.
bool isDeclaredBy(HObject source, std::string_view block);

/// "Nothing was downloaded.", followed by what was left out and why.
std::string describeNothingDownloaded(const LeftOut& leftOut);

/// Blocks that an earlier download put into the station, which the controller did not load: the next load loads them.
struct Waiting {
    std::vector<std::string> blocks;
    /// Those of them that are data blocks the controller holds: loaded, they take their start values again.
    std::vector<std::string> reset;
};

/// Those of the controller reached through `online`, but for those that `replaced` names: the download replaces them
/// in the station itself, and asks about them, or tells of them, as it does. None from a halted controller, which
/// loads nothing, nor from one that does not answer.
Waiting waitingInStation(uint32_t online, const std::vector<std::string>& replaced);

/// The controller that serves the online path runs the blocks as the station holds them: none of them waits there for
/// a load any more. False when none serves it, it does not answer, or it is halted, having loaded nothing.
bool isLoadedSince(const std::vector<std::string>& names, const std::string& online);

/// "DB10 and OB1 wait in the station: an earlier download put them there, and the controller did not load them. This
/// download loads them too. Loaded, DB10 takes its start values again."; empty when none wait. Those that `putThereBy`
/// knows are named with the download that put them there ("the download from the source main"). An instance data
/// block that `station` holds is named with its function block, whose running calls start again with it.
std::string describeWaiting(const Waiting& waiting,
                            const std::function<std::optional<std::string>(const std::string&)>& putThereBy = {},
                            HObject station = 0);

} // namespace workbench
