#pragma once

#include "Controls.h"
#include "FormHandlers.h"

#include <QWidget>

// The menu's one window: background, four thumbnails, the description panel and a close button.
// Its controls are created from the layout table in painting order and owned by the window;
// each control's events run the handlers its record names.
class TMainForm : public QWidget, private TFormWindow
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

private:
    TNativeHandle NativeHandle() const override;
    void Close() override;
    TImage* CreateThumbnail(int row);
    void Wire(TControl* control);

    TFormHandlers handlers_;
};
