// File commands not in this build yet.

#include "app/tvar_pending.h"
#include "patterns/tvar_io_files.h"

namespace tvar_io_files {

// Answers these file commands without opening or writing a file: those without a result pass only
// their title to tvar_pending::report, while the two save commands also hand ierr and message to
// tvar_pending::fail.
void open_data_file(const std::string&) { tvar_pending::report("Open pattern file"); }
void open_prf_file(const std::string&) { tvar_pending::report("Open Rietveld/profile file"); }
void open_buf_file(const std::string&) { tvar_pending::report("Open Buffer file"); }
void save_buf_file() { tvar_pending::report("Save Buffer file"); }
void open_rawdata_file(const std::string&) { tvar_pending::report("Open Raw Data file"); }
void menuitemfileopen(const std::string&) { tvar_pending::report("Open a recent file"); }
// The path and the last pointer are unnamed, so neither is read here.
void save_peaks_file(const std::string&, int& ierr, std::string& message, std::string*) {
  tvar_pending::fail("Save peaks", ierr, message);
}
void save_background_file(int& ierr, std::string& message) {
  tvar_pending::fail("Save background", ierr, message);
}

}  // namespace tvar_io_files
