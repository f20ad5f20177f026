// The make: each listed source is found or opened without a window, compiled for the make file, and closed again.
#include "workbench/compile/make_list.h"

#include "host/ascii.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/browsing_place.h"
#include "workbench/compile/compile_session.h"
#include "workbench/compile/progress.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

namespace {

constexpr langres::TextId kMakeTitle = 32035;
constexpr langres::TextId kSourceNotFound = 32037;
constexpr langres::TextId kInvalidName = 32038;
constexpr langres::TextId kNamedOnLine = 47341;

/// Why the entry's source is not compiled; for a missing source, the reason line below it gives the make file's
/// line and what to do.
void tellNotCompiled(workbench::CompileMessages& messages, const CMrvQuellenListe::CMrvMakeQuelle& entry)
{
    if (entry.InvalidName)
        return messages.AddMakeFileMessage(langres::format(kInvalidName, entry.SourceName));
    if (entry.Line <= 0)
        return messages.AddMakeFileMessage(langres::format(kSourceNotFound, entry.SourceName));
    messages.AddMakeFileMessage(langres::format(kSourceNotFound, entry.SourceName),
                                langres::format(kNamedOnLine, std::to_string(entry.Line)), entry.Line);
}

} // namespace

void CMrvQuellenListe::AddSource(std::string_view name, const std::optional<CMrvCompileOptions>& options, int32_t line)
{
    while (!name.empty() && host::isSpace(name.back()))
        name.remove_suffix(1);
    if (!name.empty())
        entries_.push_back({false, std::string(name), options, line});
}

void CMrvQuellenListe::AddInvalidName(std::string_view name)
{
    entries_.push_back({true, std::string(name), std::nullopt});
}

bool CMrvQuellenListe::CompileAll()
{
    theProgress.forgetCancel();
    theMakeProgress.forgetCancel();
    const bool shows = theApp.state.showProgress;
    if (shows) {
        // A dialog still up from before starts afresh, with this make's title and no block's share.
        theMakeProgress.Hide();
        theMakeProgress.PhaseActive = false;
        theMakeProgress.PhaseBase = 0;
        theMakeProgress.PhaseShare = 0;
        theMakeProgress.Show(langres::format(kMakeTitle, makeDocument_.GetObjectName(), entries_.size()));
        theMakeProgress.SetText3(makeDocument_.GetObjectName());
    }
    theApp.SetMakePath(&makeDocument_);
    if (shows) {
        theMakeProgress.SetPercent(0);
        theMakeProgress.SetTotalPercent(0);
    }

    // Blocks checked in one source are known to the checks of the later ones.
    const workbench::CompileWork oneWork;
    bool goesOn = true;
    for (size_t done = 0; goesOn && done < entries_.size();) {
        const CMrvMakeQuelle& entry = entries_[done++];
        // A cancel after the last block of the source before ends the make here, before anything of the next line
        // is reported or asked.
        goesOn = !theMakeProgress.Cancelled && CompileEntry(entry);
        // A line that names no source is only reported; the total counts the sources compiled.
        if (goesOn && !entry.InvalidName)
            theMakeProgress.SetTotalPercent(static_cast<int32_t>(done * 100 / entries_.size()));
    }

    if (shows && goesOn)
        theMakeProgress.SetTotalPercent(100);
    theMakeProgress.Hide();
    makeDocument_.compiler().blocks().SetOverwriteAll(false);
    return goesOn;
}

bool CMrvQuellenListe::CompileEntry(const CMrvMakeQuelle& entry)
{
    const CMrvCompileOptions* options = entry.Options ? &*entry.Options : nullptr;
    // The sources that the make opens without a window are none that the user chose.
    const workbench::BrowsingPlaceGuard browsingPlace;
    // A source whose file cannot be read is one more line of the make's list; no box holds the make up.
    std::string whyNotRead;
    CMrvQuelleDoc* source = nullptr;
    {
        const host::ScopedValue told(CMrvQuelleDoc::readFailureOfHiddenOpen, &whyNotRead);
        source = entry.InvalidName ? nullptr
                                   : theApp.OpenSourceByName(entry.SourceName, false, true, &makeDocument_, options);
    }
    if (!source || !source->IsMrvSource()) {
        // A source that the project holds but whose file cannot be read was found: its line gives the reason alone.
        if (whyNotRead.empty())
            tellNotCompiled(makeDocument_.messages(), entry);
        else
            makeDocument_.messages().AddMakeFileMessage(whyNotRead);
        return true;
    }

    const bool goesOn = source->compiler().DoCompileDocforMake(makeDocument_, entry.Options);
    if (source->IsOpenedHidden())
        source->OnCloseDocument();
    return goesOn;
}
