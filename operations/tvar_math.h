#pragma once
// Smoothing, summation, average, difference and the detections of peaks and
// background on profiles.

namespace tvar_math {

// Dialog 140: Fourier or polynomial smoothing of the first or all profiles.
void smooth_fourier();
void smooth_polynomial();

}  // namespace tvar_math
