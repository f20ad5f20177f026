// The commands of a source's document that save it, compile it and download what was compiled.
#pragma once

#include "workbench/commands/command_ids.h"

#include <optional>
#include <string>
#include <vector>

class CMrvQuelleDoc;

namespace workbench {

/// True when the text was written somewhere. A failure or a cancel leaves the document modified.
bool OnFileSaveAs(CMrvQuelleDoc& document);
/// Copies the compiled blocks into the controller's station, and a controller that runs already loads them. False
/// when nothing was copied (nothing compiled since the source was opened, no block folder or station, or a copy that
/// failed), or when a controller that runs did not load them (halted, or not reached) or stopped on a fault in their
/// first cycle, which the user is told.
bool CopyCompiledBlocks(CMrvQuelleDoc& document);
/// Why a download from the document would leave out its block `block`, in the words of the download; empty when it
/// would send it, or when the document has no block folder.
std::string whyDownloadLeavesOut(CMrvQuelleDoc& document, const std::string& block);
/// What the box that ends the test of the blocks says, when the controller at `online` refused to load them from a
/// download here and has loaded them since, by another program's download: that download loaded what the one here put
/// into the station. Empty when another program put another compile there since, and none while they wait or the
/// controller cannot tell.
std::optional<std::string> loadedSinceRefusal(const std::vector<std::string>& names, const std::string& online);
/// Commits the text and copies, when the document has a view.
void OnDownload(CMrvQuelleDoc& document);
/// After an edit: once the text shown is no longer the one whose compile this window's last download had the
/// controller load, the status bar says so, and names the way to send it; the line of the download again once it is.
void followDownloadedText(CMrvQuelleDoc& document);
/// Some source has its test pane open.
bool isAnyTestPaneOpen();
/// Why the command is greyed while the given source, or none, is in front; none where its prompt says enough.
std::optional<std::string> whyGreyed(CommandId id, const CMrvQuelleDoc* active);
/// Why the source's text takes no key, as greyed commands say why; none when nothing known keeps it from changing.
std::optional<std::string> whyNotEditable(const CMrvQuelleDoc& document);

} // namespace workbench
