#pragma once
// Smoothing, summation, average, difference and the detections of peaks and
// background on profiles.

#include <string>
#include <vector>

namespace tvar_math {

// Dialog 141: the sum (mode 0) or the average (mode 1) of the chosen
// profiles, appended as a new profile. Dialog 139: profile A minus profile B,
// appended likewise. The variances of the new profile are combined from
// those of its sources. status 0 done; 1 with the reason, or "Cancelled".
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

// Dialog 140: Fourier or polynomial smoothing of the first or all profiles.
void smooth_fourier();
void smooth_polynomial();

}  // namespace tvar_math
