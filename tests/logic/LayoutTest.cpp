// The layout's records hold together: every control in the window, nothing clickable hidden
// under another, each picture as large as its control, and the accessible roles, tooltips and
// handlers telling the same story.
#include "Layout.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<const Layout::TControlLayout*> Controls()
{
    std::vector<const Layout::TControlLayout*> controls{&Layout::Background.Control,
                                                        &Layout::ExitButton.Control};
    for (const Layout::TPictureLayout& thumbnail : Layout::Thumbnails)
        controls.push_back(&thumbnail.Control);
    controls.push_back(&Layout::Panel.Control);
    return controls;
}

bool Overlap(const TBounds& a, const TBounds& b)
{
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
}

// A PNG's width and height, from its header; {0, 0} when it cannot be read.
std::array<int, 2> PictureSize(std::string_view picture)
{
    const auto path =
        std::filesystem::path(MODELMENU_SOURCE_DIR) / "assets" / (std::string(picture) + ".png");
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24]{};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return {0, 0};
    const auto number = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {number(16), number(20)};
}

TEST(Layout, EveryControlLiesInTheWindowUnderItsOwnName)
{
    std::set<std::string_view> names;
    for (const Layout::TControlLayout* control : Controls()) {
        SCOPED_TRACE(std::string(control->Name));
        names.insert(control->Name);
        const TBounds& bounds = control->Bounds;
        EXPECT_GE(bounds.Left, 0);
        EXPECT_GE(bounds.Top, 0);
        EXPECT_GT(bounds.Width, 0);
        EXPECT_GT(bounds.Height, 0);
        EXPECT_LE(bounds.Left + bounds.Width, Layout::Window.Width);
        EXPECT_LE(bounds.Top + bounds.Height, Layout::Window.Height);
    }
    EXPECT_EQ(names.size(), Controls().size());
}

// The controls above the background stand apart: none covers a part of another.
TEST(Layout, NoControlCoversAnother)
{
    const auto controls = Controls();
    for (std::size_t i = 1; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(controls[i]->Bounds, controls[j]->Bounds))
                << controls[i]->Name << " and " << controls[j]->Name;
}

TEST(Layout, EachPictureIsAsLargeAsItsControl)
{
    std::vector<const Layout::TPictureLayout*> pictures{&Layout::Background};
    for (const Layout::TPictureLayout& thumbnail : Layout::Thumbnails)
        pictures.push_back(&thumbnail);
    for (const Layout::TPictureLayout* picture : pictures) {
        const TBounds& bounds = picture->Control.Bounds;
        EXPECT_EQ(PictureSize(picture->Picture), (std::array{bounds.Width, bounds.Height}))
            << picture->Picture;
    }
}

// A push button is named by its tooltip and pressed by its click: each has both, the hand over
// it, and no other kind of control has either.
TEST(Layout, PushButtonsHaveATooltipAndAClick)
{
    for (const Layout::TControlLayout* control : Controls()) {
        SCOPED_TRACE(std::string(control->Name));
        const bool button = control->Role == Layout::TRole::PushButton;
        EXPECT_EQ(!control->Hint.empty(), button);
        EXPECT_EQ(control->OnClick != nullptr, button);
        EXPECT_EQ(control->Pointer == Layout::TPointer::Hand, button);
        if (!button) {
            EXPECT_EQ(control->OnMouseMove, nullptr);
        }
    }
}

} // namespace
