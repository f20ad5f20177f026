// A running application on a new project, and a user who answers from a script.
#pragma once

#include "support/test_project.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/progress.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace test {

/// Cancels when the script has run out.
struct ScriptedUser final : workbench::UserInterface {
    workbench::Answer ask(std::string_view, std::string_view, workbench::Buttons, workbench::Severity) override
    {
        return answer;
    }
    workbench::OverwriteChoice askOverwrite(std::string_view blockName, std::string_view aboutStored) override;
    void tell(std::string_view, std::string_view text) override { told.emplace_back(text); }
    workbench::MessageListBox* messageListBox() override { return listBox; }

    workbench::Answer answer = workbench::Answer::Cancel;
    std::deque<workbench::OverwriteChoice> choices;
    /// Runs while the overwrite question waits.
    std::function<void()> whileAsked;
    /// "FB1 FB2 "
    std::string askedBlocks;
    std::vector<std::string> told;
    workbench::MessageListBox* listBox = nullptr;
};

/// Notes the bars, and presses its cancel button while the block `cancelAt` is shown.
class RecordedProgress final : public workbench::ProgressDisplay {
public:
    explicit RecordedProgress(workbench::Progress& progress) : progress_(progress) { progress.setDisplay(this); }
    ~RecordedProgress() { progress_.setDisplay(nullptr); }

    void show(const workbench::ProgressContent& content) override
    {
        isOpen = true;
        ++shows;
        title = content.title;
    }
    void update(const workbench::ProgressContent& content) override;
    void pump() override;
    void hide() override { isOpen = false; }

    bool isOpen = false;
    int shows = 0;
    /// As last shown.
    std::string title;
    std::string cancelAt;
    /// The make's total at which the person cancels, between two sources.
    int32_t cancelAtTotal = -1;
    /// Each value once.
    std::vector<int32_t> percents;
    std::vector<int32_t> totals;

private:
    workbench::Progress& progress_;
    std::string block_;
};

/// An empty function of three lines, with these statements on the second.
std::string function(std::string_view name, std::string_view statements = ";");

/// The headers, and each error as "number@line", separated by " | ".
std::string outlineOf(const CErrList& list);

class WorkbenchTest : public testing::Test {
protected:
    WorkbenchTest();
    ~WorkbenchTest() override;

    HObject addSource(std::string_view name, std::string_view text);
    CMrvQuelleDoc& open(HObject object);
    CMrvQuelleDoc& openSource(std::string_view text, std::string_view name = "main");
    CMrvQuelleDoc& openMakeFile(std::string_view text);
    /// Returns the outline of its messages.
    static std::string compile(CMrvQuelleDoc& document);
    /// Makes the entry at that index of the document's messages current and goes to it, as a double click on its line
    /// does; index 0, the compile's heading, leads nowhere by itself.
    static void doubleClickMessage(CMrvQuelleDoc& document, size_t index = 0);
    /// The names of the saved blocks, sorted.
    std::string storedBlocks() const;

    TestProject project;
    ScriptedUser user;
};

} // namespace test
