#pragma once

#include <exception>

class QWidget;

// The error box: the error's message, full stop rule applied, as plain text under the
// application's title, with the stop icon and one OK button. Application-modal, so the main
// window takes no pointer input until it is dismissed; kept with `owner` where window systems
// place boxes by their owner (a Wayland compositor has no other way).
void ReportError(QWidget* owner, std::exception_ptr error) noexcept;
