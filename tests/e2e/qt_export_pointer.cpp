/*
 * Probes the display for XFixes once at construction, then copies the current cursor's serial and
 * name on each read.
 */
#include "qt_export_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace qt_export_pointer {

struct Reader::Impl {
  Display* x = nullptr;
  bool fixes = false;
};

Reader::Reader() : impl_(std::make_unique<Impl>()) {
  impl_->x = XOpenDisplay(nullptr);
  int event = 0, error = 0;
  // True only with an open display, so read() needs no null check of x.
  impl_->fixes = impl_->x && XFixesQueryExtension(impl_->x, &event, &error);
}

Reader::~Reader() {
  if (impl_->x) XCloseDisplay(impl_->x);
}

bool Reader::ok() const { return impl_->fixes; }

Pointer Reader::read() {
  Pointer p;
  if (!impl_->fixes) return p;
  if (XFixesCursorImage* c = XFixesGetCursorImage(impl_->x)) {
    p.serial = c->cursor_serial;
    if (c->name) p.name = c->name;
    // Frees the name too, so it is copied first.
    XFree(c);
  }
  return p;
}

}  // namespace qt_export_pointer
