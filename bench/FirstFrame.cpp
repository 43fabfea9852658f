// Starts a program and times, from outside it, how long its first top-level window takes to be
// mapped and then to show painted pixels; reports the program's peak RSS as well.
//
//   bench_first_frame [--spot X,Y] [--until RRGGBB] [--min-size W,H] [--settle-ms N]
//                     [--timeout-ms N] -- PROGRAM [ARG...]
//
// Prints one line of key=value pairs: map_us, frame_us, maxrss_kib, cpu_us (the program's user
// and system time to its end, which load on the machine disturbs less), initial, painted, and
// the window's size. --min-size passes over smaller windows, so that a helper window a runtime
// may map first (Wine keeps several 1x1 ones) is never the one timed. --until waits for the spot
// to show the colour it has in the finished frame, for programs that show a window before they
// paint it all (Wine maps a window black, then paints its child windows one by one).
// The root window is painted a colour no program here paints, so a mapped window still shows
// it (through its empty background) until the program draws its first frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

constexpr unsigned long RootColour = 0xff00ff; // magenta, in a 24-bit TrueColor visual

long Microseconds(TClock::time_point from, TClock::time_point to)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

// A window may go away between two requests; that is an answer, not a reason to exit.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_first_frame: %s\n", what);
    std::exit(2);
}

struct TOptions
{
    int SpotX = -1; // the window's centre unless given
    int SpotY = -1;
    long Until = -1; // any colour but the root's unless given
    int MinWidth = 1;
    int MinHeight = 1;
    int SettleMs = 300;
    int TimeoutMs = 20000;
    char** Command = nullptr;
};

TOptions Parse(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--" && i + 1 < argc) {
            options.Command = argv + i + 1;
            return options;
        }
        if (i + 1 >= argc)
            break;
        if (arg == "--spot") {
            if (std::sscanf(argv[++i], "%d,%d", &options.SpotX, &options.SpotY) != 2)
                Fail("--spot takes X,Y");
        } else if (arg == "--until") {
            options.Until = std::strtol(argv[++i], nullptr, 16);
        } else if (arg == "--min-size") {
            if (std::sscanf(argv[++i], "%d,%d", &options.MinWidth, &options.MinHeight) != 2)
                Fail("--min-size takes W,H");
        } else if (arg == "--settle-ms") {
            options.SettleMs = std::atoi(argv[++i]);
        } else if (arg == "--timeout-ms") {
            options.TimeoutMs = std::atoi(argv[++i]);
        } else {
            break;
        }
    }
    Fail("usage: bench_first_frame [--spot X,Y] [--until RRGGBB] [--min-size W,H] [--settle-ms N] "
         "[--timeout-ms N] -- PROGRAM [ARG...]");
}

// Waits for the next event up to the deadline; false when the deadline passed first.
bool NextEvent(Display* display, XEvent& event, TClock::time_point deadline)
{
    while (XPending(display) == 0) {
        const long left = Microseconds(TClock::now(), deadline) / 1000;
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
    XNextEvent(display, &event);
    return true;
}

bool Pixel(Display* display, Window window, int x, int y, unsigned long& pixel)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const TOptions options = Parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("cannot open the display");
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    if (DefaultDepth(display, DefaultScreen(display)) != 24)
        Fail("the screen must be 24 bits deep");
    XSetWindowBackground(display, root, RootColour);
    XClearWindow(display, root);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = TClock::now();
    const pid_t child = fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        close(ConnectionNumber(display));
        // Our output is the one line of figures; the program's, and that of any helper it
        // leaves running (Wine's do), must not hold a reader of ours open.
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere >= 0)
            dup2(nowhere, STDOUT_FILENO);
        execvp(options.Command[0], options.Command);
        std::fprintf(stderr, "bench_first_frame: cannot run %s: %s\n", options.Command[0],
                     std::strerror(errno));
        _exit(127);
    }
    const auto deadline = start + std::chrono::milliseconds(options.TimeoutMs);

    // The first ordinary top-level window of at least the size asked for: a child of the root,
    // not override-redirect.
    Window window = 0;
    XWindowAttributes attributes{};
    XEvent event;
    auto mapped = start;
    while (window == 0) {
        if (!NextEvent(display, event, deadline)) {
            kill(child, SIGKILL);
            Fail("no window was mapped in time");
        }
        if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
            continue;
        mapped = TClock::now(); // before the size is asked, which takes a round trip
        if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
            attributes.width >= options.MinWidth && attributes.height >= options.MinHeight)
            window = event.xmap.window;
    }

    int x = options.SpotX, y = options.SpotY;
    if (x < 0 || x >= attributes.width || y < 0 || y >= attributes.height) {
        x = attributes.width / 2;
        y = attributes.height / 2;
    }

    unsigned long initial = RootColour, pixel = RootColour;
    bool first = true;
    while (true) {
        if (Pixel(display, window, x, y, pixel)) {
            if (first)
                initial = pixel;
            first = false;
            if (options.Until < 0 ? pixel != RootColour
                                  : pixel == static_cast<unsigned long>(options.Until))
                break;
        }
        if (TClock::now() > deadline) {
            kill(child, SIGKILL);
            Fail("the window was never painted in time");
        }
        // Short enough for sub-millisecond resolution, long enough to leave the server to the
        // program being timed.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto painted = TClock::now();

    std::this_thread::sleep_for(std::chrono::milliseconds(options.SettleMs));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        Fail("wait4 failed");

    const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L +
                     usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    std::printf("map_us=%ld frame_us=%ld maxrss_kib=%ld cpu_us=%ld initial=%06lx painted=%06lx "
                "window=%dx%d\n",
                Microseconds(start, mapped), Microseconds(start, painted), usage.ru_maxrss, cpu,
                initial, pixel, attributes.width, attributes.height);
    XCloseDisplay(display);
    return 0;
}
