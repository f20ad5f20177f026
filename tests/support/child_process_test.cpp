// The programs that a test starts: between its fork and its exec the child does nothing that another thread of the
// test could hold up, and a program that hangs does not hang the test.
#include "support/child_process.h"
#include "support/failing_allocations.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>

namespace test {
namespace {

// A lock of the heap that another thread held at the fork stays taken in the child, which then waits for it for
// ever. No test can take the heap's lock at the right moment, so each allocation of the child fails instead.
bool isChildAllocationFailing = false;

void failAllocationsInTheChild()
{
    if (isChildAllocationFailing)
        new FailingAllocations(1); // the child's exec, or its end, takes it away
}

TEST(ChildProcess, AProgramIsStartedWithoutAnAllocationBetweenTheForkAndItsExec)
{
    static const int registered = pthread_atfork(nullptr, nullptr, failAllocationsInTheChild);
    ASSERT_EQ(registered, 0);
    isChildAllocationFailing = true;
    const ProgramResult run = runProgram({"/bin/true"});
    const ProgramResult captured = captureProgram({"/bin/true"}, std::chrono::seconds(30));
    isChildAllocationFailing = false;

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(captured.status, 0) << captured.err;
}

TEST(ChildProcess, AProgramThatRunsBeyondTheLimitIsKilledAndItsErrorsSaySo)
{
    const ProgramResult result = runProgram({"/bin/sleep", "60"}, {}, std::chrono::seconds(1));

    EXPECT_EQ(result.status, 128 + SIGKILL);
    EXPECT_EQ(result.err, "test: /bin/sleep did not end within 1 s, and was killed\n");
}

} // namespace
} // namespace test
