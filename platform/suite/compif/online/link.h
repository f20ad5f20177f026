// One process's way to one controller. Requests are answered at once; events come later, on the main thread.
#pragma once

#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"

#include <memory>

namespace compif::online {

class Link {
public:
    virtual ~Link() = default;

    /// The answer, with "status" kLinkLost once the link is gone, or kNoAnswer when none came in time.
    virtual Json call(const Json& request) = 0;
    virtual bool isLost() const = 0;
};

/// Given to each event, and to {"event": "lost"} once the link has gone.
using LinkEvents = std::function<void(const Json&)>;

/// The controller that the path names: in this process, or over kxcpu's socket, which is started when nobody
/// listens yet. Null when neither can be had, with kOtherUser or kNoController in `failure`, or with kOtherFolder when
/// the controller there, or the one that would be started, serves another folder than the project that this process
/// has open under the path's number.
std::unique_ptr<Link> openLink(const std::string& path, LinkEvents events, Status& failure);

ControllerPresence presenceOf(const std::string& path);
void forgetLost(const std::string& path);
bool wasReached(const std::string& path);
int64_t outOfReach(const std::string& path);
void forgetReached(const std::string& path);

/// The same controller in this process, for the lifetime of an InProcessController.
void registerInProcess(const std::string& path, ControllerService* service);
void unregisterInProcess(const std::string& path);
/// Tells every link to the service that it has gone.
void breakInProcessLinks(ControllerService* service);

} // namespace compif::online
