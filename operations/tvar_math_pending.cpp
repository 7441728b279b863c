// Smoothing operations not in this build yet.

#include "operations/tvar_math.h"
#include "state/tvar_pending.h"

namespace tvar_math {

void smooth_fourier() { tvar_pending::report("Fourier filtering"); }
void smooth_polynomial() { tvar_pending::report("Polynomial filtering"); }

}  // namespace tvar_math
