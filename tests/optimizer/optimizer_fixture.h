// Runs passes on a TextUnit.
#pragma once

#include "optimizer/optimizer.h"
#include "support/message_log.h"
#include "text_unit.h"

#include <gmock/gmock.h>

#include <functional>

namespace test {

// Turns optimizer passes into functions over a TextUnit, runs them on instruction text and
// compares the resulting listing. Every run parses the text afresh, resets the static error
// states, applies the pass and returns the listing, so a test can read the errors afterwards.
// expectRewrites builds on run and also demands that four of the error states stay clear.
inline constexpr DBG_OPT_TYPE kPlain = DBG_OPT_TYPE::Off;
inline constexpr DBG_OPT_TYPE kDebug = DBG_OPT_TYPE::On;

struct Rewrite {
    std::string before;
    // Takes its default from before, which must therefore be declared first.
    std::string after = before;
};

class OptimizerTest : public testing::Test {
protected:
    using Pass = std::function<void(TextUnit&)>;

    static Pass allPasses(DBG_OPT_TYPE debug = kPlain, RNG_CHK_OPT_TYPE rangeCheck = RNG_CHK_OPT_TYPE::Off)
    {
        return [=](TextUnit& unit) {
            // Local to the pass, so a name reported here does not reach the caller.
            std::string missingFunction;
            ROOptimizer(&unit.code, debug, rangeCheck).convAndOptBCode(&unit.tmpCounter, missingFunction);
        };
    }

    static Pass only(ROOptimizer::ELIM_FLAG (ROOptimizer::*pass)(), DBG_OPT_TYPE debug = kPlain)
    {
        return [=](TextUnit& unit) { (ROOptimizer(&unit.code, debug, RNG_CHK_OPT_TYPE::Off).*pass)(); };
    }

    /// Gives the listing, and leaves the error states as the pass has set them.
    static std::string run(const Pass& pass, std::string_view instructions)
    {
        TextUnit unit(instructions);
        ROOptimizer::resetAllErrors();
        pass(unit);
        return unit.listing();
    }

    /// A case without `after` must stay as it is.
    static void expectRewrites(const Pass& pass, const std::vector<Rewrite>& cases)
    {
        for (const Rewrite& each : cases) {
            // An unchanged case is compared with its own listing, so its spelling may differ from
            // the listing's. A given after must match the listing exactly.
            const std::string expected = each.after == each.before ? TextUnit(each.before).listing() : each.after;
            EXPECT_EQ(run(pass, each.before), expected) << each.before;
            EXPECT_FALSE(ROOptimizer::hasError() || ROAddrConverter::hasError() || ROParConverter::hasError() ||
                         ROInstruction::hasError())
                << each.before;
        }
    }

    // Lives as long as the fixture, so all runs of one test share it.
    MessageLog log;
};

} // namespace test
