// A document with frames and views.
#include "host/code_page.h"
#include "workbench/source/document/document_template.h"
#include "workbench_fixture.h"

#include <list>

using namespace workbench;

namespace {

/// The least that a window does: one frame with an editor or a test view.
template <typename Base>
struct View : Base {
    DocumentFrame* frame() const override { return owner; }
    void closeView() override
    {
        // The pointer is cleared before the view is removed, so a second close, or one that comes
        // back from RemoveView, does nothing. A view that was never attached can be closed as
        // well.
        if (document)
            std::exchange(document, nullptr)->RemoveView(*this);
    }

    DocumentFrame* owner = nullptr;
    CMrvQuelleDoc* document = nullptr;
};

struct Editor final : View<SourceEditor> {
    void OnUpdate(DocumentView*, Hint hint, const HintValue&) override
    {
        // The editor works on its own copy of the text, which is replaced when a text is loaded
        // and goes back to the document only through CommitText.
        if (hint == Hint::TextLoaded)
            text = document->GetText();
    }
    IRaVizAsciiView* control() const override { return nullptr; }
    void CommitText() override { document->SetText(text, this); }
    bool GoToPosition(int32_t line, int32_t, bool) override
    {
        caretLine = line;
        return true;
    }
    void SetReadOnly(bool) override {}
    void replaceText(std::u16string_view replacement) override { text = replacement; }
    void onSaved() override {}

    std::u16string text;
    int32_t caretLine = 0;
};

struct TestView final : View<DocumentView> {
    ViewClass viewClass() const override { return ViewClass::Debug; }
    void OnUpdate(DocumentView*, Hint, const HintValue&) override {}
};

struct Frame final : DocumentFrame {
    DocumentView* createView(CMrvQuelleDoc& document, ViewClass viewClass) override
    {
        return viewClass == ViewClass::Source ? attach(editor, document) : attach(testView, document);
    }
    // Owner and document have to be set before AddView, because the editor's OnUpdate uses the
    // document without testing it.
    DocumentView* attach(auto& view, CMrvQuelleDoc& document)
    {
        view.owner = this;
        view.document = &document;
        document.AddView(view);
        return &view;
    }
    void InitialUpdateFrame(bool makeVisible) override { isVisible = makeVisible; }
    void activateFrame() override {}
    bool isFrameVisible() const override { return isVisible; }
    void updateFrameTitle(int32_t frameNumber) override { number = frameNumber; }
    // Closes both views although a frame may hold only one; closeView passes over the one that has
    // no document.
    void destroyFrame() override
    {
        testView.closeView();
        editor.closeView();
    }

    Editor editor;
    TestView testView;
    bool isVisible = false;
    int32_t number = -1;
};

class Views : public test::WorkbenchTest, protected FrameFactory {
protected:
    Views() { documents.SetFrameFactory(this); }
    // Closes the documents while the frames still exist. The members die after this body, and the
    // views in them would otherwise still be attached.
    ~Views() override { documents.CloseAllDocuments(); }
    DocumentFrame* createFrame() override { return &frames.emplace_back(); }

    CMrvMultiViewDocTemplate& documents = *theApp.GetDocTemplate();
    // A list and not a vector, since documents keep hold of the frames and views in it and a
    // growing vector would move them. Nothing is removed, so front() stays the first frame even
    // after it was destroyed as a window.
    std::list<Frame> frames;
};

TEST_F(Views, ADocumentHasOneTestViewAndEndsWithItsLastEditor)
{
    CMrvQuelleDoc& document = openSource("text");
    // The only frame of a document has number 0; the second one made below gets 2.
    EXPECT_EQ(frames.front().number, 0);
    DocumentView* second = documents.CreateViewFrame(document, nullptr, 0, true);
    EXPECT_EQ(frames.back().editor.text, u"text");
    EXPECT_EQ(frames.back().number, 2);

    DocumentView* testView = documents.CreateViewFrame(document, nullptr, 1, true);
    // Asking for the test view again returns the one that exists, whereas index 0 above made a
    // further editor.
    EXPECT_EQ(documents.CreateViewFrame(document, nullptr, 1, true), testView);
    EXPECT_FALSE(frames.back().isVisible);
    EXPECT_EQ(documents.CreateViewFrame(document, nullptr, 2, true), nullptr);

    second->closeView();
    EXPECT_EQ(document.GetSourceView(), &frames.front().editor);
    frames.front().destroyFrame();
    // The test view was still open, but it does not keep the document alive once the last editor
    // has gone.
    EXPECT_TRUE(theSourceDocuments.empty());
}

TEST_F(Views, WithoutAFrameFactoryNoViewIsMadeEvenInAGivenFrame)
{
    CMrvQuelleDoc& document = openSource("text");
    Frame given;
    documents.SetFrameFactory(nullptr);
    EXPECT_EQ(documents.CreateViewFrame(document, &given, 0, true), nullptr);
    // attach would have set this pointer, so null shows that the given frame was not used either.
    EXPECT_EQ(given.editor.document, nullptr);
    documents.SetFrameFactory(this);
}

TEST_F(Views, TheEditorsTextIsCompiledAndItsErrorsLeadBackToIt)
{
    CMrvQuelleDoc& document = openSource("");
    // The text is put into the editor alone and the document is still empty, so the errors below
    // can only come from a compile that fetched it from there.
    frames.front().editor.text = host::toWide(test::function("FC1", "\nx := 1;"));
    compile(document);
    EXPECT_FALSE(document.messages().HasNextError()) << "no message is picked yet";
    doubleClickMessage(document);
    // The block's own message, which has no line, comes first and leaves the caret alone.
    document.messages().GoToNextError();
    EXPECT_EQ(frames.front().editor.caretLine, 0);
    document.messages().GoToNextError();
    EXPECT_EQ(frames.front().editor.caretLine, 3);
}

TEST_F(Views, TheErrorsOfAMakeOpenTheirSources)
{
    addSource("a", "\nstray");
    addSource("b", "\n\nstray");
    CMrvQuelleDoc& make = openMakeFile("a\nb");
    compile(make);
    // The make has compiled both sources without opening a frame for them; the only one belongs to
    // the make file.
    ASSERT_EQ(frames.size(), 1u);

    doubleClickMessage(make);
    make.messages().GoToNextError();
    CMrvQuelleDoc& first = *theSourceDocuments.back();
    EXPECT_EQ(first.GetObjectName(), "a");
    EXPECT_EQ(frames.back().editor.caretLine, 2);
    first.messages().GoToNextError();
    EXPECT_EQ(frames.back().editor.caretLine, 3);

    make.OnCloseDocument();
    // The list belonged to the make, so closing that document leaves source a with no errors to
    // step through.
    EXPECT_FALSE(first.messages().HasPreviousError());
}

} // namespace
