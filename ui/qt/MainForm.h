#pragma once

#include "Controls.h"
#include "DescriptionController.h"
#include "ModelOpener.h"

#include <QWidget>
#include <functional>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Its controls are created from the layout table in painting order and owned by the window;
// their events are wired to the handlers by the layout's event table.
class TMainForm : public QWidget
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

    // The handlers the layout binds, one per control and event; the thumbnails share one body.
    void ExitClick();
    void Image1MouseMove() { ImageMouseMove(1); }
    void Image2MouseMove() { ImageMouseMove(2); }
    void Image3MouseMove() { ImageMouseMove(3); }
    void Image4MouseMove() { ImageMouseMove(4); }
    void Image1Click() { ImageClick(1); }
    void Image2Click() { ImageClick(2); }
    void Image3Click() { ImageClick(3); }
    void Image4Click() { ImageClick(4); }

private:
    void ImageMouseMove(int row);
    void ImageClick(int row);
    TImage* CreateThumbnail(int row);
    void Wire(TControl* control);

    TDesktop& desktop_;
    TDescriptionController controller_;
};
