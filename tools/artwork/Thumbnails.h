#pragma once

#include <QImage>

namespace artwork {

// A simple drawn hint of scene 1 to 4 at 150×101 logical pixels, at the given device scale,
// reduced to its palette. Stand-ins until the scenes' own renders replace them.
QImage thumbnail(int scene, int scale);

} // namespace artwork
