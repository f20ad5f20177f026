// Another program sends the user to a place in a source: the caret of the opened editor stands there.
#include "window_fixture.h"

#include "workbench/app/application.h"
#include "workbench/source/automation.h"
#include "workbench/source/document.h"

#include "workbench/app/tod.h"

using namespace workbench;

namespace test {
namespace {

class Automation : public WindowTest {
protected:
    ~Automation() override { automation() = {}; }

    /// Sends the request and returns the caret of the source that it opened.
    std::pair<int32_t, int32_t> caretAfter(HObject source, const char* verb, const char* parameter)
    {
        EXPECT_EQ(client.SetParam(objapi::identityOf(source), verb, 0, parameter, objapi::nameOf(source), 0),
                  request_result::kDone);
        settle();
        std::pair<int32_t, int32_t> caret{-1, -1};
        if (theSourceDocuments.size() == 1)
            theSourceDocuments.front()->GetCaretPos(caret.first, caret.second);
        return caret;
    }

    RequestDocument client;
};

TEST_F(Automation, AnEditOrTheDigitsOfAResultLinePutTheCaretOnItsPlace)
{
    std::string text(400, '\n');
    for (int line = 0; line < 400; ++line)
        text.insert(static_cast<size_t>(line) * 9, "x := 1; ");
    const HObject source = addSource("long", text);

    EXPECT_EQ(caretAfter(source, "EDIT", "XREF a 12 5 b c"), std::make_pair(12, 5));
    // The five hexadecimal digits of a result line: 0x0012a is line 298.
    EXPECT_EQ(caretAfter(source, "MAKEEDIT", "0 0 1 2 a"), std::make_pair(298, 1));
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

} // namespace
} // namespace test
