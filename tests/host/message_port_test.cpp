/*
 * These tests cover message endpoints, whose handlers run in two ways: postMessage queues a
 * message for a later drainMessages, while sendMessage calls the handler at once and returns its
 * result. Timers are driven by a clock that the test advances by hand. timeUntilWork links the
 * two, giving zero while a message is queued and nullopt when nothing is due.
 */
#include "host/message_port.h"
#include "host/time_stamp.h"

#include <gmock/gmock.h>

#include <thread>

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(MessagePort, PostsArriveLaterAndInOrderAlsoThroughANestedDrain)
{
    std::vector<uint32_t> received;
    const host::Endpoint endpoint([&](const host::Message& message) {
        received.push_back(message.number);
        // This nested drain handles 2 and 3 before the handler of 1 returns. The 4 posted during 3
        // stays queued through both drains, so the final drain counts exactly one message.
        if (message.number == 1)
            host::drainMessages();
        if (message.number == 3)
            host::postMessage(endpoint.handle(), {4});
        return 7;
    });
    int wakeUps = 0;
    host::setWakeUp([&] { ++wakeUps; });
    host::postMessage(endpoint.handle(), {1});
    std::jthread([&] { host::postMessage(endpoint.handle(), {2}); }).join();
    host::postMessage(endpoint.handle(), {3});
    // The callback refers to a local counter, and the 4 posted later must not be counted.
    host::setWakeUp({});
    EXPECT_EQ(wakeUps, 3);
    EXPECT_EQ(host::sendMessage(endpoint.handle(), {9}), 7);

    host::drainMessages();
    EXPECT_THAT(received, ElementsAre(9, 1, 2, 3));
    EXPECT_EQ(host::timeUntilWork(), 0ms);
    EXPECT_EQ(host::drainMessages(), 1U);
}

TEST(MessagePort, AHandlerOutlivesClosingItsOwnEndpoint)
{
    auto state = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = state;
    HWND endpoint = 0;
    endpoint = host::createEndpoint([&, state = std::move(state)](const host::Message& message) {
        // The captured state is still used after the close, so it has to live until the handler
        // returns. The queued 6 is dropped with the endpoint.
        host::closeEndpoint(endpoint);
        EXPECT_FALSE(host::isAlive(endpoint));
        EXPECT_EQ(*message.payloadAs<int>(), 5);
        return ++*state;
    });
    host::postMessage(endpoint, {.payload = std::make_shared<int>(5)});
    host::postMessage(endpoint, {.payload = std::make_shared<int>(6)});
    host::drainMessages();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(host::sendMessage(endpoint, {}), 0);
    EXPECT_FALSE(host::postMessage(endpoint, {}));
}

TEST(MessagePort, TimersRepeatUntilTheyOrTheirEndpointGo)
{
    host::ManualClock clock;
    std::vector<WPARAM> fired;
    const HWND endpoint = host::createEndpoint([&](const host::Message& message) {
        fired.push_back(message.wParam);
        return 0;
    });
    host::setTimer(endpoint, 1, 100ms);
    host::setTimer(endpoint, 2, 250ms);
    EXPECT_EQ(host::timeUntilWork(), 100ms);
    // The drains happen at 99, 100 and 1100 ms. Nothing is due at first, then timer 1 fires, then
    // both fire once each, although ten periods of timer 1 have passed.
    for (int step : {99, 1, 1000}) {
        clock.advance(step);
        host::drainMessages();
    }
    EXPECT_THAT(fired, ElementsAre(1, 1, 2));
    host::killTimer(endpoint, 1);
    // Timer 2 counts its next period from the drain at 1100 ms, not from a multiple of 250, which
    // would leave 150 ms.
    EXPECT_EQ(host::timeUntilWork(), 250ms);
    host::closeEndpoint(endpoint);
    EXPECT_EQ(host::timeUntilWork(), std::nullopt);
}

TEST(MessagePort, ARegisteredNameKeepsItsNumber)
{
    const uint32_t first = host::registerMessage("first");
    EXPECT_NE(host::registerMessage("second"), first);
    EXPECT_EQ(host::registerMessage("first"), first);
}
