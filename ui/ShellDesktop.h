#pragma once

#include "ModelOpener.h"

#include <QObject>
#include <vector>

// The desktop's "open": the file goes to whatever application is registered for its type.
class TShellDesktop : public QObject, public TDesktop
{
public:
    using QObject::QObject;

    std::intptr_t ShellExecute(const TShellRequest& request) override;

private:
#ifndef _WIN32
    // Collects a started opener's exit once the event loop sees it, so it leaves no zombie.
    void CollectWhenDone(int process);

    std::vector<int> unwatched_; // started where the exit cannot be watched; collected later
#endif
};
