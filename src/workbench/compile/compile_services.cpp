// The overwrite question, the progress within a block, and the blocks that a download needs.
#include "workbench/compile/compile_services.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/progress.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <algorithm>

using namespace workbench;

namespace {

/// What the status line says while the overwrite question is open. The question names the block as the store does;
/// the output's heading names it by its symbol, which this names beside it. When another source compiled the stored
/// block, its name tells the person whose block the answer replaces, and the question says so too. Empty when there is
/// nothing to add.
struct AboutStored {
    std::string text;
    bool isOfOtherSource = false;
};

/// The words for a block of the source compiled; each takes the source's name last.
struct WordsAboutStored {
    langres::TextId ofSymbol;
    langres::TextId ofOtherSource;
    langres::TextId ofSymbolAndOtherSource;
};

/// A compile of its own window's source speaks of "this source". In a make the make file's window is in front, where
/// those words would name the make file: they name the source.
constexpr WordsAboutStored kOfThisSource{46291, 46292, 46293};
constexpr WordsAboutStored kOfSourceOfMake{47153, 47154, 47155};

/// The block of that name that the program of the list's source holds; 0 for none.
HObject storedBlockNamed(const CMrvBausteinListe& list, const std::string& blockName)
{
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(blockName);
    const HObject folder = list.document().GetPath().GetProgramLink30Object();
    return folder && name ? objapi::findBlock(folder, *name) : 0;
}

AboutStored aboutStoredBlock(const CMrvBausteinListe& list, const std::string& blockName)
{
    CMrvQuelleDoc& document = list.document();
    const WordsAboutStored& words = document.compiler().GetMakeDocument() ? kOfSourceOfMake : kOfThisSource;
    const std::string compiled = document.GetObjectName();
    // A make compiles the text of the source's window, saved or not: the question names it as the make's list does.
    constexpr langres::TextId kUnsavedTextOf = 46613;
    const std::string compiledText = document.compiler().GetMakeDocument() && document.IsModified()
                                         ? langres::format(kUnsavedTextOf, compiled)
                                         : compiled;
    const int32_t index = list.FindBlockByName(blockName);
    const std::string symbol = index < 0 ? std::string() : list.GetBlocks()[static_cast<size_t>(index)]->Symbol;
    const bool isSymbolOther = !symbol.empty() && !host::equalsIgnoringCase(symbol, blockName);
    CPath& path = document.GetPath();
    const HObject stored = storedBlockNamed(list, blockName);
    const HObject source = stored ? sourceThatCompiled(stored, objapi::programObjectsOf(stored).sources) : 0;
    const bool isOtherSource = source && objapi::identityOf(source) != objapi::identityOf(path.GetObject());
    if (isOtherSource) {
        std::string text =
            isSymbolOther
                ? langres::format(words.ofSymbolAndOtherSource, blockName, symbol, objapi::nameOf(source), compiledText)
                : langres::format(words.ofOtherSource, blockName, objapi::nameOf(source), compiledText);
        // Whichever of two sources that declare the number compiles last takes it from the other.
        if (isDeclaredBy(source, blockName))
            text += " " + declaredInBoth({blockName}, objapi::nameOf(source), compiled);
        return {std::move(text), true};
    }
    return {isSymbolOther ? langres::format(words.ofSymbol, blockName, symbol, compiled) : std::string()};
}

} // namespace

HRESULT CMRVCopileServices::QueryOverwrite(BSTR blockName, int32_t* answer)
{
    if (!answer)
        return E_POINTER;
    return com::guarded([&] {
        *answer = answerFor(host::fromWide(host::wideOf(blockName)));
        return S_FALSE;
    });
}

int32_t CMRVCopileServices::answerFor(const std::string& blockName)
{
    // A block kept earlier in the run stays kept without a second question; after an answer of all the question
    // comes only while some block of the run was kept, and the others are replaced.
    if (list_.wasKeptInRun(blockName))
        return compile::overwrite_answer::kKeep;
    if (list_.IsOverwriteAll()) {
        list_.noteOverwritten(blockName);
        return compile::overwrite_answer::kOverwrite;
    }
    // The window comes forward for a person's answer only: a run that nobody attends, a job's, stays hidden.
    if (user().personAnswers())
        user().raiseMainWindow();
    const AboutStored about = aboutStoredBlock(list_, blockName);
    if (!about.text.empty())
        user().setStatusText(about.text);
    // Beside a project of the same name, as a copied folder gives, the block is named with its project's folder.
    const std::string& folder = list_.document().folderBesideNamesakes();
    const std::string shownName = folder.empty() ? blockName : blockName + " (" + folder + ")";
    const OverwriteChoice choice =
        user().askOverwrite(shownName, about.isOfOtherSource ? std::string_view(about.text) : std::string_view());
    if (!about.text.empty())
        user().clearStatusText(about.text);
    switch (choice) {
    case OverwriteChoice::Overwrite: list_.noteOverwritten(blockName); return compile::overwrite_answer::kOverwrite;
    case OverwriteChoice::OverwriteAll:
        list_.SetOverwriteAll(true);
        list_.noteOverwritten(blockName);
        return compile::overwrite_answer::kOverwriteAll;
    case OverwriteChoice::Cancel:
    case OverwriteChoice::Closed:
        theProgress.LogAbortOnce();
        theProgress.Cancelled = true;
        break;
    case OverwriteChoice::Keep: list_.noteKept(blockName); break;
    }
    return compile::overwrite_answer::kKeep;
}

BOOL CMRVCopileServices::ContinuePhase(uint32_t phase)
{
    return !theApp.state.showProgress || advanceToPhase(phase);
}

HRESULT CMRVCopileServices::ReportBlockToLoad(IMrvBlock* block)
{
    const auto reported = com::Ptr<IMrvBlock>::adopt(block);
    return com::guarded([&] {
        if (reported)
            list_.ReportBlockToLoad(*block);
        return S_OK;
    });
}
