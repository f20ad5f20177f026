// The suite's verbs as the window shows them: a block's listing from the open browser, and the properties of a
// source.
#include "window_fixture.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/source/compile_messages.h"
#include "workbench/source/document.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace workbench;

namespace test {
namespace {

using Verbs = WindowTest;

TEST_F(Verbs, ABlockChosenInTheOpenBrowserShowsItsListing)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC5 : VOID\nBEGIN\n    MW0 := 16#0005;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    QString listing;
    answerDialogs({[](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       ASSERT_TRUE(browser.selectNamed("FC5"));
                       browser.accept();
                   },
                   [&listing](QDialog& dialog) {
                       listing = dialog.findChild<QPlainTextEdit*>()->toPlainText();
                       shoot(dialog, "block_listing");
                   }});
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_TRUE(listing.contains("MW"));
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

TEST_F(Verbs, ThePropertiesKeepAChangedComment)
{
    CMrvQuelleDoc& document = openSource("");
    answerDialogs({[](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("comment")->setText("the main source");
        shoot(dialog, "properties");
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kObjectProperties));
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    EXPECT_EQ(objapi::textAttribute(fresh.enter(document.GetPath().GetObject()), objapi::attribute::kComment),
              "the main source");
}

} // namespace
} // namespace test
