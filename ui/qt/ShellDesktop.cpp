#include "ShellDesktop.h"

#include "Converted.h"

#include <QProcess>

void TShellDesktop::Open(std::string_view modelPath, TNativeHandle)
{
    // Still relative, so that xdg-open resolves it against our current directory; the file goes
    // as one argument, no shell between.
    QString file = ToQString(modelPath);
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QProcess::startDetached(QStringLiteral("xdg-open"), {file});
}
