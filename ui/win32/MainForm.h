#pragma once

#include "Controls.h"
#include "FormHandlers.h"
#include "Window.h"

#include <windows.h>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Borderless, centred on the screen; its controls are child windows made from the layout table
// in painting order, named as the layout names them, and destroyed with it. Each control's
// events run the handlers its record names.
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
    TNativeHandle NativeHandle() const override;
    void Close() override;
    TImage CreateThumbnail(int row) const;
    // Runs the handler the control's record binds to the event, as the loop runs handlers.
    void Raise(HWND control, Layout::TControlEvent event);

    TFormHandlers handlers_;
    THints hints_;
};
