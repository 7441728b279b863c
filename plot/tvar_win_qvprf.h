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
void graph_qvprf_hideexclreg(float xmin, float ymin, float xmax, float ymax);

// The profile-file reader and the x-space check of the pattern-file
// modules, which sit above this layer: the program installs them at start.
using PrfReader = void (*)(const std::string&, tvar_param_global::typebas&,
                           tvar_param_global::typeadd&, int&, std::string&);
using XspaceCheck = void (*)(tvar_param_global::typebas&, tvar_param_global::typeadd&, int&,
                             std::string&);
inline PrfReader read_prf = nullptr;
inline XspaceCheck xspace_check = nullptr;

// The handler's state, kept for the whole run.
inline std::string QvDirectory;
inline std::vector<std::string> QvFileList;  // at most 50 names
inline int QvFileCount = 0;
inline int QvFileIndex = 0;
inline std::string QvBadFiles;

}  // namespace tvar_win_qvprf
