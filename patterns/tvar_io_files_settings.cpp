// The settings file.

#include "app/tvar_param_global.h"
#include "patterns/tvar_io_files.h"

namespace tvar_io_files {

void open_pref_file(const std::string& path, int& ierr, std::string& message) {
  // Reading the settings file comes with the preferences dialog; until then
  // a settings file that exists is reported as unreadable, so the defaults
  // stay in force and the user is told.
  ierr = 1;
  message = "Unable to read setting file";
}

}  // namespace tvar_io_files
