// The manager extension as the manager uses it: loaded by name, its exports called, its page asked by messages.
#include "host/message_port.h"
#include "host/modules.h"
#include "manager_ext/manager_ext.h"
#include "manager_ext/page_description.h"
#include "regstore/regstore.h"
#include "support/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace manager_ext;

// WithApplication is the first base, so the application object exists before the module is loaded
// and is destroyed only after the module's member.
class ManagerExtension : public test::WithApplication, public testing::Test {
protected:
    // A missing export is recorded but does not end the test, and the result is then null. Callers
    // therefore check it with ASSERT_TRUE before the first call.
    template <typename Function>
    Function* exported(const char* name) const
    {
        Function* function = library.find<Function>(name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    static void setLanguageLetter(const char* letter)
    {
        HKEY key = 0;
        ASSERT_EQ(_KXRegCreateKey(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\General\LangExtensions)", &key),
                  ERROR_SUCCESS);
        // The length includes the terminator, so an empty letter is stored as a value of 1 byte
        // and not as a missing one.
        _KXRegSetValueEx(key, "ENGLISH", 0, REG_SZ, letter, static_cast<DWORD>(std::strlen(letter) + 1));
        _KXRegCloseKey(key);
    }

    host::Module library{"manager_ext"};
};

TEST_F(ManagerExtension, MakesItsPageInTheFirstFreeEntryAndAnswersWithTheDescription)
{
    auto* edit = exported<decltype(EditPrintDescription)>("EditPrintDescription");
    auto* editType = exported<decltype(EditPrintTypeDescription)>("EditPrintTypeDescription");
    ASSERT_TRUE(edit && editType);

    host::SystemString description("MRVVersion_5_1-MRVLMRZeilen,MRVLMRFontSize=0,MRVLMRFontName=,MRVLMRTextStil=,"
                                   "MRVLMRKeywordStil=6,");
    BSTR* text = description.in();
    // A nonzero entry counts as taken; 1 and 5 are mere placeholders that must stay untouched. The
    // page goes to index 1, and the returned 1 reports success, not that index: the next test gets
    // 1 for a page at index 0.
    HWND pages[3] = {1, 0, 5};
    int32_t capacity = 3;
    ASSERT_EQ(edit(0, pages, &capacity, text, 0), 1);
    EXPECT_NE(pages[1], 0u);
    const auto* answer = reinterpret_cast<const char*>(host::sendMessage(pages[1], {.number = kMessageDescription}));
    // An option that is off leaves only its comma. Size 0 and the empty face are replaced by -13
    // and Courier New, the empty text style becomes 0, keyword style 6 is kept, and the classes
    // that the input does not mention get 1.
    EXPECT_STREQ(answer, "MRVVersion_5_1-,,,,MRVLMRZeilen,MRVLMRFontSize=-13,MRVLMRFontName=Courier New,"
                         "MRVLMRTextStil=0,MRVLMRKeywordStil=6,MRVLMRTypenStil=1,MRVLMRBezeichnerStil=1,"
                         "MRVLMRFunktionenStil=1,MRVLMROperatorenStil=1,MRVLMRConstStil=1,MRVLMRCommentStil=1,"
                         "MRVLMRLinecommentStil=1,MRVLMRStringStil=1,MRVLMRSkzStil=1,");
    EXPECT_STREQ(reinterpret_cast<const char*>(host::sendMessage(pages[1], {.number = kMessageEmptyText})), "");

    // The user's clicks reach the description.
    QWidget* page = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == "MRVPrintPage")
            page = widget;
    ASSERT_NE(page, nullptr);
    // A click runs the page's own handlers as a user's would, and the description is then asked
    // for anew.
    page->findChild<QCheckBox*>("breakAfter")->click();
    answer = reinterpret_cast<const char*>(host::sendMessage(pages[1], {.number = kMessageDescription}));
    // The first 30 characters are the 15 of the version, three commas for the options that are off
    // and the 12 of the one just clicked.
    EXPECT_EQ(std::string(answer).substr(0, 30), "MRVVersion_5_1-,,,MRVLMRAfter,");
    // Nothing names a help file, so the page has none to open, by its button or by the host's command.
    const auto* help = page->findChild<QPushButton*>("help");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isEnabled());
    host::sendMessage(pages[1], {.number = 0x0111, .wParam = 9});
    // Pictures are saved only when this variable names a folder; no expectation depends on them.
    if (const char* folder = std::getenv("MRV_SCREENSHOTS"))
        page->grab().save(QString::fromLocal8Bit(folder) + "/print_page.png");

    HWND full[1] = {7};
    int32_t one = 1;
    int32_t none = 0;
    // Counts the page widgets that exist at all, so a page made and then left without an entry
    // would show as a second one.
    const auto pageCount = [] {
        return std::ranges::count_if(QApplication::allWidgets(),
                                     [](const QWidget* widget) { return widget->objectName() == "MRVPrintPage"; });
    };
    EXPECT_EQ(edit(0, full, &one, text, 0), -3);
    EXPECT_EQ(editType(0x112006, full, &one, text, 0), -3);
    // The host cannot close a page that it was not given.
    EXPECT_EQ(pageCount(), 1);
    // With a capacity of 0 the answer is -1, not the -3 of an array whose entries are all taken.
    EXPECT_EQ(edit(0, full, &none, text, 0), -1);
    // The kind is judged before the entries: this array is full, yet these two kinds answer 0 and
    // -1 and not -3.
    EXPECT_EQ(editType(0x112005, full, &one, text, 0), 0);
    EXPECT_EQ(editType(0x4711, full, &one, text, 0), -1);

    setLanguageLetter("Q");
    // All entries of `pages` are taken by now, so -2 and -1 also show that the language is checked
    // before a free entry is sought.
    EXPECT_EQ(edit(0, pages, &capacity, text, 0), -2);
    setLanguageLetter("");
    EXPECT_EQ(edit(0, pages, &capacity, text, 0), -1);
    // This command closes the page. Its widget is deleted later, which is why the next test
    // flushes the deferred deletions first.
    host::sendMessage(pages[1], {.number = 0x0111, .wParam = 1});
}

TEST_F(ManagerExtension, TheStyleBoxesOfAClassExcludeEachOtherAsTheUserClicks)
{
    auto* edit = exported<decltype(EditPrintDescription)>("EditPrintDescription");
    ASSERT_TRUE(edit);
    host::SystemString description("");
    HWND pages[1] = {0};
    int32_t capacity = 1;
    ASSERT_EQ(edit(0, pages, &capacity, description.in(), 0), 1);
    // The pages that earlier tests closed go first, as the host's event loop lets them: this one is then the only one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* page = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == "MRVPrintPage")
            page = widget;
    ASSERT_NE(page, nullptr);
    const auto box = [&](const char* name) { return page->findChild<QCheckBox*>(name); };
    const auto styleOf = [&](const char* key) {
        // The answer is copied into a string at once, so nothing here holds the page's pointer
        // across the next click.
        const std::string text =
            reinterpret_cast<const char*>(host::sendMessage(pages[0], {.number = kMessageDescription}));
        // Takes the text between "KEY=" and the next comma. The key must be in the description, as
        // nothing handles a search that fails.
        const size_t at = text.find(std::string(key) + '=') + std::strlen(key) + 1;
        return text.substr(at, text.find(',', at) - at);
    };

    // Plain text has no standard choice; bold and italic add up, and the last one off brings normal back.
    EXPECT_FALSE(box("standard")->isEnabled());
    box("bold")->click();
    box("italic")->click();
    // 6 is the code of bold and italic together, and 1 below that of normal.
    EXPECT_EQ(styleOf("MRVLMRTextStil"), "6");
    EXPECT_FALSE(box("normal")->isChecked());
    box("bold")->click();
    box("italic")->click();
    EXPECT_EQ(styleOf("MRVLMRTextStil"), "1");
    EXPECT_TRUE(box("normal")->isChecked());

    // Any other class may take the standard style, which disables the other three.
    page->findChild<QListWidget*>("classes")->setCurrentRow(1);
    ASSERT_TRUE(box("standard")->isEnabled());
    EXPECT_TRUE(box("bold")->isChecked());
    box("standard")->click();
    EXPECT_EQ(styleOf("MRVLMRKeywordStil"), "0");
    EXPECT_FALSE(box("bold")->isEnabled());

    // A break before a block and one behind it exclude each other.
    box("breakAfter")->click();
    EXPECT_FALSE(box("pageBreak")->isChecked());
    box("pageBreak")->click();
    EXPECT_FALSE(box("breakAfter")->isChecked());
    // Closes the page and carries out its deletion now, so that no test after this one finds it
    // among the widgets.
    host::sendMessage(pages[0], {.number = 0x0111, .wParam = 2});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ManagerExtension, NamesACrossReferenceLocationOfItsKindOnly)
{
    auto* name = exported<decltype(XrefUlongToChar)>("XrefUlongToChar");
    ASSERT_TRUE(name);
    // The buffers start with known text, which shows whether a call wrote to them.
    char type[kXrefTypeSize] = "xxxx";
    char location[kXrefLocationSize] = "untouched";
    EXPECT_EQ(name("b", 0x104, 0, 12, 34, 0, 0, type, location), 0);
    EXPECT_STREQ(type, "MRV");
    EXPECT_STREQ(location, "Block 12, line 34");

    char otherType[kXrefTypeSize] = "xxxx";
    char otherLocation[kXrefLocationSize] = "untouched";
    // Each refusal has its own code: -3 for the kind, -1 for the empty name and -2 for the unknown
    // one. In all three cases both buffers must keep their text.
    EXPECT_EQ(name("b", 5, 0, 1, 2, 0, 0, otherType, otherLocation), -3);
    EXPECT_EQ(name("", 4, 0, 1, 2, 0, 0, otherType, otherLocation), -1);
    EXPECT_EQ(name("q", 4, 0, 1, 2, 0, 0, otherType, otherLocation), -2);
    EXPECT_STREQ(otherType, "xxxx");
    EXPECT_STREQ(otherLocation, "untouched");
}

TEST(PageDescription, ReadsTheRulesOfItsWriter)
{
    const PageData defaults;
    // A description that names no option turns them all off, while styles that are not mentioned
    // keep their defaults.
    EXPECT_EQ(readDescription("MRVVersion_5_1-").options, (std::array<bool, kOptionCount>{}));
    EXPECT_EQ(readDescription("MRVVersion_5_1-").styles, defaults.styles);
    // Writing and reading back must lose nothing, which ties the two functions to the same keys.
    EXPECT_EQ(readDescription(writeDescription(defaults)), defaults);
    EXPECT_EQ(writeDescription(defaults).substr(0, 60), "MRVVersion_5_1-MRVLMRFormat,,MRVLMRUmbruch,,MRVLMRZeilen,MRV");

    // The text is read without the version in front, too. An empty value means something different
    // by class: standard for plain text, the default style for the last class.
    const PageData read = readDescription("MRVLMRFontSize=0,MRVLMRFontName=Mono,MRVLMRTextStil=,MRVLMRKeywordStil=6,"
                                          "MRVLMRSkzStil=");
    EXPECT_EQ(read.height, kDefaultHeight);
    EXPECT_EQ(read.face, "Mono");
    EXPECT_EQ(read.styles[0], (StyleFlags{.standard = true}));
    EXPECT_EQ(read.styles[1], (StyleFlags{.bold = true, .italic = true}));
    EXPECT_EQ(read.styles[10], defaults.styles[10]);
    // These are the codes that survive the way to flags and back; 3 and 5 are not among them. No
    // flag at all is written as 0, the same code as standard.
    for (int32_t code : {0, 1, 2, 4, 6})
        EXPECT_EQ(styleCodeOf(flagsOf(code)), code);
    EXPECT_EQ(styleCodeOf({}), 0);
}

} // namespace
