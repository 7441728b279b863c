#pragma once
// The quick-view window that previews the profile files of a directory.

#include <string>
#include <vector>

#include "state/tvar_param_global.h"

namespace tvar_win_qvprf {

// Opens the quick-view window (its handle goes into QvWindow).
void quickview_prf();
// Handles the one message in MsgType and Msg of the quick-view window.
void ihand_winqvprf();

// The pictures of the window: the empty window with its prompt, the
// preview of the scratch slot over the window xmin..xmax, ymin..ymax (data
// units), and the masks over its excluded regions.
void graph_qvprf_initwin();
void graph_qvprf(float xmin, float xmax, float ymin, float ymax);
// The window's background alone: the file at the arrows did not read.
void graph_qvprf_empty();
void graph_qvprf_hideexclreg(float xmin, float ymin, float xmax, float ymax);

// The profile-file reader and the x-space check of the pattern-file
// modules, which sit above this layer: the program installs them at start.
using PrfReader = void (*)(const std::string&, tvar_param_global::typebas&,
                           tvar_param_global::typeadd&, int&, std::string&);
using XspaceCheck = void (*)(tvar_param_global::typebas&, tvar_param_global::typeadd&, int&,
                             std::string&);
void install_readers(PrfReader read, XspaceCheck check);
// The installed reader (none before the program installs it).
PrfReader prf_reader();

// The profile files of the last folder search, kept for the whole run: the
// folder, the readable files (at most 50), the file shown (1-based; 0 when
// none) and the names of the files that did not read.
struct FileSearch {
  std::string directory;
  std::vector<std::string> files;
  int count = 0;
  int index = 0;
  std::string bad_files;
};
const FileSearch& file_search();
// Puts a search's result as a search leaves it (the window shows nothing
// new until it is told to).
void set_file_search(FileSearch search);

}  // namespace tvar_win_qvprf
