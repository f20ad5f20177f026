// Whether a compiled block still is what its source says.
#pragma once

#include "host/time_stamp.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMrvQuelleDoc;

namespace workbench {

/// The source has changed since the block was compiled: its last compile failed, or it was not compiled again.
/// A block whose source or code carries no time is taken as it is. `unsavedEdit` is the time of an edit that the
/// source's object does not know yet, as a compile of a text that is not saved leaves it. A write of the source's file
/// after the source's stamp counts as an edit made then, unless the source's text is still the one that the compile of
/// the block read (`isCompiledFromText`). That text is `text`, as a window shows it, or else what the file holds.
bool isOlderThan(HObject block, HObject source, std::optional<host::TimeStamp> unsavedEdit = std::nullopt,
                 std::optional<std::u16string_view> text = std::nullopt);

/// The lines of the compiled text, counted from 1, that one block was compiled from, with the code stamp that the
/// compile gave it and the block's name: the blocks of one compile may share a stamp.
struct CompiledLines {
    host::TimeStamp stamp;
    int32_t first = 0;
    int32_t last = 0;
    std::string block;
};

/// Notes on the source's object that the compile which gave its blocks these code stamps read this text, so that the
/// same text written again, by another program say, leaves those blocks current. The blocks of `keptStamps`, which the
/// compile left as they were, keep the text of their own compile. `blockLines` notes the lines of each block too, so
/// that a file which holds them, among other text, is known to hold the block's code. The set is not saved; true when
/// the note changed.
bool recordCompiledText(HObject source, std::u16string_view text, const std::vector<host::TimeStamp>& codeStamps,
                        const std::vector<host::TimeStamp>& keptStamps = {},
                        const std::vector<CompiledLines>& blockLines = {});
/// The compile that stored the block read this text of the source, as the note on the source says. False without a
/// note, as for a block that an earlier version of the program compiled: its source's times alone tell then.
bool isCompiledFromText(HObject block, HObject source, std::u16string_view text);
/// The compile that stored the block read a text of this source, as the note on the source says.
bool isCompiledBy(HObject block, HObject source);
/// The source whose compile stored the block: the one it links to, or else the one of the source folder `sources`
/// whose note of its compiles holds the block's, as for a data block or a block copied into a station, which link to
/// none. None when neither tells.
HObject sourceThatCompiled(HObject block, HObject sources);
/// The compile that stored the block read a text of this source that its file does not hold: the unsaved text of a
/// window.
bool isCompiledFromUnsavedText(HObject block, HObject source);
/// A window of the workbench may hold still the text that the compile of the block read: a window holds the source's
/// file, and it is of the run of the workbench that compiled, where the note of the compile names that run; or the file
/// is one that a window cannot hold, and may hold edits all the same. Not once that window is gone, as after a power
/// cut, also where a workbench started since holds the file.
bool mayAWindowHoldTheTextOf(HObject block, HObject source);
/// The blocks of the folder that the source's compile stored from a text that its file does not hold, by name. A
/// block whose own lines the file holds, as they were compiled, is not among them: the file keeps its code.
std::vector<std::string> blocksCompiledFromUnsavedText(HObject blockFolder, HObject source);
/// Of those, the ones whose code `text`, as a window shows it, does not hold either: no file and no window holds the
/// text that their compile read any more. The project and a controller may run their code, while no text shows it.
std::vector<std::string> blocksCompiledFromTextNotHeld(HObject blockFolder, HObject source, std::u16string_view text);
/// Of those, and of the blocks compiled so whose own lines `text` holds elsewhere than their compile read them, the
/// ones compiled after the last change of the source's file: their compile read edits that were never saved, and that
/// were lost with their window, closed without a save or ended with its program. The others were compiled before a save
/// of the source that changed them, which is said of them as of a block older than its source.
std::vector<std::string> blocksCompiledFromLostText(HObject blockFolder, HObject source, std::u16string_view text);
/// Of the named blocks, the ones whose code one of `texts` holds: the text that their compile read, or their own lines
/// as it read them.
std::vector<std::string> blocksHeldByOneOf(HObject blockFolder, HObject source, const std::vector<std::string>& names,
                                           std::span<const std::u16string> texts);
/// The blocks of the folder that the source's compile stored from the text that its file holds, and whose code
/// `replacement` does not hold: once the file holds `replacement`, no file holds the text of their code.
std::vector<std::string> blocksLosingTheirText(HObject blockFolder, HObject source, std::u16string_view replacement);
/// "OB1 was compiled from a text of main that no file holds any more: ...", with the way on; empty for no blocks.
std::string describeLostText(const std::vector<std::string>& blocks, const std::string& source);
/// The named blocks of the folder were all compiled from `text`, and the source's file holds the same code as `text`,
/// with other comments or spacing only.
bool isCodeOfTextInFile(HObject blockFolder, HObject source, const std::vector<std::string>& names,
                        std::u16string_view text);
/// The source's file holds the same code as `text`, with other comments or spacing only.
bool isCodeOfFile(HObject source, std::u16string_view text);

/// When the file was last written, to the millisecond; none when it cannot be read. Another program that writes a
/// source's file leaves the source's stamp as it was, while a save by the workbench sets the file's time back to the
/// even second before the stamp.
std::optional<host::TimeStamp> writtenStampOf(const std::filesystem::path& file);

/// Block names are compared ignoring case.
bool holdsName(const std::vector<std::string>& names, std::string_view name);

using langres::listOfNames;

/// The blocks of the source whose last compile failed, as its compiles left the record on the source's object: the
/// names of the blocks that a compile made lose their place, those that it failed are added. The set is not saved;
/// true when the record changed.
bool recordCompileOutcome(HObject source, const std::vector<std::string>& compiled,
                          const std::vector<std::string>& failed, const std::vector<std::string>& cancelled = {});
std::vector<std::string> failedBlocksOf(HObject source);
/// Those of them that failed only because the user cancelled their compile, as `cancelled` named them.
std::vector<std::string> cancelledBlocksOf(HObject source);

/// Why a test refuses the block, whose compile is older than the source that the window of `document` shows, in words
/// that name the block and the way on: its last compile failed, the source was saved after its compile, or an edit in
/// the window is newer than it. `source` is the source's object, whose record of failed blocks counts too.
std::string whyOlderThanSource(const CMrvQuelleDoc& document, const std::string& block, HObject source);

/// What makes a block's interface another than the one that the blocks compiled against it reached.
enum class InterfaceChange { Layout, StartValues, Names };

/// "FB10 is declared in both the sources motors and tank ...": the words, with the way on, where two sources' texts
/// declare the same number and each compile takes the stored block from the other.
std::string declaredInBoth(const std::vector<std::string>& blocks, const std::string& one, const std::string& other);

/// The blocks that a download leaves out, by why.
struct LeftOut {
    /// Their last compile failed.
    std::vector<std::string> failed;
    /// The user cancelled their last compile before it made them.
    std::vector<std::string> cancelled;
    /// Their source changed after their last compile, which passed them over.
    std::vector<std::string> passedOver;
    /// The sources of those.
    std::vector<HObject> sourcesOfPassedOver;
    /// Whether those are sources that the downloading window compiles: a compile there sends the blocks.
    bool isPassedOverCompiledHere = false;
    /// Those of `passedOver` that the station holds as their last compile made them: the controller has them, but
    /// neither a change of their text since nor their test.
    std::vector<std::string> passedOverHeld;
    /// Their source no longer declares them.
    std::vector<std::string> undeclared;
    /// Blocks that a compiled block needs, which no compile has made.
    std::vector<std::string> neverCompiled;
    /// Blocks whose stored record is damaged, each with the words that name it and the ways on.
    struct Damaged {
        std::string block;
        std::string damage;
    };
    std::vector<Damaged> damaged;
    /// Blocks of the downloading source that another source has compiled since, by that source's name.
    struct OfOtherSource {
        std::string source;
        std::vector<std::string> blocks;
    };
    std::vector<OfOtherSource> compiledElsewhere;
    /// Those of `passedOverHeld` by the name of their source, which the words name.
    std::vector<OfOtherSource> passedOverHeldBySource;
    /// Blocks whose compile read the unsaved text of their source's window, which no file holds, by the source's name.
    std::vector<OfOtherSource> unsavedText;
    /// Blocks compiled so whose window is gone, as when its workbench ended before the edits were saved: no text
    /// holds their code any more.
    std::vector<OfOtherSource> lostText;
    /// Those of them that the downloading window's text no longer declares: a compile there would not make them.
    std::vector<std::string> notDeclaredHere;
    /// Those of them that the text of the source which compiled them last declares too, with the name of the
    /// downloading source that declares them: a compile of either takes the number from the other.
    struct DeclaredTwice {
        std::string block;
        std::string here;
    };
    std::vector<DeclaredTwice> declaredTwice;
    /// Blocks that the downloading window's last compile made, compiled again since by another program or window.
    std::vector<std::string> compiledSince;
    /// Blocks of other sources that the downloading window's last compile only found called, which their sources have
    /// compiled again since, and which only blocks left out call: a compile here would not send them. By the name of
    /// the source that compiled them.
    std::vector<OfOtherSource> calledCompiledSince;
    /// Blocks whose stored ones the user kept at the downloading window's last compile, older than their source.
    std::vector<std::string> kept;
    /// Instance data blocks whose function block is left out: the controller keeps both as they were.
    std::vector<std::string> ofLeftOutFunctionBlock;
    /// Those of them that the station holds as their compile made them: they are on the controller as compiled.
    std::vector<std::string> ofLeftOutFunctionBlockHeld;
    /// Function blocks whose instance data blocks were made for another interface of them, with those data blocks.
    struct OfOtherInterface {
        std::string functionBlock;
        std::vector<std::string> dataBlocks;
        /// The one source that declares them, where the project knows it.
        std::string source;
        /// The source that compiled the function block, where that other source's text declares the function block
        /// too.
        std::string functionBlockSource = {};
    };
    std::vector<OfOtherInterface> ofOtherInterface;
    /// Blocks compiled against other interfaces of blocks that the controller keeps, with the names of those.
    struct FitsNoHeld {
        std::string block;
        std::vector<std::string> held;
        /// Of `fitsNoHeldUser` only: the held users as compiled now fit the block, but stay out of this download
        /// without these blocks, which it does not carry.
        std::vector<std::string> usersWaitFor = {};
        /// Of `fitsNoHeldUser` and `fitsNoSent`: what differs between the block that the download sends and the one of
        /// its name that the controller holds. Of `fitsNoHeld`: Names where each of `held` differs so from the one that
        /// the block was compiled against, else Layout.
        InterfaceChange change = InterfaceChange::Layout;
    };
    std::vector<FitsNoHeld> fitsNoHeld;
    /// Blocks that call or reach blocks which the controller does not hold and the download does not send, with the
    /// names of those.
    std::vector<FitsNoHeld> needsUnheld;
    /// Blocks of `calledCompiledSince` that need blocks which the controller does not hold and the window of their
    /// source, as its last compile left it, does not send either, with the name of that source and those blocks.
    struct NeedsUnsentBy {
        std::string block;
        std::string source;
        std::vector<std::string> needed;
    };
    std::vector<NeedsUnsentBy> calledNeedUnsent;
    /// Of the blocks that those and `needsUnheld` need, the ones that this download does not carry at all, which
    /// another source compiled last, by that source's name: its window's download sends them.
    std::vector<OfOtherSource> neededOfOtherSource;
    /// Of those, the ones that the downloading window's last compile made or found called, which Download Selection
    /// was not given checked.
    std::vector<std::string> neededUnchecked;
    /// Blocks with a new interface that blocks kept by the controller, and not sent, reach as it was, with the names of
    /// those.
    std::vector<FitsNoHeld> fitsNoHeldUser;
    /// Blocks compiled against other interfaces of blocks that the download sends, with the names of those.
    std::vector<FitsNoHeld> fitsNoSent;
    /// Blocks of `fitsNoHeld` and `fitsNoHeldUser` that fit only blocks of other sources, which this window does not
    /// send with them: the sources of all of them, the make file that lists those sources, where one does, and the
    /// source of the others, where its own compile and download send the block with them.
    struct OnlyTogether {
        std::string block;
        std::vector<std::string> others;
        std::vector<std::string> sources;
        std::string makeFile;
        std::string heldSource;
    };
    std::vector<OnlyTogether> onlyTogether;

    bool empty() const
    {
        return damaged.empty() && failed.empty() && cancelled.empty() && passedOver.empty() && undeclared.empty() &&
               neverCompiled.empty() && compiledElsewhere.empty() && unsavedText.empty() && lostText.empty() &&
               compiledSince.empty() && calledCompiledSince.empty() && kept.empty() && ofLeftOutFunctionBlock.empty() &&
               ofOtherInterface.empty() && fitsNoHeld.empty() && needsUnheld.empty() && fitsNoHeldUser.empty() &&
               fitsNoSent.empty();
    }
    void addPassedOver(std::string name, HObject source);
    void addPassedOverHeld(std::string name, HObject source);
    void addCompiledElsewhere(std::string name, HObject source);
    void addUnsavedText(std::string name, HObject source);
    void addLostText(std::string name, HObject source);
    void addCalledCompiledSince(std::string name, HObject source);
    /// Once for each name.
    void addNeededOfOtherSource(std::string name, HObject source);
};

/// The names of blocks in the order of their kind and number, as the station lists them: FB10, FB20, DB10, OB1. A name
/// that is no block's, as a symbol, follows them as given.
std::vector<std::string> inBlockOrder(std::vector<std::string> names);
/// "FB10, DB10 and OB1": the download's words list blocks in that order.
std::string listOfBlocks(std::vector<std::string> names);

/// `FB20 "LevelControl"`: the function block whose instance data block it is, with the name that the program's symbol
/// table gives it; empty for a data block of no function block.
std::string ownerOfInstance(HObject dataBlock);

/// "DB20 and DB40 were loaded again: their values are the start values."; empty for no names. An instance data block
/// of `folder` is named with its function block, whose running calls start again from its start values.
std::string describeResetData(const std::vector<std::string>& names, HObject folder = 0);
/// "Loaded, DB20 takes its start values again.", in the same way, for the data blocks that a load is yet to reset.
std::string describeResetByLoad(const std::vector<std::string>& names, HObject folder = 0);
/// The same for the data blocks that a download sent, then a sentence for those that it did not send, which the
/// controller took from the station since they differed from its own: another download put them there.
std::string describeResetData(const std::vector<std::string>& names, const std::vector<std::string>& sent,
                              HObject folder = 0);

/// "FB1 was not downloaded: its last compile failed.", then the sentences of those passed over, of those no longer
/// declared, of those never compiled, of those that other sources compiled since, of those compiled again since the
/// window's compile, of the called blocks of other sources that those compiled again, and of the instance data blocks
/// of those; none when nothing was left out.
std::vector<std::string> describeLeftOut(const LeftOut& leftOut);
/// What of `leftOut` is said of the block `name` itself: its own reasons, each with what it names.
LeftOut leftOutOfBlock(const LeftOut& leftOut, std::string_view name);
/// `leftOut` without what it says of the blocks `loaded`: a load took the station's ones, which the controller runs
/// now.
LeftOut leftOutBut(LeftOut leftOut, const std::vector<std::string>& loaded);

/// The controller's words of a fault, "OB1, offset 232: cause", with the place given as the line of the block's source
/// where the debug information of the block that the CPU's station holds, or else of the program's, gives it. Without
/// one the words stay as they are.
std::string faultAtItsLine(HObject cpu, const std::string& fault);

/// The words of a fault with its place, as `faultAtItsLine` gives them, and, where the place is a line of a source,
/// the sentence that tells how to reach that line; empty where there is none.
struct FaultWords {
    std::string place;
    std::string way;
};
FaultWords wordsOfFault(HObject cpu, const std::string& fault);

/// Why Monitor of the block shows no values on the CPU's controller, as far as the station that it runs from tells:
/// the station holds no OB1, the block is an organisation block that the controller never runs, or no organisation
/// block that it runs calls the block, however deep. Nothing when one does, or when the station holds no blocks.
std::string whyNotCalled(HObject cpu, const std::string& block);

/// The sentence that says of the organisation blocks among these names that the controller never runs them, since it
/// runs OB100 at its start and OB1 in every cycle alone; empty when there is none.
std::string neverRunBlocksText(const std::vector<std::string>& names);
/// The first of these names that is an organisation block which the controller never runs; empty for none.
std::string firstNeverRunBlock(const std::vector<std::string>& names);

/// "FB10" for an instance data block of FB10; empty for another data block.
std::string functionBlockOf(HObject dataBlock);

} // namespace workbench
