#pragma once

#include "ModelOpener.h"

#include <QObject>
#include <string>
#include <vector>

// The desktop's "open" on a freedesktop system: the file goes to xdg-open, which hands it to
// whatever application is registered for its type. The call returns as soon as xdg-open runs,
// and a finished xdg-open never stays behind as a zombie.
class TShellDesktop : public QObject, public TDesktop
{
public:
    // How a finished xdg-open is collected: through a process descriptor that the event loop
    // watches, or, where the kernel has no process descriptors (older kernels, valgrind), by a
    // short-lived intermediate process that leaves it to the system to collect.
    enum class TCollection { ProcessDescriptor, Intermediate };

    explicit TShellDesktop(QObject* parent = nullptr);
    explicit TShellDesktop(TCollection collection, QObject* parent = nullptr);

    // xdg-open knows only "open", and the player it starts chooses its own window: the owner and
    // the show command have nothing to map to here.
    void Open(std::string_view modelPath, TNativeHandle owner) override;

private:
    void CollectWhenDone(int process);

    TCollection collection_;
};
