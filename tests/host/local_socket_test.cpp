/*
 * These tests drive LineListener and LineConnection over named sockets kept under the home folder.
 * The usual path is to construct a listener for a name, connect to it, accept the other end and
 * pass whole lines across. Long lines are sent from a second thread while the test thread
 * receives. Child processes stand in for a holder that gets killed or for a different user, and
 * the tests poll until such a holder can be reached before they go on.
 */
#include "host/local_socket.h"

#include "host/files.h"
#include "host/home.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using host::LineConnection;
using host::LineListener;

TEST(LocalSocket, CarriesLinesOfAnyLengthInAHomeOfAnyDepth)
{
    // A folder name of 200 characters pushes the socket's full path past the 108 bytes that a Unix
    // socket address holds on Linux, so binding to that path directly would fail.
    setenv("TARVO_HOME", (test::scratchFolder() / std::string(200, 'd')).c_str(), 1);
    LineListener listener("name");
    LineConnection client = LineConnection::connect("name");
    LineConnection server = listener.accept();
    ASSERT_TRUE(client && server);
    // The timeout gives nullopt and leaves the connection usable. The end of the connection gives
    // nullopt too, so the connection's own truth value tells the two apart.
    EXPECT_EQ(server.receive(1ms), std::nullopt);

    const std::string longLine(3'000'000, 'x');
    // The long line is far bigger than a usual socket buffer, so the unlimited flush needs a
    // reader at the same time. Sent from the test thread before the first receive, it could wait
    // for ever.
    const std::jthread sender([&] {
        client.send(longLine);
        client.send("last words");
        client.flush(host::kForever);
        client.close();
    });
    EXPECT_EQ(server.receive(host::kForever), longLine);
    EXPECT_EQ(server.receive(host::kForever), "last words");
    EXPECT_EQ(server.receive(host::kForever), std::nullopt);
    EXPECT_FALSE(server || server.send("anybody?"));
}

TEST(LocalSocket, ALimitCutsALongerLineAndTheNextOneFollowsWhole)
{
    LineListener listener("name");
    LineConnection client = LineConnection::connect("name");
    LineConnection server = listener.accept();
    ASSERT_TRUE(client && server);
    server.limitLines(1000);
    const std::jthread sender([&] {
        // 1000 is exactly the limit and passes whole, while 1001 loses one character and counts as
        // cut. The line of 5 shows that the rest of a cut line is dropped and not delivered as the
        // next line.
        for (const size_t length : {1000, 1001, 3'000'000, 5})
            client.send(std::string(length, 'x'));
        client.flush(host::kForever);
    });
    for (const auto& [length, isCut] : {std::pair{1000U, false}, {1000U, true}, {1000U, true}, {5U, false}}) {
        EXPECT_EQ(server.receive(host::kForever).value_or("").size(), length);
        EXPECT_EQ(server.wasLineCut(), isCut);
    }
}

TEST(LocalSocket, ANameHasOneListenerAndOutlivesAKilledOne)
{
    EXPECT_FALSE(LineConnection::connect("name"));
    test::ChildProcess first([] {
        const LineListener listener("name");
        return pause();
    });
    LineConnection client;
    // The child may not have its listener yet, so a refused connection is simply tried again.
    while (!(client = LineConnection::connect("name")))
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(LineListener("name").isNameTaken());

    first.kill();
    // The peer is gone by now. This process has to survive the write, which on an unguarded socket
    // would raise SIGPIPE, and the unlimited receive has to end.
    client.send("too late");
    EXPECT_EQ(client.receive(host::kForever), std::nullopt);
    EXPECT_TRUE(LineListener("name"));
    EXPECT_EQ(std::filesystem::status(host::homeFolder() / "sockets").permissions(), std::filesystem::perms::owner_all);
}

TEST(LocalSocket, AClientFindsWhoIsBehindAName)
{
    EXPECT_EQ(host::findListener("name"), host::Listener::None);
    std::optional<LineListener> listener("name");
    EXPECT_EQ(host::findListener("name"), host::Listener::Present);
    listener.reset();
    EXPECT_EQ(host::findListener("name"), host::Listener::None) << "one that closed leaves nothing";

    test::ChildProcess killed([] {
        const LineListener listener("name");
        return pause();
    });
    while (host::findListener("name") != host::Listener::Present)
        std::this_thread::sleep_for(1ms);
    killed.kill();
    // A killed process runs no destructor, so the name reads as Lost, whereas the listener that
    // was reset above left None.
    EXPECT_EQ(host::findListener("name"), host::Listener::Lost);

    if (geteuid() == 0) {
        listener.emplace("name");
        test::ChildProcess stranger([] {
            // The user changes in a child so that the test process stays root. Exit code 2 means
            // the switch failed, 1 a wrong answer. A stranger gets OtherUser even for a name that
            // has no listener.
            if (seteuid(4711) != 0)
                return 2;
            return host::findListener("name") == host::Listener::OtherUser &&
                           host::findListener("nobody") == host::Listener::OtherUser
                       ? 0
                       : 1;
        });
        EXPECT_EQ(stranger.wait(), 0);
    }
}

TEST(LocalSocket, RefusesAPeerOfAnotherUser)
{
    // Only root can become a stranger to its own socket. For everybody else the peer is one that has no identity.
    test::ChildProcess child([] {
        int ends[2];
        const bool isRoot = geteuid() == 0;
        // The calls return 0 on success, so a nonzero result means that the setup failed. The
        // socket pair must exist before the user changes, because its peer credentials are
        // recorded when it is made.
        if (isRoot ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) || seteuid(4711) : pipe(ends))
            return 2;
        return LineConnection(host::FileDescriptor(ends[0])) ? 1 : 0;
    });
    EXPECT_EQ(child.wait(), 0);
}

// Out of descriptors, a client left waiting would be reported ready again at once by every poll, for ever.
TEST(LocalSocket, AListenerOutOfDescriptorsClosesAWaitingClientAtOnce)
{
    LineListener listener("name");
    test::ChildProcess client([] {
        LineConnection connection = LineConnection::connect("name");
        // A receive that merely timed out would leave the connection true, so the last condition
        // proves that the listener's side closed it.
        return connection && !connection.receive(5000ms) && !connection ? 0 : 1;
    });

    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit few = before;
    // The limit is one above the highest descriptor number allowed. With 5 as the highest in use
    // it becomes 13, which leaves 6 to 12 and any gaps below for the fillers. Lowering the soft
    // limit alone lets it be raised again afterwards.
    few.rlim_cur = highest + 8;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<host::FileDescriptor> fillers;
    while (host::FileDescriptor filler{open("/dev/null", O_RDONLY | O_CLOEXEC)})
        fillers.push_back(std::move(filler));
    bool isAccepted = false;
    // 500 tries of 10 ms roughly match the client's own wait of 5000 ms.
    for (int tries = 0; tries < 500 && !client.hasEnded(); ++tries) {
        isAccepted |= static_cast<bool>(listener.accept());
        std::this_thread::sleep_for(10ms);
    }
    fillers.clear();
    setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_FALSE(isAccepted);
    EXPECT_EQ(client.wait(), 0) << "the client was left waiting";
    LineConnection next = LineConnection::connect("name");
    EXPECT_TRUE(next && listener.accept()) << "and the listener goes on";
}

// The holder of a name whose socket was removed is found however busy the machine's other locks are: they come and
// go by the hundred while it is asked, many of them taken after its own.
TEST(LocalSocket, TheHolderOfANameWithoutItsSocketIsFoundWhileOtherLocksComeAndGo)
{
    test::ChildProcess holder([] {
        const LineListener listener("name");
        return pause();
    });
    while (host::findListener("name") != host::Listener::Present)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(host::holderWithoutSocket("name"), 0) << "its socket is there";
    std::filesystem::remove(host::homeFolder() / "sockets" / "name");

    constexpr int kKept = 300;
    constexpr int kChurners = 8;
    constexpr int kChurned = 100;
    const auto lockOf = [](const std::string& name) {
        return host::lockFile(test::scratchFolder() / (name + ".lock"), host::LockWait::FailIfHeld);
    };
    std::vector<host::FileDescriptor> kept;
    for (int file = 0; file < kKept; ++file)
        kept.push_back(lockOf("kept-" + std::to_string(file)));
    std::atomic<bool> isAsking = true;
    std::vector<std::jthread> churners;
    for (int churner = 0; churner < kChurners; ++churner) {
        churners.emplace_back([&, churner] {
            while (isAsking) {
                // The vector dies at the end of each round, which releases its 100 locks. With 8
                // threads up to 800 locks come and go beside the 300 kept ones.
                std::vector<host::FileDescriptor> taken;
                for (int file = 0; file < kChurned; ++file)
                    taken.push_back(lockOf(fmt::format("churned-{}-{}", churner, file)));
            }
        });
    }
    int missed = 0;
    for (int asked = 0; asked < 20; ++asked)
        missed += host::holderWithoutSocket("name") != holder.pid();
    // The threads join when the vector is destroyed, and that join would never end while the flag
    // is still set.
    isAsking = false;
    EXPECT_EQ(missed, 0);
    holder.kill();
    EXPECT_EQ(host::holderWithoutSocket("name"), 0) << "nobody holds it";
}
