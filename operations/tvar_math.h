#pragma once
// Smoothing, summation, average, difference and the detections of peaks and
// background on profiles.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "state/tvar_param_global.h"
#include "utilities/math_gen.h"

namespace tvar_math {

// Dialog 141: the sum (mode 0) or the average (mode 1) of the chosen
// profiles, appended as a new profile. Dialog 139: profile A minus profile B,
// appended likewise. The variances of the new profile are combined from
// those of its sources, and so is the monitor of a sum (their total) or an
// average (their mean). status 0 done; 1 with the reason, or "Cancelled".
void summation_average_profiles(int mode, int& status, std::string& message);
void difference_profiles(int& status, std::string& message);
// The arithmetic of the sum (mode 0) or average (1) of the profiles in
// `chosen` (ascending slots), without the dialog: appended as a new profile.
void summation_average_slots(int mode, const std::vector<int>& chosen, int& status,
                             std::string& message);

// Appends an empty slot to the profile table (nperfiles grows, the slot is
// flushed and shown) and returns its number; 0 with status 1 and the message
// when the table is full.
int append_profile_slot(int& status, std::string& message);

// Point loops of the profile arithmetic, each one pass over n values:
// d(i) += s(i); v(i) *= f; and v(i) *= f with the minimum and maximum of
// the new values (scanned from the largest single-precision value, NaN
// skipped).
void add_points(float* d, const float* s, std::size_t n);
void scale_points(float* v, float f, std::size_t n);
void scale_points_limits(float* v, float f, std::size_t n, float& lo, float& hi);

// Dialog 140: Fourier or polynomial smoothing of the first or all profiles.
void smooth_fourier();
void smooth_polynomial();

// The five-point quadratic smoothing filter (-3, 12, 17, 12, -3)/35: held
// in math_gen, where the 3-D model's mesh reaches it too.
using math_gen::smooth_convolution;

// Low-pass FFT smoothing of the first n values of y with a window of pts
// points; y(1) and y(n) are kept.
void smooft(std::span<float> y, int n, float pts);
// Real FFT of n values (a power of two), packed with data(1) the zero term
// and data(2) the highest frequency; isign +1 forward, -1 inverse (which
// returns n/2 times the input).
void realft(std::span<float> data, int n, int isign);
// In-place complex FFT of nn complex values (2 nn reals) with the exponent's
// sign isign, not normalised.
void fourier(std::span<float> data, int nn, int isign);

// "Auto detection" of the peak list (dialog 148) and of the background
// points (dialog 149) on profile 1 over the current view. status 0 when the
// list was replaced; 1 with "Cancelled" or the reason.
void peak_autodetect2(int& status, std::string& message);
void background_autodetect(int& status, std::string& message);
// The simpler detector on a smoothed derivative: appends to the peak list.
void peak_autodetect(const tvar_param_global::typebas& pat, float xmin, float xmax, int& status,
                     std::string& message);

}  // namespace tvar_math
