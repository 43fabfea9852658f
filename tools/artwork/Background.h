#pragma once

#include <QImage>

namespace artwork {

// The window's backdrop at 600×400 logical pixels, drawn at the given device scale (1 or 2) and
// already reduced to its palette.
QImage background(int scale);

} // namespace artwork
