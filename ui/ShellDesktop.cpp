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
#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

// xdg-open knows only "open", and the player it starts chooses its own window; the owner and
// the show command have nothing to map to here.
std::intptr_t TShellDesktop::ShellExecute(const TShellRequest& request)
{
    if (request.Verb != "open")
        return 0;
    // Still relative, so that xdg-open resolves it against our current directory.
    std::string file(request.File);
    std::replace(file.begin(), file.end(), '\\', '/');

    // xdg-open lasts as long as the player does, so it must not be ours to wait for: setsid
    // --fork starts it in a session of its own and returns at once. Spawned rather than forked,
    // the menu's memory is not copied on the way. The file goes as one argument, no shell.
    const char* const arguments[] = {"setsid", "--fork", "xdg-open", file.c_str(), nullptr};
    pid_t starter = 0;
    if (::posix_spawnp(&starter, arguments[0], nullptr, nullptr,
                       const_cast<char* const*>(arguments), environ) != 0)
        return 0;
    int status = 0;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}
#endif
