// The user's options, and what the suite's setup says about the installation: language, folders and version texts.
#pragma once

#include "host/log_font.h"
#include "workbench/app/appearance.h"
#include "workbench/app/compile_options.h"

#include <string>

namespace workbench {

enum class Language : uint8_t { German = 1, English = 2, French = 3, Spanish = 4, Italian = 5 };
enum class MnemonicSet : uint8_t { Unknown = 0, Quillon = 1, Iec = 2 };

inline constexpr int32_t kMinTabWidth = 1;
inline constexpr int32_t kMaxTabWidth = 20;

/// The latest texts of the find dialog, newest first.
using History = std::array<std::string, 7>;

/// What the profile gives while it holds nothing. It differs from the record's own defaults.
CMrvCompileOptions firstStartCompileOptions();

} // namespace workbench

class CMrvSettings {
public:
    /// Reads the user's profile and the environment. What is missing gets its default. The screen's resolution sizes
    /// the default font.
    void Load(int32_t pixelsPerInch = 96);
    /// Why the profile could not be read at the last Load, so that all took their defaults; empty when it was read.
    const std::string& GetReadProblem() const { return readProblem_; }
    /// Attempts every write. False when one failed, the histories apart.
    bool Save();
    /// Why a write failed at the last Save; empty when all were written.
    const std::string& GetSaveProblem() const { return saveProblem_; }
    void ReadEnvironment();

    // Compiling

    CMrvCompileOptions* GetCompileOptions() { return &options_; }
    bool GetDebugInfo() const { return options_.DebugInfo; }
    void SetDebugInfo(bool on) { options_.DebugInfo = on; }
    bool GetObjectCode() const { return options_.ObjectCode; }
    void SetObjectCode(bool on) { options_.ObjectCode = on; }
    bool GetOKFlag() const { return options_.OKFlag; }
    void SetOKFlag(bool on) { options_.OKFlag = on; }
    bool GetOptimierung() const { return options_.Optimize; }
    void SetOptimierung(bool on) { options_.Optimize = on; }
    bool GetRangeCheck() const { return options_.RangeCheck; }
    void SetRangeCheck(bool on) { options_.RangeCheck = on; }
    int32_t GetMaxStrLen() const { return options_.MaxStrLen; }
    void SetMaxStrLen(int32_t length) { options_.MaxStrLen = length; }
    bool GetNestedComments() const { return options_.NestedComments; }
    void SetNestedComments(bool on) { options_.NestedComments = on; }
    bool GetAutoSymbol() const { return options_.AutoSymbol; }
    void SetAutoSymbol(bool on) { options_.AutoSymbol = on; }
    bool GetOverwrite() const { return options_.Overwrite; }
    void SetOverwrite(bool on) { options_.Overwrite = on; }
    bool GetXref() const { return options_.Xref; }
    void SetXref(bool on) { options_.Xref = on; }
    bool GetServAttr() const { return options_.ServAttr; }
    void SetServAttr(bool on) { options_.ServAttr = on; }
    bool GetErrShowWarnings() const { return options_.ShowWarnings; }
    void SetErrShowWarnings(bool on) { options_.ShowWarnings = on; }
    bool GetErrBeforeWarnings() const { return options_.ErrBeforeWarnings; }
    void SetErrBeforeWarnings(bool on) { options_.ErrBeforeWarnings = on; }
    bool IsXrefAvailable() const { return true; }
    bool IsServAttrAvailable() const { return true; }

    // Editing and printing

    /// Whether a changed source is saved before it is compiled, and whether the user is asked first.
    bool GetSave() const { return saveBeforeCompile_; }
    void SetSave(bool on) { saveBeforeCompile_ = on; }
    bool GetSaveDlg() const { return askBeforeSave_; }
    void SetSaveDlg(bool on) { askBeforeSave_ = on; }
    bool GetLineNumbers() const { return lineNumbers_; }
    void SetLineNumbers(bool on) { lineNumbers_ = on; }
    int32_t GetTabWidth() const { return tabWidth_; }
    void SetTabWidth(int32_t width) { tabWidth_ = width; }
    const LOGFONT& GetEditorFont() const { return editorFont_; }
    const LOGFONT& GetEditorLogFont() const { return editorFont_; }
    void SetEditorFont(const LOGFONT& font) { setFont(editorFont_, editorFaceAsked_, font); }
    /// The user's choice, stored also when it is the face that stood in for the one asked for.
    void PickEditorFont(const LOGFONT& font) { pickFont(editorFont_, editorFaceAsked_, font); }
    const LOGFONT& GetPrintFont() const { return printFont_; }
    void SetPrintFont(const LOGFONT& font) { setFont(printFont_, printFaceAsked_, font); }
    void PickPrintFont(const LOGFONT& font) { pickFont(printFont_, printFaceAsked_, font); }
    /// For one print: the face that the store holds stays in it.
    void LendPrintFont(const LOGFONT& font) { printFont_ = font; }
    const LOGFONT& GetDefaultPrintFont() const { return defaultPrintFont_; }

    static constexpr bool kKeepTabs = true;

    workbench::EditorSwitches editor;
    workbench::Colours colours = workbench::factoryColours();
    workbench::Styles styles = workbench::factoryStyles();
    workbench::PrintSwitches print;
    /// Not stored: Load and a confirmed options sheet take them from `colours`.
    workbench::PrintColours printColours = workbench::syntaxColoursOf(colours);
    workbench::PrintStyles printStyles = workbench::factoryPrintStyles();
    workbench::History searchHistory;
    workbench::History replaceHistory;

    // The installation

    char GetLanguageLetter() const { return languageLetter_; }
    workbench::Language GetLanguage() const { return language_; }
    workbench::MnemonicSet GetMnemonicSet() const { return mnemonicSet_; }
    void SetMnemonicSet(workbench::MnemonicSet set) { mnemonicSet_ = set; }
    const std::string& GetCompany() const { return company_; }
    const std::string& GetUserName() const { return userName_; }
    const std::string& GetProdCopyright() const { return copyright_; }
    const std::string& GetVersionString() const { return version_; }
    const std::string& GetTechnVersion() const { return technicalVersion_; }

    // Paths are this system's, in UTF-8.

    /// Ends with a slash.
    const std::string& GetProgramFolder() const { return programFolder_; }
    std::string GetResourceLibraryPath() const;
    std::string GetEnglishResourceLibraryPath() const;
    std::string GetHelpFilePath() const;
    std::string GetEnglishHelpFilePath() const;
    std::string GetErrorHelpPath() const;
    std::string GetEnglishErrorHelpPath() const;
    std::string GetServiceHelpPath(const std::string& service) const;
    std::string GetEnglishServiceHelpPath(const std::string& service) const;

private:
    static void setFont(LOGFONT& shown, std::string& asked, const LOGFONT& font);
    static void pickFont(LOGFONT& shown, std::string& asked, const LOGFONT& font);
    /// Calls `visit(key, field)` for every stored option but the fonts, the last object and the histories.
    template <typename Visit>
    void forEachOption(Visit&& visit);
    void readLanguage();

    CMrvCompileOptions options_;
    std::string readProblem_;
    std::string saveProblem_;
    bool saveBeforeCompile_ = false;
    bool askBeforeSave_ = false;
    bool lineNumbers_ = false;
    int32_t tabWidth_ = 4;
    LOGFONT editorFont_;
    LOGFONT printFont_;
    // The faces that the store holds, kept for it where the system has none of that name and shows another.
    std::string editorFaceAsked_;
    std::string printFaceAsked_;
    LOGFONT defaultPrintFont_;

    char languageLetter_ = 'A';
    workbench::Language language_ = workbench::Language::English;
    workbench::MnemonicSet mnemonicSet_ = workbench::MnemonicSet::Unknown;
    std::string programFolder_;
    std::string helpFileName_;
    std::string resourceLibraryName_;
    std::string company_;
    std::string userName_;
    std::string copyright_;
    std::string version_;
    std::string technicalVersion_;
};

extern CMrvSettings theSettings;
