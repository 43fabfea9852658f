#pragma once

#include "Controls.h"
#include "FormHandlers.h"
#include "Window.h"

#include <optional>
#include <windows.h>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Borderless, centred on the screen; its controls are child windows made from the layout table
// in painting order, named as the layout names them, and destroyed with it. Each control's
// events run the handlers its record names. The window and its controls are scaled to the
// density of the monitor the window is on, and again when it moves to another.
class TMainForm : public TWindow, private TFormWindow
{
public:
    static const TWindowClass Class;

    explicit TMainForm(TDesktop& desktop);

    // Shows the window as the process was asked to start: normal, maximised or minimised.
    void Show(int showCommand);

    TImage bground;
    TSpeedButton Exit;
    TImage Image1;
    TImage Image2;
    TImage Image3;
    TImage Image4;
    TMemo Memo1;

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TMainForm(TDesktop& desktop, TDpi dpi);

    TNativeHandle NativeHandle() const override;
    void Close() override;
    TImage CreateThumbnail(int row, TDpi dpi) const;
    // Scales every control to a density.
    void ScaleTo(TDpi dpi);
    // Runs the handler the control's record binds to the event, as the loop runs handlers.
    void Raise(HWND control, Layout::TControlEvent event);

    TFormHandlers handlers_;
    // Made once the first frame is drawn (see Show).
    std::optional<THints> hints_;
};
