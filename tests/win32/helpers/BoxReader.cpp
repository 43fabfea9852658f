// Prints the dialog boxes shown on the desktop, one JSON line each: caption, the texts of its
// static controls, its buttons and whether it shows an icon. This is how the end-to-end tests
// read the menu's error box under Wine, whose message boxes cannot copy their text.
#include "Json.h"
#include "WindowText.h"

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct TBox
{
    std::wstring Caption;
    std::vector<std::wstring> Texts;
    std::vector<std::wstring> Buttons;
    bool Icon = false;
};

BOOL CALLBACK AddControl(HWND control, LPARAM boxAddress)
{
    auto& box = *reinterpret_cast<TBox*>(boxAddress);
    const std::wstring kind = ClassName(control);
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON)
        box.Icon = true;
    else if (kind == L"Static")
        box.Texts.push_back(ControlText(control));
    else if (kind == L"Button")
        box.Buttons.push_back(ControlText(control));
    return TRUE;
}

BOOL CALLBACK AddBox(HWND window, LPARAM boxesAddress)
{
    // "#32770" is the class of dialog boxes, message boxes among them.
    if (!::IsWindowVisible(window) || ClassName(window) != L"#32770")
        return TRUE;
    TBox box;
    box.Caption = ControlText(window);
    ::EnumChildWindows(window, AddControl, reinterpret_cast<LPARAM>(&box));
    reinterpret_cast<std::vector<TBox>*>(boxesAddress)->push_back(box);
    return TRUE;
}

std::string JsonList(const std::vector<std::wstring>& texts)
{
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        json += (i ? ", " : "") + JsonString(texts[i]);
    return json + "]";
}

} // namespace

int wmain()
{
    std::vector<TBox> boxes;
    ::EnumWindows(AddBox, reinterpret_cast<LPARAM>(&boxes));
    for (const TBox& box : boxes)
        std::printf("{\"caption\": %s, \"texts\": %s, \"buttons\": %s, \"icon\": %s}\n",
                    JsonString(box.Caption).c_str(), JsonList(box.Texts).c_str(),
                    JsonList(box.Buttons).c_str(), box.Icon ? "true" : "false");
    return 0;
}
