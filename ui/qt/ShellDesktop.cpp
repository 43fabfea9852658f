#include "ShellDesktop.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool HasProcessDescriptors()
{
    const int self = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (self < 0)
        return false;
    ::close(self);
    return true;
}

// Starts a program with its arguments as given, no shell between; returns its process, or -1.
// Spawned, not forked: the menu's memory is not copied on the way, and the call returns as soon
// as the program runs.
pid_t Spawn(const std::vector<const char*>& command, bool ownSession)
{
    std::vector<char*> arguments;
    for (const char* argument : command)
        arguments.push_back(const_cast<char*>(argument));
    arguments.push_back(nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    if (ownSession)
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t process = -1;
    const int failure =
        ::posix_spawnp(&process, arguments[0], nullptr, &attributes, arguments.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return failure == 0 ? process : -1;
}

} // namespace

TShellDesktop::TShellDesktop(QObject* parent)
    : TShellDesktop(HasProcessDescriptors() ? TCollection::ProcessDescriptor
                                            : TCollection::Intermediate,
                    parent)
{}

TShellDesktop::TShellDesktop(TCollection collection, QObject* parent)
    : QObject(parent), collection_(collection)
{}

void TShellDesktop::Open(std::string_view modelPath, TNativeHandle)
{
    // Still relative, so that xdg-open resolves it against our current directory.
    std::string file(modelPath);
    std::replace(file.begin(), file.end(), '\\', '/');

    // xdg-open gets a session of its own, so that the player it starts outlives neither more
    // nor less than it would from a desktop launcher, and the file as one argument.
    if (collection_ == TCollection::ProcessDescriptor) {
        const pid_t opener = Spawn({"xdg-open", file.c_str()}, true);
        if (opener > 0)
            CollectWhenDone(opener);
        return;
    }
    // setsid forks xdg-open into its session and ends at once; xdg-open, its parent gone, is
    // collected by the system, and the intermediate is collected here after its brief life.
    const pid_t intermediate = Spawn({"setsid", "--fork", "xdg-open", file.c_str()}, false);
    if (intermediate > 0)
        while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
}

// xdg-open lasts as long as the player does; its end is noticed by the event loop through a
// process descriptor, never waited for.
void TShellDesktop::CollectWhenDone(int process)
{
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (descriptor < 0)
        return; // out of descriptors: it stays a zombie until the menu ends
    auto* const watch = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(watch, &QSocketNotifier::activated, this, [process, descriptor, watch] {
        ::waitpid(process, nullptr, WNOHANG);
        watch->setEnabled(false);
        watch->deleteLater();
        ::close(descriptor);
    });
}
