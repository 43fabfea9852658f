#pragma once

#include "ModelOpener.h"

#include <string>
#include <vector>

// A desktop that only notes what it was asked to open, as if no player were registered.
class TRecordingDesktop : public TDesktop
{
public:
    struct TRequest
    {
        std::string ModelPath;
        TNativeHandle Owner;
    };

    void Open(std::string_view modelPath, TNativeHandle owner) override
    {
        Requests.push_back({std::string(modelPath), owner});
    }

    std::vector<TRequest> Requests;
};
