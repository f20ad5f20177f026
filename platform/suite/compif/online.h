// The online side of the compiler interface: a link to a running controller, with its operating state, status jobs,
// breakpoints, steps and run.
//
// No call waits for the program. Results are only ever posted, as the registered messages below, to the window that
// was named when the job was made, with the job as wParam; reading the job then gives them. 0 is success, and a
// null, dead or foreign job gives a harmless error. A status job or breakpoint is armed by a release and acts from
// then on; a status job then delivers one result. Address lists are those of suite/compif/alist.h.
#pragma once

#include "host/message_port.h"
#include "suite/compif/alist.h"

namespace compif {

inline constexpr Status kLinkLost = host::statusCode(0xFFDF4101);
/// The controller is there but gave no answer in time, as when its process is stopped; it may answer later.
inline constexpr Status kNoAnswer = host::statusCode(0xFFDF4102);
inline constexpr Status kBlockReplaced = host::statusCode(0xFFDE0090);
/// Nothing has been delivered to the job yet.
inline constexpr Status kNoResult = host::statusCode(0xFFDE0087);
/// A step that cannot be made here: the end of an organization block.
inline constexpr Status kNoStepHere = host::statusCode(0xFFDE0071);
/// More status jobs than one client may hold.
inline constexpr Status kTooManyStatusJobs = host::statusCode(0xFFDFD064);
/// More armed breakpoints than the controller's limit.
inline constexpr Status kTooManyBreakpoints = host::statusCode(0xFFDFD062);
/// More breakpoints, armed or not, than one client may hold.
inline constexpr Status kTooManyBreakpointJobs = host::statusCode(0xFFDFD065);
inline constexpr Status kNotHalted = host::statusCode(0xFFDFD081);
/// The controller is halted, so nothing may be downloaded.
inline constexpr Status kHalted = host::statusCode(0xFFDFD0A0);
/// The controller was told to run, and a fault in its start-up or first cycle stopped it.
inline constexpr Status kStoppedOnFault = host::statusCode(0xFFDFD0A1);
/// No controller answers for the path.
inline constexpr Status kNoController = host::statusCode(0xFFDFD001);
/// The controller of the path is another user's, who alone may reach it; none is started for this one.
inline constexpr Status kOtherUser = host::statusCode(0xFFDFD0F0);
/// The controller that answers under the path's environment number serves the project of another folder, or the
/// home's list of projects gives that number to another folder now, as after another program made the list anew;
/// none is reached or started for this one.
inline constexpr Status kOtherFolder = host::statusCode(0xFFDFD0F2);
/// The controller serves as many connections as it may; one of them must end before another is served.
inline constexpr Status kTooManyConnections = host::statusCode(0xFFDFD0F1);
/// The connections that the process of a controller serves at once, all of them its user's. A workbench holds a
/// few, a command one.
inline constexpr size_t kMaxControllerConnections = 1000;

/// The registered messages of the jobs.
inline constexpr const char* kStatusMessageName = "cit_async_alist_status";
inline constexpr const char* kBreakpointMessageName = "cit_async_breakpoint";
inline constexpr const char* kConditionMessageName = "cit_async_condition";

} // namespace compif

/// The operating states of a controller, as the condition job reports them.
enum class TisState : uint8_t { LinkLost = 0, Stop = 1, Run = 3, Halted = 4 };

/// What tis_set_limitation limits.
enum class TisLimit : uint8_t { Breakpoints = 1 };

/// The items `first` to `last` of an address list, both included. The controller covers at most 255 of them.
struct AlistStatusRange {
    uint32_t list = 0;
    uint16_t first = 0;
    uint16_t last = 0;
};

struct AlistRangeList {
    uint8_t count = 0; ///< only 1 is served
    const AlistStatusRange* ranges = nullptr;
};

enum class AlistTriggerMode : uint8_t { LastPass = 1, FirstPass = 2 };

struct AlistTrigger {
    AlistTriggerMode mode = AlistTriggerMode::FirstPass;
    uint8_t value = 0;
    uint16_t reserved = 0;
};

/// Only the calls that came this way count: the outermost caller first, the block itself last, matched against the
/// top of the call stack. The offsets are not compared.
struct AlistCallPath {
    uint8_t reserved = 0;
    uint8_t count = 0;
    const AlistCodeAddress* entries = nullptr;
};

/// Only the calls that had these data blocks open on entry: the global one first, the instance one second.
struct AlistCondition {
    uint8_t hasGlobal = 0;
    uint8_t hasInstance = 0;
    uint16_t global = 0;
    uint16_t instance = 0;
};

/// Both parts may be null. For a breakpoint, `mode` 1 is spent after one hit, 0 stays armed.
struct AlistCallEnvironment {
    uint16_t mode = 0;
    const AlistCallPath* path = nullptr;
    const AlistCondition* condition = nullptr;
};

struct AlistJobRange {
    uint32_t list = 0;
    uint16_t first = 0;
    uint16_t last = 0; ///< the last index that the job really covers
};

struct AlistJobInfo {
    uint32_t count = 0;
    const AlistJobRange* range = nullptr; ///< lives as long as the job
};

struct AlistJobList {
    uint16_t count = 0;
    const uint32_t* jobs = nullptr;
};

/// Bit 2 of the status word.
inline constexpr uint16_t kAlistOperandBit = 0x0004;

/// What an item of a status result holds.
enum AlistItemValidity : uint8_t {
    kAlistItemNotReached = 0, ///< no values: neither the sampled call nor one since the result before ran it
    kAlistItemRead = 1,       ///< what the sampled call left
    /// The sampled call jumped over it: what it left in its last run, in a call since the result before.
    kAlistItemEarlierCall = 2,
};

/// One item as the controller last executed it: after it ran, in one call of the block.
struct AlistStatusItem {
    uint16_t index = 0;
    uint8_t valid = kAlistItemNotReached; ///< an AlistItemValidity
    uint16_t statusWord = 0;
    uint32_t value = 0;       ///< A1, or for a parameter the value of its formal parameter
    uint16_t elementWord = 0; ///< of a timer or counter
};

struct AlistStatusResult {
    uint8_t count = 0;
    const AlistStatusItem* items = nullptr; ///< lives until the job is read again or destroyed
    uint16_t instance = 0; ///< the instance data block of the sampled call of a function block; 0 for other blocks
};

/// Where the controller halted.
struct AlistBreakEvent {
    AlistCodeAddress where; ///< where it stands; its class is never 0
    AlistCodeAddress from;  ///< zero for a breakpoint; for a step, the item stepped from
    uint16_t statusWord = 0;
    uint32_t value = 0; ///< of the item just executed
};

enum class AlistHaltReason : uint8_t { InBlock = 0, LeftBlock = 6 };

struct AlistPosition {
    AlistHaltReason reason = AlistHaltReason::InBlock;
    uint32_t list = 0; ///< 0 when no list is known for the block reached
    uint16_t index = 0;
};

extern "C" {

/// `path` names the controller, as KXvb_GetOnlinePath gives it from byte 164. The same controller gives the same
/// handle, counted; its program is started when nobody serves it yet. `reserved` may be null.
int32_t tis_connect(const char* path, uint32_t* online, uint32_t* reserved);
/// Drops one count and sets `*online` to 0. With the last one go the jobs and breakpoints of this process.
int32_t tis_disconnect(uint32_t* online);

/// Posts kConditionMessageName at each change of the operating state.
int32_t tis_enroll_condition_job(uint32_t online, HWND window, uint32_t* job);
int32_t tis_destroy_condition_job(uint32_t* job);
/// The present state, as a TisState.
int32_t tis_read_condition_job(uint32_t job, uint8_t* state);
int32_t tis_poll_condition(uint32_t online, uint8_t* state);
int32_t tis_set_limitation(uint32_t online, uint8_t what, uint32_t limit);
int32_t tis_get_limitation(uint32_t online, uint8_t what, uint32_t* limit);

/// `flags` is not used. The job is not installed; `info` tells what it covers.
int32_t alist_create_status_job(uint32_t online, HWND window, const AlistRangeList* ranges, const AlistTrigger* trigger,
                                uint32_t flags, const AlistCallEnvironment* environment, uint32_t* job,
                                AlistJobInfo* info);
int32_t alist_install_status_job(uint32_t job);
int32_t alist_remove_status_job(uint32_t job);
/// Arms each job for one result.
int32_t alist_release_status_jobs(const AlistJobList* jobs);
int32_t alist_read_status_job(uint32_t job, AlistStatusResult* result);
int32_t alist_destroy_status_job(uint32_t* job);

/// Before the item `index` of the list.
int32_t alist_create_code_bp(uint32_t online, HWND window, uint32_t list, uint16_t index,
                             const AlistCallEnvironment* environment, uint32_t* job);
int32_t alist_install_breakpoint(uint32_t job);
int32_t alist_remove_breakpoint(uint32_t job);
/// Arms them.
int32_t alist_release_breakpoints(const AlistJobList* jobs);
/// Disarms them.
int32_t alist_block_breakpoints(const AlistJobList* jobs);
/// The armed breakpoints of this process on any controller; `jobs` may be null.
int32_t alist_list_breakpoints(AlistJobList* jobs);
int32_t alist_destroy_breakpoint(uint32_t* job);
/// The last halt of a breakpoint or step job.
int32_t alist_read_breakpoint(uint32_t job, AlistPosition* position, AlistBreakEvent* event);

/// From a halt: runs on. `flag` is not used, and the breakpoints stay armed.
int32_t alist_run(uint32_t online, uint8_t flag);
/// From a halt: halts right after the item, or with `into` at the start of a block that it calls. Gives exactly
/// one event, posted as kBreakpointMessageName; the job frees itself.
int32_t alist_step(uint32_t online, HWND window, uint32_t list, uint16_t index, uint8_t into, uint32_t* job);
}
