#pragma once

#include "Controls.h"
#include "DescriptionController.h"
#include "ModelOpener.h"
#include "ThumbnailHandlers.h"

#include <QWidget>
#include <functional>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Its controls are created from the layout table in painting order and owned by the window;
// their events are wired to the handlers by the layout's event table.
class TMainForm : public QWidget, public TThumbnailHandlers<TMainForm>
{
    Q_OBJECT

public:
    explicit TMainForm(TDesktop& desktop, QWidget* parent = nullptr);

    TImage* const bground;
    TSpeedButton* const Exit;
    TImage* const Image1;
    TImage* const Image2;
    TImage* const Image3;
    TImage* const Image4;
    TMemo* const Memo1;

    // The close button's handler; the thumbnails' come with TThumbnailHandlers.
    void ExitClick();

private:
    friend TThumbnailHandlers<TMainForm>;
    void ImageMouseMove(int row);
    void ImageClick(int row);
    TImage* CreateThumbnail(int row);
    void Wire(TControl* control);

    TDesktop& desktop_;
    TDescriptionController controller_;
};
