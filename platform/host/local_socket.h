// Lines of text between the processes of one user, over Unix sockets in a private folder of the home. Both ends
// refuse a peer with another uid. Nothing here blocks longer than it is told to, and a dead peer raises no signal.
#pragma once

#include "host/files.h"

#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace host {

/// No limit for a wait.
inline constexpr std::chrono::milliseconds kForever{-1};

class LineConnection {
public:
    /// A longer line, or more than this waiting to be sent, closes the connection.
    static constexpr size_t kMaxBuffered = 64 << 20;
    /// Buffers that grew beyond this for one long line are given back once it has gone.
    static constexpr size_t kKeptCapacity = 64 << 10;

    /// Closed when nobody listens under that name.
    static LineConnection connect(std::string_view name);

    LineConnection() = default;
    explicit LineConnection(FileDescriptor socket);

    /// False once the peer has gone and all of its lines have been taken.
    explicit operator bool() const { return socket_ || hasLine(); }

    /// For poll: readable when there may be a line, and worth watching for room while hasUnsent. -1 when closed.
    int descriptor() const { return socket_.get(); }
    bool hasUnsent() const { return !unsent_.empty(); }
    size_t unsentSize() const { return unsent_.size(); }
    /// What waits in its buffers, received and not taken or not sent yet. Beyond it each buffer keeps no more than
    /// kKeptCapacity.
    size_t heldBytes() const { return received_.size() + unsent_.size(); }

    /// Appends the line feed and sends what fits now; the rest goes with later calls. False when closed.
    bool send(std::string_view line);

    /// Waits until all is sent.
    bool flush(std::chrono::milliseconds timeout);
    /// Sends what fits now, without waiting and without reading. True when nothing is left to send, or nothing more
    /// can go, since the peer has gone.
    bool sendWaiting();

    /// The peer has closed the connection, or it is closed here; lines that it sent before may still wait to be taken.
    bool hasPeerClosed() const;

    /// The next whole line without its line feed. One read can bring several, so call it until it gives nothing.
    std::optional<std::string> receive(std::chrono::milliseconds timeout = {});

    /// From now on a line longer than this is given cut to it, and what lies beyond is not kept while it arrives.
    void limitLines(size_t bytes) { lineLimit_ = bytes; }
    /// Whether the line that receive gave last was cut.
    bool wasLineCut() const { return wasLineCut_; }

    void close() { *this = {}; }
    /// Forgets what was received and not taken; the connection stays open for what waits to be sent.
    void dropReceived();

    /// A whole line has been read and waits to be taken.
    bool hasLine() const { return received_.find('\n') != std::string::npos; }

private:
    void transmit();

    /// Sends what fits, and reads until there is a line or nothing more to read.
    void transfer();

    template <typename Condition>
    bool waitUntil(Condition isDone, std::chrono::milliseconds timeout);

    FileDescriptor socket_;
    std::string received_;
    std::string unsent_;
    size_t lineLimit_ = std::numeric_limits<size_t>::max();
    /// Dropping the rest of a line that is longer than the limit, until its end comes.
    bool isSkipping_ = false;
    bool wasLineCut_ = false;
};

/// Who is behind a name, as a client finds it.
enum class Listener {
    Present,
    None,
    /// One listened, and ended without closing: it was killed, or the machine went down.
    Lost,
    /// The folder or the one who listens belongs to another user.
    OtherUser,
};

/// Asks without starting anything, and without keeping the connection.
Listener findListener(std::string_view name);
/// The names, beginning so, under which one of this user listens now.
std::vector<std::string> listenerNames(std::string_view prefix);
/// The process that still holds a name whose socket was removed: the lock beside the socket stays while it runs, so
/// nobody reaches it and nobody else can listen under the name. 0 when the socket is there or nobody holds the lock.
int64_t holderWithoutSocket(std::string_view name);

/// At most one listens under a name; it holds a lock beside the socket, so a killed one leaves nothing in the way.
class LineListener {
public:
    /// Not open when the name is taken or the home cannot be used.
    explicit LineListener(std::string_view name);
    LineListener(const LineListener&) = delete;
    LineListener& operator=(const LineListener&) = delete;
    ~LineListener();

    explicit operator bool() const { return static_cast<bool>(socket_); }
    bool isNameTaken() const { return isNameTaken_; }

    /// For poll: readable when a client waits.
    int descriptor() const { return socket_.get(); }

    /// Closed when nobody waits, or the one who did was refused. Out of descriptors, those who wait are closed.
    LineConnection accept();

private:
    std::filesystem::path file_;
    FileDescriptor lock_;
    FileDescriptor socket_;
    /// Given up for a moment to take a client that must be closed when the process is out of descriptors.
    FileDescriptor spare_;
    bool isNameTaken_ = false;
};

} // namespace host
