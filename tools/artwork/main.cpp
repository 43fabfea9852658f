// Draws the menu's artwork into a folder (normally assets/):
//   artwork OUTPUT_DIR
// The scene thumbnails are renders of the worlds, made by tools/render-thumbnails.sh.
#include "Background.h"
#include "Mark.h"
#include "Palette.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("wrote %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application, but nothing here needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: artwork OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "artwork: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    artwork::savePng(artwork::background(1), out.filePath(QStringLiteral("bground.png")));
    artwork::savePng(artwork::background(2), out.filePath(QStringLiteral("bground@2x.png")));

    for (int size : {MODELMENU_ICON_SIZES})
        artwork::savePng(artwork::markImage(size),
                         out.filePath(QStringLiteral("icon%1.png").arg(size)));
    writeFile(out.filePath(QStringLiteral("icon.svg")), artwork::markSvg());

    return 0;
}
