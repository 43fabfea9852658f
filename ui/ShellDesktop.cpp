#include "ShellDesktop.h"

#ifdef _WIN32
#include <string>
#include <windows.h>

std::intptr_t TShellDesktop::ShellExecute(const TShellRequest& request)
{
    const auto text = [](std::optional<std::string_view> value) {
        return value ? std::string(*value) : std::string();
    };
    const std::string verb(request.Verb), file(request.File);
    const std::string parameters = text(request.Parameters), directory = text(request.Directory);
    return reinterpret_cast<std::intptr_t>(
        ::ShellExecuteA(reinterpret_cast<HWND>(request.Owner), verb.c_str(), file.c_str(),
                        request.Parameters ? parameters.c_str() : nullptr,
                        request.Directory ? directory.c_str() : nullptr, request.ShowCommand));
}

#else
#include <QProcess>
#include <QString>

// xdg-open knows only "open", and the player it starts chooses its own window; the owner and
// the show command have nothing to map to here.
std::intptr_t TShellDesktop::ShellExecute(const TShellRequest& request)
{
    if (request.Verb != "open")
        return 0;
    // Still relative, so that xdg-open resolves it against our current directory.
    const QString file = QString::fromLocal8Bit(request.File.data(), qsizetype(request.File.size()))
                             .replace(u'\\', u'/');
    // xdg-open lasts as long as the player does, so it runs detached: the menu never waits.
    // The file goes as one argument, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {file}) ? 1 : 0;
}
#endif
