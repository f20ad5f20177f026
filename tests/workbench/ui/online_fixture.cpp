#include "online_fixture.h"

#include "suite/compif/online/controller_service.h"
#include "suite/compif/status.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/settings.h"
#include "workbench/commands/command_ids.h"

using namespace workbench;

namespace test {

void OnlineTest::downloadToController()
{
    {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        ASSERT_EQ(compif::downloadProgram(fresh.enter(project.blocks), fresh.enter(project.station), 0), compif::kOk);
    }
    controller.emplace(project.cpu);
}

CMrvQuelleDoc& OnlineTest::startOn(std::string_view text)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(text);
    EXPECT_TRUE(run(command::kCompile));
    downloadToController();
    controller->service().handle(0, {{"op", "run"}});
    return document;
}

void OnlineTest::advance(int64_t milliseconds)
{
    for (int64_t passed = 0; passed < milliseconds; passed += 10) {
        controller->advance(10);
        settle();
    }
}

void OnlineTest::set(const std::vector<std::string>& assignments)
{
    controller->service().handle(0, {{"op", "set"}, {"values", assignments}});
}

} // namespace test
