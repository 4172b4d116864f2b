/*
 * Keeps the window's smallest size, title and icon pixels in file-level variables, so that they
 * can be sent to the X server at once and sent again after a mode set. Xlib's functions are looked
 * up at run time and reached through xl(). The public functions build an X11Window, which finds
 * the display and window and holds SDL's lock until it goes out of scope; they make X calls only
 * when its display is not null. The setters store their value before that test, so one given
 * before there is a window waits for x11_window_reapply. Window places are read and put back
 * partly by messages to the root window, which the window manager answers in its own time.
 */
#include "gfx/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
// The x11 part of SDL_SysWMinfo is declared only when SDL is built with its X11 driver, so
// everything that touches it depends on this macro.
#define ORCHARDIA_X11 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#endif

namespace {
// Below 1 means no smallest size: apply_min_size then leaves the window's hints alone.
int min_w = 0, min_h = 0;
std::string title;
// The items are unsigned long because Xlib takes 32-bit property data as an array of longs, even
// where a long has 64 bits.
std::vector<unsigned long> icon_pixels;  // _NET_WM_ICON: width, height, then ARGB rows

#ifdef ORCHARDIA_X11
// A UTF-8 text in Latin-1: the dashes become hyphens, any other character
// beyond Latin-1 a question mark.
std::string latin1(const std::string &utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned long code = c;
        size_t n = 1;
        // The first byte gives the sequence's length and the top bits of the code. For C3 A9, c &
        // 0x1f is 3 and n is 2; the loop below then makes 3 << 6 | 0x29 = 0xE9, which is Latin-1's
        // own code for that letter.
        if (c >= 0xf0) {
            code = c & 0x07u;
            n = 4;
        } else if (c >= 0xe0) {
            code = c & 0x0fu;
            n = 3;
        } else if (c >= 0xc0) {
            code = c & 0x1fu;
            n = 2;
        }
        // The test against size() stops a sequence cut off at the end of the text from being read
        // past it.
        for (size_t k = 1; k < n && i + k < utf8.size(); k++)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3fu);
        i += n;
        if (code == 0x2013 || code == 0x2014)
            out += '-';
        else if (code < 0x100 && (n > 1 || code < 0x80))  // a stray continuation byte is no character
            out += static_cast<char>(code);
        else
            out += '?';
    }
    return out;
}

// Xlib's calls, taken from the library SDL's X11 driver already loaded, so
// that the game itself links no X library (and its package depends on none).
struct Xlib {
    // True only when every call below was found. After a failure some pointers may be set and
    // others null, so this must be tested before any is used.
    bool loaded = false;
    // decltype takes only the type from the X header; the function is not referenced, so nothing
    // has to be linked.
    decltype(&::XAllocSizeHints) XAllocSizeHints = nullptr;
    decltype(&::XChangeProperty) XChangeProperty = nullptr;
    decltype(&::XFlush) XFlush = nullptr;
    decltype(&::XFree) XFree = nullptr;
    decltype(&::XGetWMNormalHints) XGetWMNormalHints = nullptr;
    decltype(&::XGetWindowAttributes) XGetWindowAttributes = nullptr;
    decltype(&::XGetWindowProperty) XGetWindowProperty = nullptr;
    decltype(&::XInternAtom) XInternAtom = nullptr;
    decltype(&::XMoveWindow) XMoveWindow = nullptr;
    decltype(&::XSendEvent) XSendEvent = nullptr;
    decltype(&::XSetWMNormalHints) XSetWMNormalHints = nullptr;
    decltype(&::XSync) XSync = nullptr;
    decltype(&::XTranslateCoordinates) XTranslateCoordinates = nullptr;
};
// One call by its name; false when the library lacks it.
template <typename Call>
bool take(void *handle, const char *name, Call *to) {
    *to = reinterpret_cast<Call>(dlsym(handle, name));
    return *to != nullptr;
}
// Looks the library up once and remembers a failure too: later calls return the same object with
// loaded still false.
const Xlib &load_xlib() {
    static Xlib x;
    static bool tried = false;
    if (tried) return x;
    tried = true;
    // The handle is never closed, as the pointers taken from it stay in use.
    void *handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return x;
    x.loaded = take(handle, "XAllocSizeHints", &x.XAllocSizeHints) &&
               take(handle, "XChangeProperty", &x.XChangeProperty) &&
               take(handle, "XFlush", &x.XFlush) &&
               take(handle, "XFree", &x.XFree) &&
               take(handle, "XGetWMNormalHints", &x.XGetWMNormalHints) &&
               take(handle, "XGetWindowAttributes", &x.XGetWindowAttributes) &&
               take(handle, "XGetWindowProperty", &x.XGetWindowProperty) &&
               take(handle, "XInternAtom", &x.XInternAtom) &&
               take(handle, "XMoveWindow", &x.XMoveWindow) &&
               take(handle, "XSendEvent", &x.XSendEvent) &&
               take(handle, "XSetWMNormalHints", &x.XSetWMNormalHints) &&
               take(handle, "XSync", &x.XSync) &&
               take(handle, "XTranslateCoordinates", &x.XTranslateCoordinates);
    return x;
}
const Xlib &xl() { return load_xlib(); }

// The X11 display and the window the window manager manages, locked for
// the calls made while the object lives; none where the display is not X11.
class X11Window {
public:
    // The lock is taken last, so each early return leaves display null and the destructor has
    // nothing to release. SDL reads the version in info, which must therefore be filled in before
    // SDL_GetWMInfo.
    X11Window() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!load_xlib().loaded || !SDL_GetVideoSurface() || SDL_GetWMInfo(&info) <= 0 ||
            info.subsystem != SDL_SYSWM_X11)
            return;
        display = info.info.x11.display;
        window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
        unlock = info.info.x11.unlock_func;
        // Display alone tells callers whether the object can be used, so it is cleared when the
        // window is missing.
        if (!display || !window) {
            display = nullptr;
            return;
        }
        if (info.info.x11.lock_func) info.info.x11.lock_func();
    }
    ~X11Window() {
        if (!display) return;
        // Xlib buffers requests; without the flush they could wait until some later call sends
        // them.
        xl().XFlush(display);
        if (unlock) unlock();
    }
    // A copy would release the lock a second time.
    X11Window(const X11Window &) = delete;
    X11Window &operator=(const X11Window &) = delete;

    // False makes the server create an atom it does not know yet, so a name nobody has used still
    // gives a valid one.
    Atom atom(const char *name) const { return xl().XInternAtom(display, name, False); }
    // A property of 32-bit items; empty when it is not set.
    std::vector<unsigned long> cardinals(const char *name, Atom type) const {
        // At most 64 items are read; a longer property is cut there. One of another type comes
        // back with a count of 0 and so gives an empty vector.
        std::vector<unsigned long> v;
        Atom got_type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (xl().XGetWindowProperty(display, window, atom(name), 0, 64, False, type, &got_type, &format, &count,
                                    &after, &data) == Success &&
            data && format == 32) {
            const unsigned long *items = reinterpret_cast<const unsigned long *>(data);
            v.assign(items, items + count);
        }
        if (data) xl().XFree(data);
        return v;
    }

    Display *display = nullptr;
    Window window = 0;

private:
    void (*unlock)() = nullptr;
};

void apply_min_size(const X11Window &x) {
    if (min_w < 1 || min_h < 1) return;
    XSizeHints *hints = xl().XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    // The hints already on the window are read first, so that setting the smallest size keeps the
    // others. When there are none, the flags start from 0 and only PMinSize is sent.
    if (!xl().XGetWMNormalHints(x.display, x.window, hints, &supplied)) hints->flags = 0;
    hints->flags |= PMinSize;
    hints->min_width = min_w;
    hints->min_height = min_h;
    xl().XSetWMNormalHints(x.display, x.window, hints);
    xl().XFree(hints);
}

void apply_title(const X11Window &x) {
    if (title.empty()) return;
    const std::string plain = latin1(title);
    xl().XChangeProperty(x.display, x.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(plain.data()), static_cast<int>(plain.size()));
    xl().XChangeProperty(x.display, x.window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 8, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(title.data()), static_cast<int>(title.size()));
}

void apply_icon(const X11Window &x) {
    // Two items are the width and height, so fewer than three means there is no pixel to send.
    if (icon_pixels.size() < 3) return;
    xl().XChangeProperty(x.display, x.window, x.atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char *>(icon_pixels.data()),
                         static_cast<int>(icon_pixels.size()));
}
#endif
}  // namespace

void x11_set_min_size(int w, int h) {
    min_w = w;
    min_h = h;
#ifdef ORCHARDIA_X11
    X11Window x;
    if (x.display) apply_min_size(x);
#endif
}

void x11_set_title(const std::string &utf8) {
    title = utf8;
#ifdef ORCHARDIA_X11
    X11Window x;
    if (x.display) apply_title(x);
#endif
}

void x11_keep_icon(SDL_Surface *icon) {
    // Cleared before the checks, so a null or empty icon, or one that cannot be locked, leaves
    // none to be set again.
    icon_pixels.clear();
    if (!icon || icon->w < 1 || icon->h < 1) return;
    if (SDL_MUSTLOCK(icon) && SDL_LockSurface(icon) < 0) return;
    // Two items for the size, then one for each pixel: a 32 x 32 icon takes 1026.
    icon_pixels.reserve(2 + static_cast<size_t>(icon->w) * icon->h);
    icon_pixels.push_back(static_cast<unsigned long>(icon->w));
    icon_pixels.push_back(static_cast<unsigned long>(icon->h));
    const int bpp = icon->format->BytesPerPixel;
    for (int y = 0; y < icon->h; y++)
        for (int x = 0; x < icon->w; x++) {
            const Uint8 *p = static_cast<const Uint8 *>(icon->pixels) + y * icon->pitch + x * bpp;
            Uint32 v = 0;
            for (int k = 0; k < bpp; k++) v |= static_cast<Uint32>(p[k]) << (8 * k);  // little-endian bytes
            if (SDL_BYTEORDER == SDL_BIG_ENDIAN) v >>= 8 * (4 - bpp);
            Uint8 r, g, b, a;
            // A format without alpha gives 255 here, so such an icon comes out opaque.
            SDL_GetRGBA(v, icon->format, &r, &g, &b, &a);
            // Opaque red, with a and r at 255, becomes 0xFFFF0000.
            icon_pixels.push_back(static_cast<unsigned long>(a) << 24 | static_cast<unsigned long>(r) << 16 |
                                  static_cast<unsigned long>(g) << 8 | b);
        }
    if (SDL_MUSTLOCK(icon)) SDL_UnlockSurface(icon);
#ifdef ORCHARDIA_X11
    X11Window x;
    if (x.display) apply_icon(x);
#endif
}

void x11_window_reapply(bool fullscreen) {
#ifdef ORCHARDIA_X11
    // One object serves all three steps, so they run under a single lock and are flushed together.
    X11Window x;
    if (!x.display) return;
    if (!fullscreen) apply_min_size(x);
    apply_title(x);
    apply_icon(x);
#else
    (void)fullscreen;
#endif
}

WindowPlace x11_window_place() {
    WindowPlace place;
#ifdef ORCHARDIA_X11
    X11Window x;
    if (!x.display) return place;
    int rx = 0, ry = 0;
    Window child;
    // Translates the window's own point 0, 0 to the root window's coordinates. On failure the
    // place is returned with known still false.
    if (!xl().XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &rx, &ry, &child))
        return place;
    place.known = true;
    place.x = rx;
    place.y = ry;
    const Atom horz = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), vert = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    // A missing property gives an empty list, and both flags stay false.
    for (unsigned long a : x.cardinals("_NET_WM_STATE", XA_ATOM)) {
        place.maximised_horz = place.maximised_horz || a == horz;
        place.maximised_vert = place.maximised_vert || a == vert;
    }
#endif
    return place;
}

// Asks the window manager by message, then polls until the state is gone and the size has changed.
// The outputs are written only when it returns true.
bool x11_unmaximise(WindowPlace *place, int *w, int *h) {
#ifdef ORCHARDIA_X11
    X11Window x;
    if (!x.display) return false;
    XEvent m = {};
    m.xclient.type = ClientMessage;
    m.xclient.window = x.window;
    m.xclient.message_type = x.atom("_NET_WM_STATE");
    m.xclient.format = 32;
    m.xclient.data.l[0] = 0;  // remove
    m.xclient.data.l[1] = static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    m.xclient.data.l[2] = static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_VERT"));
    m.xclient.data.l[3] = 2;  // from an application
    const Window root = DefaultRootWindow(x.display);
    XWindowAttributes before;
    // The old size must be read before the message goes out, as the loop recognises the answer by
    // a difference from it.
    if (!xl().XGetWindowAttributes(x.display, x.window, &before)) return false;
    xl().XSendEvent(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &m);
    // The window manager answers in its own time, a moment at most: the
    // state goes first, the window's own size may follow.
    const Atom horz = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), vert = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    for (int tries = 0; tries < 50; tries++) {
        // Waits until the server has handled what was sent, before the state is read again.
        xl().XSync(x.display, False);
        bool still = false;
        for (unsigned long a : x.cardinals("_NET_WM_STATE", XA_ATOM)) still = still || a == horz || a == vert;
        XWindowAttributes attributes;
        const bool read = xl().XGetWindowAttributes(x.display, x.window, &attributes);
        const bool resized = read && (attributes.width != before.width || attributes.height != before.height);
        // A size that has not changed is accepted only on the last try, after 49 waits of 10 ms,
        // about half a second. A window still maximised by then makes the function return false.
        if (!still && read && (resized || tries == 49)) {
            int rx = 0, ry = 0;
            Window child;
            xl().XTranslateCoordinates(x.display, x.window, root, 0, 0, &rx, &ry, &child);
            *place = WindowPlace{};
            place->known = true;
            place->x = rx;
            place->y = ry;
            *w = attributes.width;
            *h = attributes.height;
            return true;
        }
        SDL_Delay(10);
    }
#else
    (void)place;
    (void)w;
    (void)h;
#endif
    return false;
}

void x11_restore_place(const WindowPlace &place) {
#ifdef ORCHARDIA_X11
    if (!place.known) return;
    X11Window x;
    if (!x.display) return;
    const Window root = DefaultRootWindow(x.display);
    const long mask = SubstructureRedirectMask | SubstructureNotifyMask;
    const std::vector<unsigned long> frame = x.cardinals("_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (frame.size() == 4) {
        // A window manager frames it: asked as pagers and tools ask, for the
        // frame's corner.
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = x.window;
        e.xclient.message_type = x.atom("_NET_MOVERESIZE_WINDOW");
        e.xclient.format = 32;
        // The bits for width and height are left out, so the zeros in the remaining items do not
        // resize the window.
        e.xclient.data.l[0] = NorthWestGravity | 1 << 8 | 1 << 9 | 2 << 12;  // x and y given, from an application
        // The extents come as left, right, top, bottom. A place of 105, 230 with a left edge of 5
        // and a top of 30 asks for the frame's corner at 100, 200.
        e.xclient.data.l[1] = place.x - static_cast<long>(frame[0]);
        e.xclient.data.l[2] = place.y - static_cast<long>(frame[2]);
        xl().XSendEvent(x.display, root, False, mask, &e);
    } else {
        // Without frame extents there is nothing to subtract, and the window is moved straight to
        // the stored corner.
        xl().XMoveWindow(x.display, x.window, place.x, place.y);
    }
    // Sent after the move, so that the window is maximised from its restored place.
    if (place.maximised_horz || place.maximised_vert) {
        XEvent m = {};
        m.xclient.type = ClientMessage;
        m.xclient.window = x.window;
        m.xclient.message_type = x.atom("_NET_WM_STATE");
        m.xclient.format = 32;
        m.xclient.data.l[0] = 1;  // add
        // One message carries up to two states. With both set, horizontal goes here and vertical
        // in the next item; with only vertical, it goes here and the next item is 0.
        m.xclient.data.l[1] = static_cast<long>(x.atom(place.maximised_horz ? "_NET_WM_STATE_MAXIMIZED_HORZ"
                                                                            : "_NET_WM_STATE_MAXIMIZED_VERT"));
        m.xclient.data.l[2] = place.maximised_horz && place.maximised_vert
                                  ? static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_VERT"))
                                  : 0;
        m.xclient.data.l[3] = 2;  // from an application
        xl().XSendEvent(x.display, root, False, mask, &m);
    }
#else
    (void)place;
#endif
}
