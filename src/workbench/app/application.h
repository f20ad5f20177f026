// The application without its windows: the state that documents share, the user's profile, the suite's services and
// the opening of sources.
#pragma once

#include "host/modules.h"
#include "host/time_stamp.h"
#include "suite/compif/online_link.h"
#include "workbench/app/compile_options.h"
#include "workbench/app/path.h"
#include "workbench/app/service_key.h"
#include "workbench/app/services.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CMrvMultiViewDocTemplate;
class CMrvQuelleDoc;
struct IMrvCompile;

namespace workbench {

class BlockInfos;
class TestSessions;

/// The workbenchMark of a block info that a download leaves out.
inline constexpr int32_t kNotToBeDownloaded = 333;

/// Child frames remember their size only while it is Idle.
enum class OpenState : int32_t { Idle = 1, Opening = 2, Closing = 3 };

/// What the next object of an automation request does; Idle between requests.
enum class AutomationState : int32_t {
    Idle = 0,
    Compile = 1,
    Xref = 2,
    Print = 3,
    PrintDescribed = 4,
    Edit = 5,
    EditAtAddress = 6,
    EditPositioned = 7,
    MakeBlock = 8,
};

inline constexpr const char* kApplicationsKey = R"(VANDRELL\TARVO\2.0\Applications)";
inline constexpr const char* kProfileName = "workbench";

/// Below HKEY_CURRENT_USER the profile, below HKEY_LOCAL_MACHINE what the setup wrote.
std::string applicationKeyPath();

} // namespace workbench

class CMrvApp {
public:
    CMrvApp();
    ~CMrvApp();

    /// Reads the user's settings into theSettings, after loading the suite's fonts library: the settings ask it for
    /// the default font and for the fonts on offer. Only the program with its window needs fonts; the library stays
    /// out of the others.
    void LoadSettings(int32_t pixelsPerInch);
    /// The part of start-up that needs no window: registers with the suite, loads its optional libraries but the
    /// fonts library, seeds the home and makes the document template. The user's settings are not read.
    void InitCore();
    /// Closes every document without asking, lets go of all that InitCore and the work since have taken, and leaves
    /// the state as it was constructed.
    void ExitCore();

    // The profile

    workbench::ServiceKey GetAppRegistryKey() const;
    workbench::ServiceKey GetSectionKey(const std::string& section) const;
    int32_t GetProfileInt(const std::string& section, const std::string& entry, int32_t fallback) const;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& fallback = {}) const;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int32_t value) const;
    /// A null entry deletes the section, a null text the entry.
    bool WriteProfileString(const std::string& section, const char* entry, const char* text) const;

    // Where the main window and the source windows are, in the profile section "Application". They belong to the
    // windows, which define them; each load answers 1 when the size was stored and 0 when the default was taken.

    int32_t LoadAppPlacement();
    int32_t LoadDocPlacement();
    /// From the main window's present placement; answers 1.
    int32_t SaveAppPlacement();
    /// Answers 1.
    int32_t SaveDocPlacement();

    // Services

    /// Does nothing when the service is there already, or is not registered.
    void CreateAccessControlService();
    com::Ptr<workbench::IAccessControl> GetAccessControlService() const { return accessControl_; }
    /// The suite's answer; -1, 0 and 256 mean no.
    int32_t IsAccessControlEnabled(HObject environment, BSTR* text) const;
    /// For object 0 it asks about the current path's object.
    bool CheckObjectAccess(workbench::AccessToken* token, HObject object);
    /// Clears the token once the service has taken it back.
    void ReleaseObjectAccess(workbench::AccessToken* token) const;
    void CallOnlineService(workbench::OnlineFunction function, CPath* path, const std::string& text, bool flag) const;
    /// Made on first use. When that fails the user is told once, and the pointer is empty from then on.
    com::Ptr<IMrvCompile> GetCompileComponent();
    /// Whether it is held; asks for nothing and shows nothing.
    bool HasCompileComponent() const { return static_cast<bool>(compileComponent_); }
    HMODULE GetFontsLibrary() const { return fontsLibrary_.handle(); }

    // Opening sources. A document belongs to the template.

    /// The object that the next open or new acts on.
    CPath* GetCurrentPath() { return &currentPath_; }
    CPath* GetLastOpenedPath() { return &lastOpenedPath_; }
    CMrvMultiViewDocTemplate* GetDocTemplate() const { return template_.get(); }

    /// Finds or opens the document of the current path, with an access check.
    CMrvQuelleDoc* OpenCurrentObject();
    /// The same for a current path that its caller has prepared already.
    CMrvQuelleDoc* OpenPreparedObject();
    /// Without an access check.
    CMrvQuelleDoc* OpenObject(HObject object, bool visible);
    /// Finds the open source of that name beside the one compiled last, but never `skip`. For a make it finds or
    /// opens the source beside the make file; a new document can take the options from GetMakeOptions.
    CMrvQuelleDoc* OpenSourceByName(const std::string& name, bool visible, bool openForMake, const CMrvQuelleDoc* skip,
                                    const CMrvCompileOptions* options);
    CMrvQuelleDoc* FindDocumentOf(const objapi::Identity& object) const;
    /// By its exact parent path.
    CMrvQuelleDoc* FindDocumentByName(const std::string& parentPath) const;
    /// Beside the object of that parent path, or for an empty one beside the source compiled last. Ignores case.
    CMrvQuelleDoc* FindDocumentInFolder(const std::string& shortName, const std::string& parentPath) const;
    int32_t GetOpenDocumentCount() const;
    /// Those that serve no print or automation request.
    int32_t GetVisibleDocumentCount() const;

    void SetMakePath(CMrvQuelleDoc* makeDocument);
    void SetMakeOptions(const CMrvCompileOptions* options);
    /// Null except while a source is being opened for a make.
    const CMrvCompileOptions* GetMakeOptions() const { return makeOptions_ ? &*makeOptions_ : nullptr; }

    void OnFileOpen();
    /// Returns the document, to which the caller gives the text of a new source.
    CMrvQuelleDoc* OnFileNew();
    void OnCloseAll();

    // Compiled blocks

    /// Copies the listed blocks in the target's set, unsaved. One that the folder lacks is logged and left out. The
    /// user data types go with them, unasked, where the target does not hold them as they are.
    bool CopyBlockObjects(HObject blockFolder, HObject target, const workbench::BlockInfos& blocks,
                          const std::vector<HObject>& types = {}) const;
    /// Whether the target holds each of the listed blocks, at least one, as its compile made it: a copy would change
    /// nothing.
    bool HoldsBlocksUnchanged(HObject blockFolder, HObject target, const workbench::BlockInfos& blocks) const;
    /// The names of the listed blocks that such a copy would replace in the target, which asks about each.
    std::vector<std::string> BlocksReplacedByCopy(HObject blockFolder, HObject target,
                                                  const workbench::BlockInfos& blocks) const;
    /// Takes back what a download said of a station that no controller served, that its controller loads the blocks
    /// when it starts, once a controller serves that CPU: it started, and loaded them. With the note, a window whose
    /// last word it was says so below its line, as when another program started the controller.
    void TakeBackWordOfLoadAtStart(bool withNote = false);
    /// Takes back what earlier downloads to the controller at `online` said of blocks that they did not download, from
    /// any window, once a later download has sent one of those blocks: the line is no longer true.
    void TakeBackWordsOfLeftOut(const std::string& online, const std::vector<std::string>& sent);
    /// A new controller serves a CPU in place of one that was lost or switched off: the windows whose tests ended with
    /// the old one no longer show its state as unknown.
    void ForgetUnknownRunStates();
    /// The windows whose tests ended with the loss of the controller at `online` no longer show its state as unknown,
    /// once a controller serves it again, whichever program started that one.
    void ForgetRunStatesOfLostController(const std::string& online);
    /// Takes back what downloads said of the controller at `online` holding their blocks, once it was lost or
    /// switched off: a controller that has gone holds nothing. The output says so below each download's line.
    void TakeBackWordsOfLostController(const std::string& online);
    /// The same once this workbench's Reset Memory has reset it: a reset controller holds none of the values they
    /// named. The reset's own words stand in their place.
    void TakeBackWordsOfResetController(const std::string& online);
    /// Takes back what downloads said of the controller at `online` holding any of the blocks, once a download that
    /// this workbench did not make replaced them there.
    void TakeBackWordsOfReplacedBlocks(const std::string& online, const std::vector<std::string>& replaced);
    /// What the status bar says of the blocks that downloads here put into a station whose controller did not load
    /// them, and that wait there still; empty when none waits.
    std::string DescribeBlocksWaitingInStation() const;
    /// Says so on the status bar, as a test lets the halted controller run on, until a load takes them; also below
    /// the output's line of the halted download, `haltedWord`, in each window whose output ends with it, which no
    /// longer holds.
    void TellBlocksWaitingInStation(const std::string& haltedWord = {});
    /// What opens a download's question asked again of the station, when the controller that the question spoke of
    /// was lost or switched off while it was open; empty when it was not, or when the question spoke of the station.
    std::string WhyDownloadAsksAgain() const;
    void TakeBackWordOfWaitingBlocks();
    /// The debug window of a block that the debugger steps into, or 0; its source is opened if need be. The kind
    /// stands above the number, and the folder is the connection's (GetProgFileTOD).
    LRESULT OpenBlockSource(uint32_t kindAndNumber, const objapi::Identity& blockFolder,
                            workbench::TestSessions& sessions);

    /// What documents, views and automation share.
    struct State {
        workbench::OpenState openState = workbench::OpenState::Idle;
        workbench::AutomationState automationState = workbench::AutomationState::Idle;
        /// A command-line job or an automation request compiles, and collects the messages itself.
        bool jobRunning = false;
        /// A document was left open for the user.
        bool interactive = false;
        /// An automation request is served without a window.
        bool quietAutomation = false;
        /// An automation request opens a source: what its opening has to tell goes on the status line, as a box would
        /// hold up the request and those after it.
        bool requestOpens = false;
        bool showProgress = true;
        bool compileRunning = false;
        /// The main window closes, which ends the workbench once every source has let it.
        bool exiting = false;
        /// The refresh of the command states under way, counted from 1; 0 outside one. What the reasons of the greyed
        /// commands read of the project holds for the rest of that refresh.
        uint64_t commandStateRefresh = 0;
        /// The user answered "Yes to All" to replacing the blocks of the station in this download.
        bool replacesAllInStation = false;
        /// That answer was given to a data block's question about its start values: it answers for the data blocks
        /// that follow as well.
        bool replacesAllDataInStation = false;
        /// The controller is halted, and the user chose that this download's blocks go into its station all the same:
        /// replaced there alone, none is asked about.
        bool intoHaltedStation = false;
        /// What a download said in the status bar of a halt that kept the controller from loading its blocks: it is
        /// taken back when a test lets the controller run on, or ends.
        std::string haltedDownloadWord;
        /// The online paths of the controllers that PLC > Operating Mode, Stop, stopped at the halt of a test here: the
        /// test that sees that STOP end its halt knows that the person did it, and names no other program.
        std::set<std::string> haltsStoppedHere;
        /// The online paths of the controllers that PLC > Reset Memory reset here, each with the controller's life
        /// after it: a test that sees that reset knows that the person did it, and names no other program.
        std::map<std::string, compif::ControllerLife> livesResetHere;
        /// What downloads said in the status bar when no controller served their CPU, each with the online path of
        /// that CPU; and what downloads said of blocks that they left out, each with the names of those blocks.
        struct DownloadWord {
            std::string text;
            std::string online;
            std::vector<std::string> leftOut;
            /// The station and the compiles of the blocks that the words are about, as it held them then: a download
            /// since that changed one of them, by another program too, has made the words untrue.
            objapi::Identity station;
            std::map<std::string, std::optional<host::TimeStamp>> held;
            /// Of words that the controller holds blocks: those blocks.
            std::vector<std::string> named;
            /// The run of the controller that had loaded the blocks, as it was then: a new one, or a reset of its
            /// memory, by another program too, has made the words untrue since.
            std::optional<compif::ControllerLife> life;
        };
        std::vector<DownloadWord> loadAtStartWords;
        std::vector<DownloadWord> leftOutWords;
        /// What downloads said in the status bar of the controller that took their blocks, or held them already.
        std::vector<DownloadWord> loadedWords;
        /// What the status bar says in the place of such words once their controller has gone, with its online path:
        /// true of the old controller only, and taken back once another serves the CPU. The output keeps its note.
        struct GoneNote {
            std::string text;
            std::string online;
        };
        std::vector<GoneNote> goneNotes;
        /// What downloads said of blocks that a halted controller did not load, each with the names of those blocks:
        /// a load since, by another program too, has made the words untrue.
        std::vector<DownloadWord> haltedWords;
        /// What downloads said of blocks that a controller in STOP loaded, with what the line says without its words
        /// of the STOP: those words are untrue once the controller runs, started here or by another program.
        struct StoppedWord {
            std::string text;
            std::string online;
            std::string started;
        };
        std::vector<StoppedWord> stoppedWords;
        /// What a source said as it opened of a halt of a test that has ended, with the online path of its controller:
        /// untrue once that controller runs on, stops or goes.
        struct EndedHaltWord {
            std::string text;
            std::string online;
        };
        std::vector<EndedHaltWord> endedHaltWords;
        /// What the status bar said of the blocks that wait in the station.
        std::string waitingWord;
        /// The block of the station that the user would not have replaced, which stopped this download.
        std::string keptInStation;
        /// The other blocks that the download would have copied with it, which that No kept from the station too.
        std::vector<std::string> notSentWithKept;
        /// How many blocks the download copies into the station at once: a No to one of them sends none.
        size_t blocksInDownload = 0;
        /// The download runs from Download Selection, whose list keeps a block out.
        bool isDownloadSelection = false;
        /// The data blocks that the download copies over those of the station, in the order of their questions: a Yes
        /// to All given to one's question about its start values answers for those after it.
        std::vector<std::string> heldDataInDownload;
        /// The window whose download runs now.
        CMrvQuelleDoc* downloadingDocument = nullptr;
        /// No controller runs the blocks of the station that this download copies into: it is off or was lost.
        bool stationUnserved = false;
        /// The link of the CPU whose station this download copies into; empty when the CPU has none.
        std::string onlineOfDownload;
        /// What opens the next question of this download, which it asks again of the station: the controller that an
        /// earlier question spoke of went while that one was open.
        std::string askedAgainBecause;
        /// What the box that ends a test says of a block that a download here replaced: the text for one block and
        /// for several, whose first insert is the block's name or the list of them, followed by the others. By the
        /// block's name, taken once.
        struct Replacement {
            int32_t text = 0;
            int32_t textOfSeveral = 0;
            std::vector<std::string> inserts;
            /// The controller's link, when it refused to load the block: a load since, by another program, makes
            /// these words untrue.
            std::string refusedAt;
            /// The controller loaded the block that the download sent.
            bool isLoadedAsSent = false;
        };
        std::map<std::string, Replacement> replacedUnderTest;
        /// A block that a download here put into a station whose controller did not load it: the station, the stamp
        /// of the compile that made the block, and that download, as the box that ends a test of the block names it.
        struct RefusedBlock {
            objapi::Identity station;
            std::optional<host::TimeStamp> stamp;
            std::string putThereBy;
        };
        /// By the block's name.
        std::map<std::string, RefusedBlock> refusedInStation;
        /// A make's message is leading to its source.
        bool makeNavigation = false;
        CMrvQuelleDoc* currentMakeDocument = nullptr;
        /// The parent path of the source or make file compiled last.
        std::string compileFolderPath;
        /// What the user chose last in a browser.
        TOD lastObject;
        HWND mainWindow = 0;
        /// The language's resources were missing, and the English ones are in use with their help files.
        bool englishResources = false;
        /// The help file that help is shown from, and the one for the compiler's own messages.
        std::string helpFilePath;
        std::string errorHelpPath;
    };

    State state;

    /// Notes in the word the compiles of the named blocks that the station holds now.
    static void NoteHeldInStation(State::DownloadWord& word, HObject station, const std::vector<std::string>& names);
    /// Keeps the word of a download in `words`. An earlier word that says the same goes: this download has changed
    /// the blocks that it noted, and the new word is about them as the station holds them now.
    void KeepDownloadWord(std::vector<State::DownloadWord>& words, State::DownloadWord word);
    /// Takes back, in every window, what downloads said of blocks that the station holds otherwise since, put there
    /// by another download, from another program too; a window whose last word it was says so below it.
    void TakeBackWordsOfChangedStation();
    /// Notes in the word the run of the controller that serves its CPU now.
    static void NoteControllerLife(State::DownloadWord& word);
    /// Takes back, in every window, what downloads said of the controller once it is no longer true, by what another
    /// program did since: a controller that has started since has loaded the blocks that were to load at its start,
    /// and one that has gone, been replaced by a new one or had its memory reset no longer holds the blocks and
    /// values that a download loaded. A window whose last word it was says so below it. A command that reaches the
    /// controller itself leaves the words of a load at its start to TakeBackWordOfLoadAtStart, which takes them back
    /// without a note. What the status bar said of a controller that had gone is taken back once another serves its
    /// CPU: beside a test of the new one it would read as if that one had gone.
    void TakeBackWordsOfChangedController(bool withLoadAtStart = true);
    /// Takes back, in every window, what downloads said of blocks that a halted controller did not load, and what the
    /// status bar said of them waiting in the station, once the controller has loaded them, by another program's
    /// download say. A window whose last line it was says so below it.
    void TakeBackWordsOfLoadedBlocks();
    /// In every window, what downloads said of a controller in STOP loses those words once the controller runs.
    void TakeBackWordsOfStoppedController();
    /// In every window, the status bar no longer says what a source said as it opened of a halt of a test that has
    /// ended once that halt is over; the output keeps its line.
    void TakeBackWordsOfEndedHalt();

private:
    void loadFontsLibrary();
    CMrvQuelleDoc* openWithAccessCheck();
    CMrvQuelleDoc* openChosenObject(bool (CPath::*browse)(), bool (CPath::*finish)());
    HObject findSourceBesideMakeFile(const std::string& name) const;

    CPath currentPath_;
    CPath lastOpenedPath_;
    CPath makePath_;
    std::optional<CMrvCompileOptions> makeOptions_;
    std::unique_ptr<CMrvMultiViewDocTemplate> template_;

    host::Module fontsLibrary_;
    host::Module environmentLibrary_;
    /// Held from the start to the end of the run, though the application calls neither.
    host::Module referenceListLibrary_;
    host::Module preloadLibrary_;
    com::Ptr<workbench::IAccessControl> accessControl_;
    com::Ptr<IMrvCompile> compileComponent_;
    bool compileComponentFailed_ = false;
};

extern CMrvApp theApp;

/// Every document in existence, oldest first. A document enters and leaves by itself.
extern std::vector<CMrvQuelleDoc*> theSourceDocuments;

/// The block of that type and number in a folder, or 0.
HObject FindObjectByNumber(HObject parent, objapi::ObjectType type, int32_t number);
