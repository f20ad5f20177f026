// A caption library beside the program that lacks KXaCaptionSetOnlineColors, one of the three functions.
#include "caption_calls.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using CaptionPaintingWithoutAFunction = WindowTest;

TEST_F(CaptionPaintingWithoutAFunction, IsNotUsedAtAllAndTheCaptionsStayPlain)
{
    ASSERT_FALSE(host::findModule("caption_lib.dll").empty());
    const CaptionCalls calls;
    opensAndClosesWithPlainCaptions(*this);
    EXPECT_EQ(calls.all(), "");
}

} // namespace
} // namespace test
