#pragma once

#include "DescriptionController.h"
#include "ModelOpener.h"

// What the form's handlers ask of the window they serve.
class TFormWindow
{
public:
    virtual ~TFormWindow() = default;

    // The native handle that owns whatever the desktop shows for the window.
    virtual TNativeHandle NativeHandle() const = 0;

    // Closes the window by the platform's ordinary close, which ends the program.
    virtual void Close() = 0;
};

// The main form's behaviour, the same on every platform: the handlers its layout binds to the
// controls' events, over the description panel's controller, the desktop and the window. A
// window only hands each control event to the handler that the control's record names; a
// handler's failure leaves it as an exception, for the event loop to report.
class TFormHandlers
{
public:
    TFormHandlers(TFormWindow& window, TDescriptionPanel& panel, TDesktop& desktop) noexcept
        : window_(window), desktop_(desktop), controller_(panel)
    {}

    void Image1MouseMove() { ShowDescription(1); }
    void Image2MouseMove() { ShowDescription(2); }
    void Image3MouseMove() { ShowDescription(3); }
    void Image4MouseMove() { ShowDescription(4); }
    void Image1Click() { Open(1); }
    void Image2Click() { Open(2); }
    void Image3Click() { Open(3); }
    void Image4Click() { Open(4); }
    void ExitClick() { window_.Close(); }

    // The key of the description on show; empty until the first load succeeds.
    const std::string& CurrentFile() const noexcept { return controller_.CurrentFile(); }

private:
    void ShowDescription(int row);
    void Open(int row);

    TFormWindow& window_;
    TDesktop& desktop_;
    TDescriptionController controller_;
};

// A handler of the form, as a control's record binds it to one of the control's events.
using THandler = void (TFormHandlers::*)();
