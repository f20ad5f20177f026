// The requests that a block window has of its status job, between one result and the next.
#pragma once

#include <cstdint>
#include <utility>

/// What becomes of the status job at its next result, and whether a new range is being set up. A result shows its
/// values only while nothing is asked of the job.
///
/// A stop may carry a restart of its own, asked by a new range that found no job: it comes only with that stop, so a
/// job started meanwhile, which takes back the stop, is not ended for it.
class StatusJobState {
public:
    enum class Request : uint8_t {
        None,            ///< the values are shown as they come
        Stop,            ///< the job goes at its next result
        Restart,         ///< the job goes at its next result, and a new one starts for the range
        StopThenRestart, ///< a stop asked while a restart waits: nothing is installed meanwhile, and the restart comes
    };

    Request request() const { return request_; }
    bool isStopRequested() const { return request_ == Request::Stop || request_ == Request::StopThenRestart; }
    bool isRestartPending() const { return request_ == Request::Restart || request_ == Request::StopThenRestart; }
    bool isRepositioning() const { return isRepositioning_; }
    /// A restart follows the stop that is asked, or the next one taken before the flag is cleared.
    bool restartsAfterStop() const { return restartsAfterStop_; }

    /// The status is switched off: no restart follows the stop.
    void requestStop()
    {
        request_ = isRestartPending() ? Request::StopThenRestart : Request::Stop;
        restartsAfterStop_ = false;
    }
    /// A new range finds no job: whatever runs stops, and monitoring starts again for the range.
    void requestStopThenRestart()
    {
        request_ = isRestartPending() ? Request::StopThenRestart : Request::Stop;
        restartsAfterStop_ = true;
    }
    /// The display has changed, or the window is new: the job starts anew at its next result.
    void requestRestart() { request_ = isStopRequested() ? Request::StopThenRestart : Request::Restart; }
    /// Monitoring is reset while the job runs: it goes, and no restart follows.
    void stopWithoutRestart()
    {
        request_ = Request::Stop;
        restartsAfterStop_ = false;
    }
    /// The stop is done or no longer wanted; a restart that waits still comes, and so does the stop's own restart
    /// once a stop is asked again.
    void dropStop() { request_ = isRestartPending() ? Request::Restart : Request::None; }
    /// The stop is no longer wanted, nor the restart that it carried; a restart that waits still comes.
    void cancelStop()
    {
        dropStop();
        restartsAfterStop_ = false;
    }
    /// A result has done what was asked. True when the job starts anew.
    bool takeRequest()
    {
        const bool restarts = request_ != Request::Stop || restartsAfterStop_;
        request_ = Request::None;
        restartsAfterStop_ = false;
        return restarts;
    }
    /// A new range is set up; the modal boxes on the way may bring a second one, which is ignored.
    void beginRepositioning() { isRepositioning_ = true; }
    void endRepositioning() { isRepositioning_ = false; }
    /// Monitoring ends: nothing is asked of a job any more.
    void reset() { *this = StatusJobState(Request::None); }

    /// A new window restarts its first job, whose range comes before the display option.
    explicit StatusJobState(Request request = Request::Restart) : request_(request) {}

private:
    Request request_;
    bool restartsAfterStop_ = false;
    bool isRepositioning_ = false;
};
