// Helpers shared by the sources of diffraction_patterns_mod; not part of its
// public interface.
#pragma once

#include <string>
#include <string_view>

namespace diffraction_patterns_mod::detail {

// Sets the error state with message, cut to the message length.
void set_error(std::string_view message);

// A keyword or mode as compared: upper case, trailing blanks removed.
std::string keyword(std::string_view text);

}  // namespace diffraction_patterns_mod::detail
