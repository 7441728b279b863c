#pragma once
// Operations whose own code is not in this build yet answer through these:
// the user is told, and a caller that reads a status sees a failure with
// that text, so nothing is ever skipped silently.

#include <set>
#include <string>

#include "state/io_messages.h"

namespace tvar_pending {

inline std::string text(const std::string& what) {
  return "\"" + what + "\" is not available in this build yet.";
}

// For operations that show their own boxes.
inline void report(const std::string& what) { io_messages::error_message(text(what)); }

// For operations that return a status and a message.
inline void fail(const std::string& what, int& status, std::string& message) {
  status = 1;
  message = text(what);
}

// The operations not in this build, as their placeholders mark them. A
// command checks this before it changes anything on their behalf, so that
// its answer leaves the program as it was.
inline std::set<std::string>& unbuilt() {
  static std::set<std::string> names;
  return names;
}
inline bool mark(const std::string& what) { return unbuilt().insert(what).second; }
inline bool is_unbuilt(const std::string& what) { return unbuilt().count(what) > 0; }

}  // namespace tvar_pending
