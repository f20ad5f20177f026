// Every transition of a block window's requests of its status job.
#include "debugger/library/status_job_state.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using Request = StatusJobState::Request;

const char* nameOf(Request request)
{
    constexpr const char* kNames[] = {"None", "Stop", "Restart", "StopThenRestart"};
    return kNames[static_cast<size_t>(request)];
}

enum class Change { RequestStop, RequestRestart, StopWithoutRestart, DropStop, TakeRequest };

const char* nameOf(Change change)
{
    constexpr const char* kNames[] = {"requestStop", "requestRestart", "stopWithoutRestart", "dropStop", "takeRequest"};
    return kNames[static_cast<size_t>(change)];
}

/// What takeRequest answers; the other changes answer nothing.
enum class Answer { None, Restarts, Ends };

struct Transition {
    Request from;
    Change change;
    Request to;
    Answer answer = Answer::None;
};

constexpr Transition kTransitions[] = {
    {Request::None, Change::RequestStop, Request::Stop},
    {Request::Stop, Change::RequestStop, Request::Stop},
    {Request::Restart, Change::RequestStop, Request::StopThenRestart},
    {Request::StopThenRestart, Change::RequestStop, Request::StopThenRestart},

    {Request::None, Change::RequestRestart, Request::Restart},
    {Request::Stop, Change::RequestRestart, Request::StopThenRestart},
    {Request::Restart, Change::RequestRestart, Request::Restart},
    {Request::StopThenRestart, Change::RequestRestart, Request::StopThenRestart},

    {Request::None, Change::StopWithoutRestart, Request::Stop},
    {Request::Stop, Change::StopWithoutRestart, Request::Stop},
    {Request::Restart, Change::StopWithoutRestart, Request::Stop},
    {Request::StopThenRestart, Change::StopWithoutRestart, Request::Stop},

    {Request::None, Change::DropStop, Request::None},
    {Request::Stop, Change::DropStop, Request::None},
    {Request::Restart, Change::DropStop, Request::Restart},
    {Request::StopThenRestart, Change::DropStop, Request::Restart},

    {Request::None, Change::TakeRequest, Request::None, Answer::Restarts},
    {Request::Stop, Change::TakeRequest, Request::None, Answer::Ends},
    {Request::Restart, Change::TakeRequest, Request::None, Answer::Restarts},
    {Request::StopThenRestart, Change::TakeRequest, Request::None, Answer::Restarts},
};

Answer apply(StatusJobState& state, Change change)
{
    switch (change) {
    case Change::RequestStop: state.requestStop(); break;
    case Change::RequestRestart: state.requestRestart(); break;
    case Change::StopWithoutRestart: state.stopWithoutRestart(); break;
    case Change::DropStop: state.dropStop(); break;
    case Change::TakeRequest: return state.takeRequest() ? Answer::Restarts : Answer::Ends;
    }
    return Answer::None;
}

TEST(StatusJobStateTest, EachChangeOfEachRequestLeadsWhereTheTableSaysAndKeepsTheRepositioning)
{
    for (const Transition& transition : kTransitions) {
        for (const bool isRepositioning : {false, true}) {
            SCOPED_TRACE(testing::Message() << nameOf(transition.change) << " from " << nameOf(transition.from)
                                            << (isRepositioning ? " while repositioning" : ""));
            StatusJobState state(transition.from);
            if (isRepositioning)
                state.beginRepositioning();
            EXPECT_EQ(apply(state, transition.change), transition.answer);
            EXPECT_EQ(state.request(), transition.to);
            EXPECT_EQ(state.isRepositioning(), isRepositioning);
        }
    }
}

TEST(StatusJobStateTest, EachRequestTellsWhetherAStopAndARestartAreAsked)
{
    struct Meaning {
        Request request;
        bool isStopRequested;
        bool isRestartPending;
    };
    constexpr Meaning kMeanings[] = {
        {Request::None, false, false},
        {Request::Stop, true, false},
        {Request::Restart, false, true},
        {Request::StopThenRestart, true, true},
    };
    for (const Meaning& meaning : kMeanings) {
        SCOPED_TRACE(nameOf(meaning.request));
        const StatusJobState state(meaning.request);
        EXPECT_EQ(state.isStopRequested(), meaning.isStopRequested);
        EXPECT_EQ(state.isRestartPending(), meaning.isRestartPending);
    }
}

// The restart that a new range asks with its stop comes with that stop only: a job that takes back the stop runs on,
// and a stop asked later without a restart ends monitoring.
TEST(StatusJobStateTest, TheRestartOfAStopComesOnlyWithThatStop)
{
    for (const Request request : {Request::None, Request::Stop, Request::Restart, Request::StopThenRestart}) {
        SCOPED_TRACE(nameOf(request));
        const bool isRestartPending = StatusJobState(request).isRestartPending();
        const auto asked = [&] {
            StatusJobState state(request);
            state.requestStopThenRestart();
            return state;
        };
        StatusJobState stopped = asked();
        EXPECT_TRUE(stopped.isStopRequested());
        EXPECT_EQ(stopped.isRestartPending(), isRestartPending);
        EXPECT_TRUE(stopped.takeRequest());
        EXPECT_FALSE(stopped.restartsAfterStop());

        StatusJobState started = asked();
        started.dropStop();
        EXPECT_EQ(started.request(), isRestartPending ? Request::Restart : Request::None) << "the results are shown";
        EXPECT_TRUE(started.restartsAfterStop());
        started.requestStop();
        EXPECT_EQ(started.takeRequest(), isRestartPending) << "monitoring switched off";

        for (const auto& [name, change] : std::initializer_list<std::pair<const char*, void (*)(StatusJobState&)>>{
                 {"cancelStop", [](StatusJobState& state) { state.cancelStop(); }},
                 {"stopWithoutRestart", [](StatusJobState& state) { state.stopWithoutRestart(); }},
                 {"reset", [](StatusJobState& state) { state.reset(); }}}) {
            SCOPED_TRACE(name);
            StatusJobState cleared = asked();
            change(cleared);
            EXPECT_FALSE(cleared.restartsAfterStop());
        }
    }
}

TEST(StatusJobStateTest, ANewWindowRestartsAndAResetAsksNothing)
{
    StatusJobState state;
    EXPECT_EQ(state.request(), Request::Restart);
    EXPECT_FALSE(state.isRepositioning());

    for (const Request request : {Request::None, Request::Stop, Request::Restart, Request::StopThenRestart}) {
        SCOPED_TRACE(nameOf(request));
        StatusJobState reset(request);
        reset.beginRepositioning();
        EXPECT_EQ(reset.request(), request) << "a new range asks nothing of the job";
        reset.reset();
        EXPECT_EQ(reset.request(), Request::None);
        EXPECT_FALSE(reset.isRepositioning());
    }
    state.beginRepositioning();
    state.endRepositioning();
    EXPECT_FALSE(state.isRepositioning());
    EXPECT_EQ(state.request(), Request::Restart);
}

} // namespace
} // namespace test
