// Reads each VRML97 world given on the command line with Coin3D, a second parser next to
// tovrmlx3d. A world passes only when Coin reads it to a scene graph without one message:
// Coin reports many problems (unknown fields, bad ROUTEs) and still returns a graph.
#include "CheckEachWorld.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::vector<std::string> messages;

// Coin parses Script nodes but runs no script language; its note that it cannot is about
// Coin, not about the file, and comes for every Script however well formed.
constexpr const char* kNoScriptEngine = "No script language evaluation engine available";

void Collect(const SoError* error, void*)
{
    const std::string message = error->getDebugString().getString();
    if (message.find(kNoScriptEngine) == std::string::npos)
        messages.push_back(message);
}

// Returns whether the world read cleanly; prints what Coin said otherwise.
bool CheckWorld(const char* path)
{
    messages.clear();
    SoInput input;
    if (!input.openFile(path)) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        for (const auto& message : messages)
            std::fprintf(stderr, "  %s\n", message.c_str());
        return false;
    }
    SoSeparator* root = SoDB::readAll(&input);
    if (root != nullptr)
        root->ref();
    const bool isVrml97 = input.isFileVRML2();
    input.closeFile();

    bool ok = true;
    if (root == nullptr) {
        std::fprintf(stderr, "%s: Coin read no scene graph\n", path);
        ok = false;
    } else if (root->getNumChildren() == 0) {
        std::fprintf(stderr, "%s: the scene graph is empty\n", path);
        ok = false;
    }
    if (!isVrml97) {
        std::fprintf(stderr, "%s: not a VRML97 (#VRML V2.0 utf8) file\n", path);
        ok = false;
    }
    if (!messages.empty()) {
        std::fprintf(stderr, "%s: %zu message(s) from Coin:\n", path, messages.size());
        for (const auto& message : messages)
            std::fprintf(stderr, "  %s\n", message.c_str());
        ok = false;
    }
    if (root != nullptr)
        root->unref();
    if (ok)
        std::printf("%s: ok\n", path);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    return CheckEachWorld(
        argc, argv,
        [] {
            SoReadError::setHandlerCallback(Collect, nullptr);
            SoDebugError::setHandlerCallback(Collect, nullptr);
        },
        CheckWorld);
}
