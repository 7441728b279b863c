// Smoothing of profiles: the five-point polynomial filter and the FFT
// low-pass filter, and the commands of dialog 140 that apply them to the
// first profile (in place or into a new profile) or to every profile.

#include <algorithm>
#include <cmath>
#include <vector>

#include "operations/tvar_math.h"
#include "state/io_messages.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"

namespace tvar_math {

using namespace tvar_param_global;

void smooth_convolution(float* y, int n, std::ptrdiff_t stride) {
  if (y == nullptr || n <= 4) return;
  // Every output uses the unsmoothed inputs. The values are read block by
  // block into a small buffer ahead of the writes; the two inputs before a
  // block, already overwritten in y, are carried over from the buffer of the
  // block before. The same sums in the same order as a whole copy.
  constexpr int Block = 4096;
  float in[Block + 4];
  const float r35 = 1.0f / 35.0f;
  in[0] = y[0];
  in[1] = y[stride];
  for (int start = 2; start < n - 2; start += Block) {
    const int count = std::min(Block, n - 2 - start);
    // in[0], in[1] hold inputs start-2, start-1; read start .. start+count+1.
    for (int k = 0; k < count + 2; ++k) in[2 + k] = y[(start + k) * stride];
    float* out = y + start * stride;
    if (stride == 1) {
      for (int k = 0; k < count; ++k)
        out[k] = (-3.0f * in[k] + 12.0f * in[k + 1] + 17.0f * in[k + 2] + 12.0f * in[k + 3] -
                  3.0f * in[k + 4]) *
                 r35;
    } else {
      for (int k = 0; k < count; ++k)
        out[k * stride] = (-3.0f * in[k] + 12.0f * in[k + 1] + 17.0f * in[k + 2] +
                           12.0f * in[k + 3] - 3.0f * in[k + 4]) *
                          r35;
    }
    in[0] = in[count];
    in[1] = in[count + 1];
  }
}

void fourier(std::span<float> data, int nn, int isign) {
  // 1-based view of the 2 nn reals.
  float* d = data.data() - 1;
  const int n = nn << 1;
  int j = 1;
  for (int i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(d[j], d[i]);
      std::swap(d[j + 1], d[i + 1]);
    }
    int m = nn;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  int mmax = 2;
  while (n > mmax) {
    const int istep = mmax << 1;
    const double theta = 6.28318530717959 / (isign * mmax);
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (int m = 1; m < mmax; m += 2) {
      for (int i = m; i <= n; i += istep) {
        const int k = i + mmax;
        const float tempr = static_cast<float>(wr) * d[k] - static_cast<float>(wi) * d[k + 1];
        const float tempi = static_cast<float>(wr) * d[k + 1] + static_cast<float>(wi) * d[k];
        d[k] = d[i] - tempr;
        d[k + 1] = d[i + 1] - tempi;
        d[i] += tempr;
        d[i + 1] += tempi;
      }
      const double w0 = wr;
      wr = w0 * wpr - wi * wpi + wr;
      wi = wi * wpr + w0 * wpi + wi;
    }
    mmax = istep;
  }
}

void realft(std::span<float> data, int n, int isign) {
  float* d = data.data() - 1;
  double theta = 3.141592653589793 / static_cast<double>(n >> 1);
  const float c1 = 0.5f;
  float c2;
  if (isign == 1) {
    c2 = -0.5f;
    fourier(data, n >> 1, 1);
  } else {
    c2 = 0.5f;
    theta = -theta;
  }
  const double wtemp = std::sin(0.5 * theta);
  const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  const int np3 = n + 3;
  for (int i = 2; i <= (n >> 2); ++i) {
    const int i1 = i + i - 1, i2 = 1 + i1, i3 = np3 - i2, i4 = 1 + i3;
    const float h1r = c1 * (d[i1] + d[i3]), h1i = c1 * (d[i2] - d[i4]);
    const float h2r = -c2 * (d[i2] + d[i4]), h2i = c2 * (d[i1] - d[i3]);
    const float fr = static_cast<float>(wr), fi = static_cast<float>(wi);
    d[i1] = h1r + fr * h2r - fi * h2i;
    d[i2] = h1i + fr * h2i + fi * h2r;
    d[i3] = h1r - fr * h2r + fi * h2i;
    d[i4] = -h1i + fr * h2i + fi * h2r;
    const double w0 = wr;
    wr = w0 * wpr - wi * wpi + wr;
    wi = wi * wpr + w0 * wpi + wi;
  }
  const float h1r = d[1];
  if (isign == 1) {
    d[1] = h1r + d[2];
    d[2] = h1r - d[2];
  } else {
    d[1] = c1 * (h1r + d[2]);
    d[2] = c1 * (h1r - d[2]);
    fourier(data, n >> 1, -1);
  }
}

void smooft(std::span<float> y, int n, float pts) {
  n = std::min<int>(n, static_cast<int>(y.size()));
  if (n < 1) return;
  int m = 2;
  const int nmin = static_cast<int>(2.0f * pts + 2.0f * static_cast<float>(n));
  while (m < nmin) m *= 2;
  const int L = m / 2;
  std::vector<float> buf(static_cast<std::size_t>(m), 0.0f);
  std::copy(y.begin(), y.begin() + n, buf.begin());
  float* b = buf.data() - 1;
  realft(buf, L, 1);
  const float cnst = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  const float rl = static_cast<float>(L);
  b[1] /= rl;
  float fac = 1.0f;
  for (int j = 1; j <= L - 1; ++j) {
    const int k = 2 * j + 1;
    if (std::fabs(fac) > 1.0e-8f) {
      fac = std::max(0.0f, (1.0f - cnst * static_cast<float>(j) * static_cast<float>(j)) / rl);
      b[k] *= fac;
      b[k + 1] *= fac;
    } else {
      b[k] = 0.0f;
      b[k + 1] = 0.0f;
    }
  }
  b[2] *= std::max(0.0f, (1.0f - 0.25f * pts * pts) / rl);
  realft(buf, L, -1);
  for (int j = 2; j <= n - 1; ++j) y[static_cast<std::size_t>(j - 1)] = 2.0f * b[j];
}

namespace {

std::string trimmed(const std::string& s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

enum class Filter { Polynomial, Fourier };

bool accepted(Filter f, const std::string& kind) {
  const std::string k = trimmed(kind);
  if (f == Filter::Polynomial) return k != "PRF" && k != "MONO";
  return k == "DATA" || k == "SMOO";
}

void smooth_profile(Filter f, int slot, int window) {
  typebas& b = ProfileBas[static_cast<std::size_t>(slot)];
  if (f == Filter::Polynomial)
    smooth_convolution(b.y.data(), std::min<int>(b.npts, static_cast<int>(b.y.size())));
  else
    smooft(b.y, b.npts, static_cast<float>(window));
}

// Appends a deep copy of profile 1 as a "SMOO" profile and smooths it.
void new_smoothed_profile(Filter f, int window) {
  if (nperfiles >= MaxProfiles) {
    io_messages::error_message("The maximum number of profiles has been attained!");
    return;
  }
  const int slot = nperfiles + 1;
  typebas& b = ProfileBas[static_cast<std::size_t>(slot)];
  typeadd& a = ProfileAdd[static_cast<std::size_t>(slot)];
  tvar_oper_profiles::copy_typebas(ProfileBas[1], b);
  tvar_oper_profiles::copy_typeadd(ProfileAdd[1], a);
  nperfiles = slot;
  smooth_profile(f, slot, window);
  // The smoothed values have their own limits.
  const int n = std::min<int>(b.npts, static_cast<int>(b.y.size()));
  if (n > 0) {
    auto [lo, hi] = std::minmax_element(b.y.begin(), b.y.begin() + n);
    b.ymin = *lo;
    b.ymax = *hi;
  }
  a.ProfKind = "SMOO";
  const std::string prefix =
      f == Filter::Fourier ? "Smoothing Fourier of " : "Smoothing polynomial of ";
  b.title = fit(prefix + (f == Filter::Fourier ? fit(a.FileName, 59) : a.FileName), 80);
  a.FileName = "<smoothing>";
}

void apply(Filter f) {
  int window = 5;
  ui::wdialoggetinteger(1282, window);
  if (window < 1 || window > 20) {
    io_messages::error_message("Incorrect value of parameter");
    return;
  }
  int which = 0, create = 0;
  ui::wdialoggetradiobutton(1020, which);
  ui::wdialoggetcheckbox(1330, create);
  if (which == 1) {
    if (nperfiles < 1 || !accepted(f, ProfileAdd[1].ProfKind)) {
      io_messages::error_message("Operation not permitted over this profile type");
      return;
    }
    if (create != 0)
      new_smoothed_profile(f, window);
    else
      smooth_profile(f, 1, window);
  } else if (which == 2) {
    const int n = nperfiles;
    for (int k = 1; k <= n; ++k) {
      if (accepted(f, ProfileAdd[static_cast<std::size_t>(k)].ProfKind)) {
        smooth_profile(f, k, window);
        continue;
      }
      io_messages::error_message(
          "Profile " + trimmed(ProfileAdd[static_cast<std::size_t>(k)].FileName) + "\r" +
          (f == Filter::Polynomial ? "is of PRF type. It will be ignored"
                                   : "is not of DATA type. It will be ignored"));
    }
  }
}

void smoothing_dialog(Filter f) {
  ui::wdialogload(140);
  ui::wdialogputstring(
      1329, f == Filter::Polynomial ? "Select order polynomial" : "No. points for Fourier window");
  const int radios = trimmed(PlotMode) == "single" ? 0 : 1;
  ui::wdialogfieldstate(1020, radios);
  ui::wdialogfieldstate(1021, radios);
  if (f == Filter::Polynomial) ui::wdialogfieldstate(1282, 0);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui::wmessageenable(ui::FieldChanged, 1);
  for (;;) {
    ui::wmessage(MsgType, Msg);
    if (MsgType == ui::PushButtonMsg && Msg.win == 140) {
      if (Msg.value1 == 1) {
        ui::wdialogselect(140);
        apply(f);
        break;
      }
      if (Msg.value1 == 2) break;
    } else if (MsgType == ui::Expose) {
      ui::igrselect(1, 0);
      ui::wbitmapput(PlotBitmap, 0, 0);
    } else if (MsgType == ui::FieldChanged && Msg.win == 140) {
      ui::wdialogselect(140);
      if (Msg.value1 == 1020 && Msg.value2 == 1020) ui::wdialogfieldstate(1330, 1);
      if (Msg.value1 == 1021 && Msg.value2 == 1021) ui::wdialogfieldstate(1330, 0);
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::wdialogselect(140);
  ui::wdialogunload();
}

}  // namespace

void smooth_polynomial() { smoothing_dialog(Filter::Polynomial); }
void smooth_fourier() { smoothing_dialog(Filter::Fourier); }

}  // namespace tvar_math
