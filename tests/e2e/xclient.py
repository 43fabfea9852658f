"""What the end-to-end scenarios ask the X server directly, through libX11 and libXfixes: the
pointer's shape as the server shows it, the desktop's own arrow and hand to compare it with, and
a window manager's close request and ping."""

import ctypes
import hashlib
import itertools
import select
import time

from e2e import Failure


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    # XEvent is 24 longs, whatever kind of event it holds.
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_NO_EVENT_MASK = 0
# Where the answers to a ping come: toolkits send them to the root window for either mask.
_ROOT_NOTIFY_MASK = (1 << 17) | (1 << 19)  # StructureNotifyMask | SubstructureNotifyMask
# The X cursor font's glyphs of the two pointers (X11/cursorfont.h); with a cursor theme
# installed, libX11 shows the theme's pointers of those names instead, as toolkits do.
CURSOR_FONT = {"arrow": 68, "hand": 60}  # XC_left_ptr, XC_hand2


def _load(name):
    try:
        return ctypes.CDLL(name)
    except OSError as error:
        raise Failure(f"{name} is missing ({error}; tools/install-deps.sh test installs it)")


class XClient:
    """One connection to the scenario's display."""

    def __init__(self, display):
        self.x11 = _load("libX11.so.6")
        self.xfixes = _load("libXfixes.so.3")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.POINTER(_Event)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                                 ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                                 ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XCreateFontCursor.restype = ctypes.c_ulong
        self.x11.XCreateFontCursor.argtypes = [ctypes.c_void_p, ctypes.c_uint]
        self.x11.XDefineCursor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XFreeCursor.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_int, ctypes.c_int]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure(f"could not connect to the display {display}")
        self.pings = itertools.count(1)
        self.hearing_answers = False

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def pointer_shape(self):
        """The pointer as the server shows it now: its size, hot spot and a digest of its
        pixels, so that two shapes compare equal when they look alike."""
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise Failure("the X server told nothing of the pointer's shape")
        try:
            shape = image.contents
            count = shape.width * shape.height
            pixels = b"".join((shape.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little")
                              for i in range(count))
            return (shape.width, shape.height, shape.xhot, shape.yhot,
                    hashlib.sha1(pixels).hexdigest()[:12])
        finally:
            self.x11.XFree(image)

    def desktop_shapes(self, where):
        """The desktop's own arrow and hand, as pointer_shape() gives them: shown by a small
        window of ours at the screen point `where`, away from the menu, with the pointer on it."""
        x, y = where
        window = self.x11.XCreateSimpleWindow(self.display, self.x11.XDefaultRootWindow(
            self.display), x, y, 8, 8, 0, 0, 0)
        shapes = {}
        try:
            self.x11.XMapRaised(self.display, window)
            self.x11.XSync(self.display, False)
            self.x11.XWarpPointer(self.display, 0, window, 0, 0, 0, 0, 4, 4)
            for name, glyph in CURSOR_FONT.items():
                cursor = self.x11.XCreateFontCursor(self.display, glyph)
                self.x11.XDefineCursor(self.display, window, cursor)
                self.x11.XSync(self.display, False)
                shapes[name] = self.pointer_shape()
                self.x11.XFreeCursor(self.display, cursor)
        finally:
            self.x11.XDestroyWindow(self.display, window)
            self.x11.XSync(self.display, False)
        return shapes

    def _send_protocol(self, window, protocol, stamp, what):
        """Sends the window a message of its WM_PROTOCOLS, as a window manager does."""
        event = _Event()
        event.message.type = _CLIENT_MESSAGE
        event.message.window = window
        event.message.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", False)
        event.message.format = 32
        event.message.data[0] = self.x11.XInternAtom(self.display, protocol, False)
        event.message.data[1] = stamp
        event.message.data[2] = window
        if not self.x11.XSendEvent(self.display, window, False, _NO_EVENT_MASK,
                                   ctypes.byref(event)):
            raise Failure(f"the {what} could not be sent")
        self.x11.XFlush(self.display)
        return event.message

    def request_close(self, window):
        """What a window manager sends when the user closes a window (Alt+F4, the title bar's
        close button): WM_DELETE_WINDOW, by the window's WM_PROTOCOLS."""
        self._send_protocol(window, b"WM_DELETE_WINDOW", 0, "close request")  # CurrentTime

    def ping(self, window, timeout):
        """Sends the window a window manager's ping (_NET_WM_PING) and waits for its program's
        answer, which it sends from its event loop in turn with the events it was sent before.
        Returns False if none came within `timeout` seconds."""
        if not self.hearing_answers:
            self.x11.XSelectInput(self.display, self.x11.XDefaultRootWindow(self.display),
                                  _ROOT_NOTIFY_MASK)
            self.hearing_answers = True
        sent = self._send_protocol(window, b"_NET_WM_PING", next(self.pings), "ping")
        deadline = time.monotonic() + timeout
        event = _Event()
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(event))
                got = event.message
                if (got.type == _CLIENT_MESSAGE and got.message_type == sent.message_type
                        and got.data[0] == sent.data[0] and got.data[1] == sent.data[1]):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.x11.XConnectionNumber(self.display)], [], [], left)
