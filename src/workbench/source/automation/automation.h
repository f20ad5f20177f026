// How other programs drive the workbench: a client's request document carries requests for objects of a project,
// and the application's automation record keeps what a request spans over several calls.
#pragma once

#include "workbench/app/tod.h"
#include "workbench/source/print/print_description.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMrvQuelleDoc;

namespace workbench {

struct TraceMessage;

/// The answers of the requests.
namespace request_result {
inline constexpr int32_t kDone = 0;
inline constexpr int32_t kFailed = -1;
inline constexpr int32_t kDeclined = 1;
inline constexpr int32_t kMadeClean = 4096;
inline constexpr int32_t kBusy = 4100;
inline constexpr int32_t kNoSuchBlock = 4104;
inline constexpr int32_t kMadeWithMessages = 4120;
// Added to kMadeClean by the result file's writer.
inline constexpr int32_t kErrorWritten = 8;
inline constexpr int32_t kOtherWritten = 16;
} // namespace request_result

/// The flags of a request.
namespace request_flag {
inline constexpr int32_t kShowWindow = 0x01;
inline constexpr int32_t kToFront = 0x02;
inline constexpr int32_t kUserKeepsControl = 0x04;
inline constexpr int32_t kSilent = 0x10;
} // namespace request_flag

/// The application's side of automation, process-wide.
/// Its state is the application's automation state.
struct AutomationRecord {
    /// A request left a document open for the user.
    bool leftOpen = false;
    /// The workbench was started for automation.
    bool automatedRun = false;
    /// Off: the workbench ends when its clients have gone and no document is left.
    bool userControl = true;
    /// The source document opened for the request.
    CMrvQuelleDoc* requestDocument = nullptr;
    std::string resultFile;
    int32_t objectCount = 0;
    int32_t itemCount = 0;
    std::string parameterText;
    int32_t flagsCopy = 0;
    /// Silent as the last call left it: a SetParam clears it, a SetManyParam takes its flags' bit. The sources that
    /// follow a COMPILE or XREF are compiled by it.
    bool silentLeft = false;
    int32_t codeAddress = 0;
    /// The connection's default printer: a PDF file of that path, or the toolkit's default when empty.
    std::string printFile;
    /// Why the last print into that file did not write it, in the system's words; empty when it did.
    std::string printFailure;
    /// The last print of a request put a window's text on the page that its file does not hold.
    bool printedUnsavedText = false;
    /// What the last print of a request said on the status line; empty when it said nothing.
    std::string printWord;
};

AutomationRecord& automation();

/// The main window's part in a request. The plain form has no window.
class AutomationWindow {
public:
    virtual ~AutomationWindow() = default;
    /// As an automated run or the user's placement wants it.
    virtual void ShowMainWindow() {}
    virtual void minimizeMainWindow() {}
    /// On the connection's default printer. False when it could not print.
    virtual bool printNow(CMrvQuelleDoc& document);
    /// The views read the settings again.
    virtual void parametersChanged() {}
    /// Notes the source window that the person works in, and what the status line says, before a request brings
    /// another window forward.
    virtual void noteActivation() {}
    /// Makes the noted window the active one again, with the focus; the status line then holds what the request's
    /// print said (`said`, empty when it said nothing), or what the opening of a source that the request opened said,
    /// or else what it said before. False when no noted window is open, and nothing was done.
    virtual bool giveActivationBack(const std::string& /*said*/, bool /*openedSource*/) { return false; }

    // The print server's part, through the document's source view; without one nothing happens.
    /// Prepares the view for a print that the server drives; `openedNew` when the document was opened for it.
    virtual void setUpPrintServer(CMrvQuelleDoc& /*document*/, bool /*openedNew*/) {}
    virtual void handOverPrintObject(CMrvQuelleDoc& /*document*/, const objapi::Identity& /*printObject*/) {}
    /// One of the print objects asks for a preview instead of a print.
    virtual bool isPreviewAsked(CMrvQuelleDoc& /*document*/) { return false; }
};

/// Null brings the plain form back.
void setAutomationWindow(AutomationWindow* window);

/// The object that a client holds: one connection's requests. Its methods run one at a time, never during a compile.
class RequestDocument {
public:
    RequestDocument() = default;
    RequestDocument(const RequestDocument&) = delete;
    RequestDocument& operator=(const RequestDocument&) = delete;
    /// The client has gone: an unfinished request ends.
    ~RequestDocument();

    int32_t SetParam(const objapi::Identity& object, std::string_view verb, int32_t count, std::string_view parameter,
                     std::string_view pathText, int32_t flags);
    int32_t SetObjectArray(const objapi::Identity& object);
    int32_t SetManyParam(int32_t objectCount, std::string_view verb, int32_t itemCount, std::string_view parameter,
                         int32_t flags);

    /// Ends the running request, and puts back the settings and the members that it changed.
    void endRequest();
    /// One of the methods has run.
    bool isRequestDone() const { return requestDone_; }

private:
    int32_t compileWorker(const objapi::Identity& object, std::string_view parameter, std::string_view pathText,
                          int32_t flags);
    int32_t editWorker(const objapi::Identity& object, std::string_view parameter, std::string_view pathText);
    int32_t printWorker(const objapi::Identity& object, std::string_view parameter, std::string_view pathText,
                        int32_t flags);
    int32_t xrefQuestion(const objapi::Identity& object, std::string_view parameter, std::string_view pathText,
                         int32_t flags);
    int32_t xrefWorker(const objapi::Identity& object, std::string_view pathText, int32_t flags);
    int32_t makeStartWorker(const objapi::Identity& object, std::string_view resultFile, std::string_view pathText,
                            int32_t flags);
    int32_t makeWorker(const objapi::Identity& object, std::string_view resultFile, std::string_view pathText,
                       int32_t flags);
    int32_t makeEditWorker(const objapi::Identity& object, std::string_view digits, std::string_view pathText);
    int32_t showBlock(const objapi::Identity& block);
    int32_t printStep(const objapi::Identity& printObject);
    int32_t makeBlock(const objapi::Identity& block);

    /// True when more than one document is open; with `visibleToo` only when more than one of them is visible.
    bool isMakeRefused(bool visibleToo) const;
    void takeOwnershipForMake(int32_t flags);
    void saveMakeOptions();
    void restoreMakeOptions();
    /// The result of a make whose document has compiled: 4096 without messages, else the result file is written and
    /// the answer is 4120, or with `answersWithFile` the writer's value.
    int32_t resultOfMake(CMrvQuelleDoc& document, bool answersWithFile);

    int32_t automationResult_ = 0;
    bool requestDone_ = false;
    /// AOPT_Overwrite, COPT_ObjectCode and AOPT_Xref while a request changes them.
    std::optional<bool> savedOverwrite_;
    std::optional<bool> savedObjectCode_;
    /// What a print with a description prints with.
    std::optional<PrintSettings> printDescription_;
};

/// Opens the object as a request does: the current path takes identity and path text, and the document that is open
/// already is found. A make's hidden document becomes a visible one, and the document is marked as one that a request
/// touched. Null when it cannot be opened.
CMrvQuelleDoc* openRequestedObject(const objapi::Identity& object, std::string_view pathText);

/// The words of a text, separated by blanks.
std::vector<std::string_view> blankSeparatedWords(std::string_view text);

/// Closes the document once the running call has returned.
void closeLater(CMrvQuelleDoc& document);

/// The result file of a make: the messages that were counted, one or two lines each. -1 without a path, or when the
/// file cannot be written; a path that is not absolute cannot be.
int32_t WriteTraceFile(const std::vector<TraceMessage>& messages, const std::string& path);

} // namespace workbench
