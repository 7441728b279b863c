#pragma once
// The pointer the X server shows, read through XFixes on a connection of
// its own (kept apart from the Qt headers, whose names X's macros clash with).

#include <memory>
#include <string>

namespace qt_export_pointer {

// Its serial, which differs between cursors, and its name where it has one.
struct Pointer {
  unsigned long serial = 0;
  std::string name;
  bool operator==(const Pointer& o) const { return serial == o.serial; }
};

// A connection to the display of DISPLAY; read() the pointer shown now.
class Reader {
 public:
  Reader();
  ~Reader();
  // False when there is no display or it lacks XFixes.
  bool ok() const;
  Pointer read();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qt_export_pointer
