// Requests to the controller that make no sense: each is refused whole, naming its field, and changes nothing.
#include "controller/machine/call_stack.h"
#include "suite/online/online_fixture.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using compif::online::Json;
using testing::HasSubstr;

// Sends requests as JSON straight to the controller's service, so that malformed ones reach it
// without the online functions in between.
class RequestTest : public OnlineTest {
protected:
    // start() leaves the controller running. Stopping it gives a state to compare with afterwards:
    // a refused "run" that took effect would show.
    void SetUp() override
    {
        start(kGuardedCall);
        ASSERT_EQ(request({{"op", "stop"}}), compif::kOk);
    }

    // The text has to be well-formed JSON, because it is parsed here, before the service sees it.
    Json answer(std::string_view text) { return controller->service().handle(0, Json::parse(text)); }

    // Gives the whole text of the answer, address included, such as "MW10 = 16#0000".
    std::string valueOf(const std::string& address)
    {
        return controller->service()
            .handle(0, {{"op", "get"}, {"addresses", Json::array({address})}})
            .at("values")
            .at(0);
    }
};

TEST_F(RequestTest, AMalformedRequestIsRefusedNamingItsFieldAndChangesNothing)
{
    // Each request is paired with what its error text must contain. Two of the "set" requests
    // begin with a good MW10=1 before a bad entry, so applying entries one by one would leave MW10
    // changed.
    const std::pair<std::string_view, std::string_view> kRefused[] = {
        {R"({"op": "load", "blocks": 5})", "'blocks'"},
        {R"({"op": "load", "blocks": [{"x": 1}]})", "'blocks'"},
        {R"({"op": "run", "now": true})", "'now'"},
        {R"({"op": "set", "values": "MW10=1"})", "'values'"},
        {R"({"op": "set", "values": ["MW10=1", "MW12=zz"]})", "'zz'"},
        {R"({"op": "set", "values": ["MW10=1", "DB99.DBW0=1"]})", "DB99.DBW0"},
        {R"({"op": "set"})", "'values'"},
        {R"({"op": "get", "addresses": [10]})", "'addresses'"},
        {R"({"op": "set_limit", "limit": -1})", "'limit'"},
        {R"({"op": "set_limit", "limit": 1e30})", "'limit'"},
        {R"({"op": "set_limit", "limit": 4294967296})", "'limit'"},
        {R"({"op": "status_create", "items": []})", "'items'"},
        {R"({"op": "status_create", "items": [{"address": [1, 10, 0], "index": 1, "x": 2}]})", "'items'"},
        {R"({"op": "status_release", "jobs": "1"})", "'jobs'"},
        {R"({"op": "bp_create", "address": [1, 2]})", "'address'"},
        {R"({"op": "bp_install", "job": -3})", "'job'"},
        {R"({"op": "jump"})", "'op'"},
        {R"({"op": 5})", "'op'"},
    };
    for (const auto& [text, field] : kRefused) {
        SCOPED_TRACE(text);
        const Json refused = answer(text);
        EXPECT_EQ(refused.value("status", 0), compif::kBadArgument);
        // An answer without "error" reads as an empty string, which contains no field name and so
        // fails.
        EXPECT_THAT(refused.value("error", ""), HasSubstr(field));
    }
    const uint32_t fb = static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Fb));
    EXPECT_THAT(
        controller->service().handle(0, {{"op", "step"}, {"address", {fb, 10, 0}}, {"into", "yes"}}).value("error", ""),
        HasSubstr("'into'"));
    // A call path longer than calls can nest would match no call.
    const Json tooDeep(std::vector<Json>(controller::CallStack::kMaxDepth + 1, Json{fb, 10, 0}));
    // Both kinds of job take a call path, and each has to blame 'path' and not another field.
    for (Json request : {Json{{"op", "bp_create"}, {"address", {fb, 10, 0}}},
                         Json{{"op", "status_create"}, {"items", {{{"address", {fb, 10, 0}}, {"index", 1}}}}}}) {
        request["path"] = tooDeep;
        const Json refused = controller->service().handle(0, request);
        EXPECT_EQ(refused.value("status", 0), compif::kBadArgument) << request.at("op");
        EXPECT_THAT(refused.value("error", ""), HasSubstr("'path'"));
    }
    // One item more than a job covers would be cut off unseen.
    const Json item{{"address", {fb, 10, 0}}, {"index", 1}};
    // With the limit of 255 that the message names, this is a list of 256 items.
    const Json tooMany{{"op", "status_create"},
                       {"items", std::vector<Json>(compif::online::ControllerService::kMaxStatusItems + 1, item)}};
    EXPECT_THAT(controller->service().handle(0, tooMany).value("error", ""),
                HasSubstr("'items' must be a list of 1 to 255 items"));
    // Now the traces that any of the refusals could have left: a job, a written word, another
    // limit or another state.
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_EQ(valueOf("MW10"), "MW10 = 16#0000");
    EXPECT_EQ(valueOf("MW12"), "MW12 = 16#0000");
    EXPECT_EQ(answer(R"({"op": "get_limit"})").at("limit"), compif::online::ControllerService::kDefaultBreakpointLimit);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Stop));

    // The same kind of request with two good values is accepted while stopped, so the zeros above
    // come from the refusals.
    EXPECT_EQ(answer(R"({"op": "set", "values": ["MW10=1", "MW12=2"]})").at("status"), compif::kOk);
    EXPECT_EQ(valueOf("MW12"), "MW12 = 16#0002");
    EXPECT_EQ(answer(R"({"op": "load"})").at("replaced"), 0) << "the controller holds the station's blocks";
}

} // namespace
} // namespace test
