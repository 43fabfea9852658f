// The form's handlers as the layout binds them: each control's events run what its record names,
// and only that.
#include "FormHandlers.h"

#include "DescriptionFile.h"
#include "FormFixture.h"
#include "Layout.h"
#include "RecordingPanel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A window that records its closes; its native handle is a number of its own.
class TRecordingWindow : public TFormWindow
{
public:
    static constexpr TNativeHandle Handle = 0x4c0123;

    TNativeHandle NativeHandle() const override { return Handle; }
    void Close() override { ++Closes; }

    int Closes = 0;
};

// The core form of a window: its handlers over a panel that loads for real.
struct TCoreForm
{
    explicit TCoreForm(TDesktop& desktop) : Handlers(Window, Panel, desktop) {}

    // Runs what the control's record binds to the event, as a window does; false when nothing.
    bool Raise(const Layout::TControlLayout& control, Layout::TControlEvent event)
    {
        const THandler handler = control.HandlerOf(event);
        if (handler)
            (Handlers.*handler)();
        return handler != nullptr;
    }

    TRecordingWindow Window;
    TRecordingPanel Panel;
    TFormHandlers Handlers;
};

class TFormHandlersTest : public testing::Test
{
protected:
    TFormFixture<TCoreForm> fixture_{{"one", "two", "three", "four"}};
    TCoreForm& form_ = fixture_.Form;
    const std::vector<TRecordingDesktop::TRequest>& requests_ = fixture_.Desktop.Requests;
};

// Thumbnail N: moving over it shows row N's description; clicking it opens row N's model with
// the window as owner, and does nothing else.
TEST_F(TFormHandlersTest, EachThumbnailServesItsOwnRow)
{
    const char* const texts[] = {"one", "two", "three", "four"};
    for (std::size_t i = 0; i < Layout::Thumbnails.size(); ++i) {
        const Layout::TControlLayout& thumbnail = Layout::Thumbnails[i].Control;
        const TModelEntry& row = ModelCatalogue::Rows[i];
        SCOPED_TRACE(std::string(thumbnail.Name));
        EXPECT_EQ(thumbnail.Name, row.Slot);

        ASSERT_TRUE(form_.Raise(thumbnail, Layout::TControlEvent::MouseMove));
        EXPECT_EQ(form_.Handlers.CurrentFile(), row.DescriptionKey);
        EXPECT_EQ(form_.Panel.View.Text(), texts[i]);
        EXPECT_TRUE(requests_.empty());

        ASSERT_TRUE(form_.Raise(thumbnail, Layout::TControlEvent::Click));
        ASSERT_EQ(requests_.size(), 1u);
        EXPECT_EQ(requests_[0].ModelPath, row.ModelPath);
        EXPECT_EQ(requests_[0].Owner, TRecordingWindow::Handle);
        // A second click is a second request.
        form_.Raise(thumbnail, Layout::TControlEvent::Click);
        EXPECT_EQ(requests_.size(), 2u);
        EXPECT_EQ(form_.Handlers.CurrentFile(), row.DescriptionKey);
        EXPECT_EQ(form_.Window.Closes, 0);
        fixture_.Desktop.Requests.clear();
    }
    // One load for each thumbnail, in turn.
    EXPECT_EQ(form_.Panel.Loads, (std::vector<std::string>{"data/file1.diz", "data/file2.diz",
                                                           "data/file3.diz", "data/file4.diz"}));
}

// The close button closes on a click; its pointer movement, the background's and the panel's
// run nothing.
TEST_F(TFormHandlersTest, OnlyTheCloseButtonsClickCloses)
{
    const Layout::TControlLayout* const others[] = {&Layout::Background.Control,
                                                    &Layout::Panel.Control};
    for (const Layout::TControlLayout* control : others) {
        EXPECT_FALSE(form_.Raise(*control, Layout::TControlEvent::MouseMove)) << control->Name;
        EXPECT_FALSE(form_.Raise(*control, Layout::TControlEvent::Click)) << control->Name;
    }
    EXPECT_FALSE(form_.Raise(Layout::ExitButton.Control, Layout::TControlEvent::MouseMove));
    EXPECT_EQ(form_.Window.Closes, 0);

    ASSERT_TRUE(form_.Raise(Layout::ExitButton.Control, Layout::TControlEvent::Click));
    EXPECT_EQ(form_.Window.Closes, 1);
    EXPECT_TRUE(requests_.empty());
    EXPECT_TRUE(form_.Panel.Loads.empty());
    EXPECT_EQ(form_.Handlers.CurrentFile(), "");
}

// A description that cannot be read leaves the handler as the file-open error, the panel and
// the key as they were; the next move tries again. Clicks are not touched by it.
TEST_F(TFormHandlersTest, AFailedLoadLeavesTheHandlerAndIsRetried)
{
    form_.Handlers.Image1MouseMove();
    std::filesystem::remove(fixture_.Dir.Path() / "data/file2.diz");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(form_.Handlers.Image2MouseMove(), TFileOpenError);
        EXPECT_EQ(form_.Handlers.CurrentFile(), "file1");
        EXPECT_EQ(form_.Panel.View.Text(), "one");
    }
    form_.Handlers.Image2Click();
    EXPECT_EQ(requests_.size(), 1u);

    fixture_.Dir.Write("data/file2.diz", "back");
    form_.Handlers.Image2MouseMove();
    EXPECT_EQ(form_.Handlers.CurrentFile(), "file2");
    EXPECT_EQ(form_.Panel.View.Text(), "back");
    EXPECT_EQ(form_.Panel.Loads.size(), 4u);
}

} // namespace
