#pragma once

#include "Accessibility.h"
#include "Application.h"
#include "Controls.h"
#include "DescriptionController.h"
#include "ModelOpener.h"
#include "ThumbnailHandlers.h"
#include "Window.h"

#include <array>
#include <windows.h>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Borderless, centred on the screen; its controls are child windows made from the layout table
// in painting order, named as the layout names them, and destroyed with it.
class TMainForm : public TWindow, public TThumbnailHandlers<TMainForm>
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

    // The close button's handler; the thumbnails' come with TThumbnailHandlers.
    void ExitClick();

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend TThumbnailHandlers<TMainForm>;
    void ImageMouseMove(int row);
    void ImageClick(int row);
    TImage CreateThumbnail(int row) const;
    // The controls in creation order.
    std::array<TControl*, 7> Controls() noexcept;
    // Runs the handler bound to a control's event, as the loop runs handlers.
    void Command(int id, WORD notification);

    TDesktop& desktop_;
    TDescriptionController controller_;
    THints hints_;
    TAccessibility accessible_;
};
