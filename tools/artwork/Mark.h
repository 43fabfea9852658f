#pragma once

#include <QByteArray>
#include <QImage>

namespace artwork {

// The application's mark: a stylised "Л" with a dark-blue corner along the right and bottom
// edges, on a transparent ground. Its geometry lives only in Mark.cpp; every size and format
// below is made from it.

// The mark at size×size pixels. At 16 it is drawn pixel-exact and reduced to a small palette;
// larger sizes are anti-aliased true-colour.
QImage markImage(int size);

// The mark as SVG 1.1 on a 16×16 view box.
QByteArray markSvg();

} // namespace artwork
