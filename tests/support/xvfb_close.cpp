// Asks a window to close the way a window manager does: the client message
// WM_PROTOCOLS / WM_DELETE_WINDOW. The X library is opened at run time so
// that the tests do not link it; its headers give only the types.
#include <dlfcn.h>

#include <X11/Xlib.h>

#include "tests/support/xvfb.h"

namespace kvtest {

bool xvfb_send_close(const char* display_name, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern || !send || !sync || !close_display) return false;
  Display* d = open_display(display_name);
  if (!d) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  const Status sent = send(d, window, False, NoEventMask, &ev);
  sync(d, False);
  close_display(d);
  return sent != 0;
}
}  // namespace kvtest
