#pragma once
// Operations whose own code is not in this build yet answer through these:
// the user is told, and a caller that reads a status sees a failure with
// that text, so nothing is ever skipped silently.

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

}  // namespace tvar_pending
