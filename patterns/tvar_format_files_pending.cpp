// The profile-file reader is not in this build yet.

#include "app/tvar_pending.h"
#include "patterns/tvar_format_files.h"

namespace tvar_format_files {

void read_format_prf(const std::string&, typebas&, typeadd&, int& ierr, std::string& message) {
  tvar_pending::fail("Read PRF file", ierr, message);
}

}  // namespace tvar_format_files
