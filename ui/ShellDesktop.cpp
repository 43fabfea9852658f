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
#include <QSocketNotifier>
#include <algorithm>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // Spawned, not forked: the menu's memory is not copied on the way, and the call returns as
    // soon as xdg-open runs. It gets a session of its own and the file as one argument, no shell.
    const char* const arguments[] = {"xdg-open", file.c_str(), nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t opener = 0;
    const int failure = ::posix_spawnp(&opener, arguments[0], nullptr, &attributes,
                                       const_cast<char* const*>(arguments), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failure != 0)
        return 0;
    CollectWhenDone(opener);
    return 1;
}

// xdg-open lasts as long as the player does; its end is noticed by the event loop through a
// process descriptor, never waited for.
void TShellDesktop::CollectWhenDone(int process)
{
    std::erase_if(unwatched_,
                  [](int earlier) { return ::waitpid(earlier, nullptr, WNOHANG) != 0; });

    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (descriptor < 0) {
        unwatched_.push_back(process); // a kernel without process descriptors
        return;
    }
    auto* const watch = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(watch, &QSocketNotifier::activated, this, [process, descriptor, watch] {
        ::waitpid(process, nullptr, WNOHANG);
        watch->setEnabled(false);
        watch->deleteLater();
        ::close(descriptor);
    });
}
#endif
