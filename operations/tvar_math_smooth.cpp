// Smoothing of profiles: the five-point polynomial filter (math_gen) and the FFT
// low-pass filter, and the commands of dialog 140 that apply them to the
// first profile (in place or into a new profile) or to every profile.

#include <algorithm>
#include <cmath>
#include <vector>

#include "operations/tvar_math.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_oper_profiles.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_math {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// Stages whose butterfly blocks (2 mmax reals) hold at most this many reals
// run block by block in the cache with tabled twiddle factors.
constexpr int CachedReals = 1 << 14;

// The twiddle factors of those stages of a complex transform of nn values
// (stages mmax = 2, 4, ... reals), each stage by the trigonometric
// recurrence in double precision from 1 + 0i, for the exponent sign +1.
// Those of the sign -1 are their exact conjugates: the recurrence with the
// angle negated gives the same real parts and negated imaginary parts, sine
// being odd.
struct Twiddles {
  std::vector<float> w;
  std::vector<std::size_t> offset;
  explicit Twiddles(int nn) {
    const int n = nn << 1;
    std::size_t used = 0;
    for (int mmax = 2; mmax < n && (mmax << 1) <= CachedReals; mmax <<= 1) {
      offset.push_back(used);
      w.resize(used + static_cast<std::size_t>(mmax));
      const double theta = 6.28318530717959 / mmax;
      const double wtemp = std::sin(0.5 * theta);
      const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
      double wr = 1.0, wi = 0.0;
      for (int m = 0; m < mmax; m += 2) {
        w[used + static_cast<std::size_t>(m)] = static_cast<float>(wr);
        w[used + static_cast<std::size_t>(m) + 1] = static_cast<float>(wi);
        const double w0 = wr;
        wr = w0 * wpr - wi * wpi + wr;
        wi = wi * wpr + w0 * wpi + wi;
      }
      used += static_cast<std::size_t>(mmax);
    }
  }
};

// Butterflies of one stage in the block of 2 mmax reals at p: the first
// `len` reals of each half, with their twiddle factors tw and the sign of
// the factors' imaginary parts.
inline void butterflies(float* p, int mmax, int len, const float* tw, float sign) {
  float* u = p;
  float* v = p + mmax;
  for (int q = 0; q < len; q += 2) {
    const float wr = tw[q], wi = sign * tw[q + 1];
    const float tempr = wr * v[q] - wi * v[q + 1];
    const float tempi = wr * v[q + 1] + wi * v[q];
    v[q] = u[q] - tempr;
    v[q + 1] = u[q + 1] - tempi;
    u[q] += tempr;
    u[q + 1] += tempi;
  }
}

// The bit-reversal permutation of the nn complex values at d (1-based reals),
// pair by pair as the transform's own loop does it.
void bit_reverse_by_pairs(float* d, int nn) {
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
}

int reverse_bits(int v, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1);
  return r;
}

// The same permutation (the same swaps, each pair of values exchanged once)
// in tiles: with the index split into high, middle and low bits, index
// (a, m, c) goes to (rev c, rev m, rev a), so the values of middle part m and
// those of rev m exchange within two tiles that fit in the cache.
void bit_reverse(float* data, int nn) {
  int bits = 0;
  while ((1 << bits) < nn) ++bits;
  constexpr int h = 5;  // 32 x 32 complex values per tile
  if (bits < 2 * h + 1) return bit_reverse_by_pairs(data - 1, nn);
  const int b = bits - 2 * h, side = 1 << h;
  int rev_h[side];
  for (int c = 0; c < side; ++c) rev_h[c] = reverse_bits(c, h);
  auto* z = reinterpret_cast<std::pair<float, float>*>(data);
  for (int m = 0; m < (1 << b); ++m) {
    const int mr = reverse_bits(m, b);
    if (mr < m) continue;
    for (int a = 0; a < side; ++a)
      for (int c = 0; c < side; ++c) {
        const int i = (a << (b + h)) | (m << h) | c;
        const int r = (rev_h[c] << (b + h)) | (mr << h) | rev_h[a];
        // Tiles m < rev m exchange every pair; a tile of its own reversal
        // exchanges each pair once.
        if (mr > m || r > i) std::swap(z[i], z[r]);
      }
  }
}

// The complex transform. Each stage combines blocks of 2 mmax reals that the
// stage before left complete, so the stages whose blocks fit in the cache
// run block by block (all of them over one block, then the next block).
// The larger stages, with few blocks, run in the transform's own order:
// twiddle factor by twiddle factor by the recurrence, over every block.
// Every butterfly is the same as in a stage-by-stage sweep.
void fourier_with(std::span<float> data, int nn, int isign, const Twiddles& tw) {
  bit_reverse(data.data(), nn);
  const int n = nn << 1;
  if (n < 4) return;
  const float sign = isign >= 0 ? 1.0f : -1.0f;
  float* p = data.data();
  const int cached = std::min(n, CachedReals);
  int mmax = 2;
  while (mmax < n && (mmax << 1) <= cached) mmax <<= 1;
  for (int blk = 0; blk < n; blk += cached) {
    std::size_t s = 0;
    for (int mm = 2; mm < mmax; mm <<= 1, ++s) {
      const float* t = tw.w.data() + tw.offset[s];
      for (int k = blk; k < blk + cached; k += mm << 1) butterflies(p + k, mm, mm, t, sign);
    }
  }
  // The larger stages: a run of twiddle factors by the recurrence, then the
  // butterflies of that run in every block, then the next run.
  constexpr int Run = 1024;  // reals: 512 twiddle factors
  float run[Run];
  for (; mmax < n; mmax <<= 1) {
    const double theta = 6.28318530717959 / (isign * mmax);
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (int q0 = 0; q0 < mmax; q0 += Run) {
      const int len = std::min(Run, mmax - q0);
      for (int q = 0; q < len; q += 2) {
        run[q] = static_cast<float>(wr);
        run[q + 1] = static_cast<float>(wi);
        const double w0 = wr;
        wr = w0 * wpr - wi * wpi + wr;
        wi = wi * wpr + w0 * wpi + wi;
      }
      for (int k = 0; k < n; k += mmax << 1) butterflies(p + k + q0, mmax, len, run, 1.0f);
    }
  }
}

void realft_with(std::span<float> data, int n, int isign, const Twiddles& tw) {
  float* d = data.data() - 1;
  double theta = 3.141592653589793 / static_cast<double>(n >> 1);
  const float c1 = 0.5f;
  float c2;
  if (isign == 1) {
    c2 = -0.5f;
    fourier_with(data, n >> 1, 1, tw);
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
    fourier_with(data, n >> 1, -1, tw);
  }
}

}  // namespace

void fourier(std::span<float> data, int nn, int isign) {
  fourier_with(data, nn, isign, Twiddles(nn));
}

void realft(std::span<float> data, int n, int isign) {
  realft_with(data, n, isign, Twiddles(n >> 1));
}

void smooft(std::span<float> y, int n, float pts) {
  n = std::min<int>(n, static_cast<int>(y.size()));
  if (n < 1) return;
  int m = 2;
  const int nmin = static_cast<int>(2.0f * pts + 2.0f * static_cast<float>(n));
  while (m < nmin) m *= 2;
  const int L = m / 2;
  // Only the first L of the m reals of the padded buffer are transformed and
  // read back; the weights of the frequencies j >= L/2 fall on the rest, so
  // it is left out.
  std::vector<float> buf(static_cast<std::size_t>(L), 0.0f);
  std::copy(y.begin(), y.begin() + std::min(n, L), buf.begin());
  float* b = buf.data() - 1;
  const Twiddles tw(L >> 1);
  realft_with(buf, L, 1, tw);
  const float cnst = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  const float rl = static_cast<float>(L);
  b[1] /= rl;
  float fac = 1.0f;
  for (int j = 1; j <= L / 2 - 1; ++j) {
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
  realft_with(buf, L, -1, tw);
  for (int j = 2; j <= std::min(n - 1, L); ++j) y[static_cast<std::size_t>(j - 1)] = 2.0f * b[j];
}

namespace {

enum class Filter { Polynomial, Fourier };

bool accepted(Filter f, const std::string& kind) {
  const std::string k = string_utilities::rtrim(kind);
  if (f == Filter::Polynomial) return k != "PRF" && k != "MONO";
  return k == "DATA" || k == "SMOO";
}

void smooth_profile(Filter f, int slot, int window) {
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  if (f == Filter::Polynomial)
    smooth_convolution(b.y.data(), std::min<int>(b.npts, static_cast<int>(b.y.size())));
  else
    smooft(b.y, b.npts, static_cast<float>(window));
}

// Appends a deep copy of profile 1 as a "SMOO" profile and smooths it.
void new_smoothed_profile(Filter f, int window) {
  if (g::nperfiles >= g::MaxProfiles) {
    io_messages::error_message("The maximum number of profiles has been attained!");
    return;
  }
  const int slot = g::nperfiles + 1;
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(slot)];
  tvar_oper_profiles::copy_typebas(g::ProfileBas[1], b);
  tvar_oper_profiles::copy_typeadd(g::ProfileAdd[1], a);
  g::nperfiles = slot;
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
  b.title = text_model::cut(prefix + a.FileName, 80);
  a.FileName = "<smoothing>";
}

void apply(Filter f) {
  int window = 5;
  ui::wdialoggetinteger(dlg::smoothing::Points, window);
  if (window < 1 || window > 20) {
    io_messages::error_message("Incorrect value of parameter");
    return;
  }
  int which = 0, create = 0;
  ui::wdialoggetradiobutton(dlg::smoothing::FirstProfile, which);
  ui::wdialoggetcheckbox(dlg::smoothing::CreateNew, create);
  if (which == 1) {
    if (g::nperfiles < 1 || !accepted(f, g::ProfileAdd[1].ProfKind)) {
      io_messages::error_message("Operation not permitted over this profile type");
      return;
    }
    if (create != 0)
      new_smoothed_profile(f, window);
    else
      smooth_profile(f, 1, window);
  } else if (which == 2) {
    const int n = g::nperfiles;
    for (int k = 1; k <= n; ++k) {
      if (accepted(f, g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind)) {
        smooth_profile(f, k, window);
        continue;
      }
      io_messages::error_message(
          "Profile " +
          string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].FileName) + "\r" +
          (f == Filter::Polynomial ? "is of PRF type. It will be ignored"
                                   : "is not of DATA type. It will be ignored"));
    }
  }
}

void smoothing_dialog(Filter f) {
  ui::wdialogload(dlg::smoothing::Id);
  ui::wdialogputstring(dlg::smoothing::PointsLabel, f == Filter::Polynomial
                                                        ? "Select order polynomial"
                                                        : "No. points for Fourier window");
  const int radios = string_utilities::rtrim(g::PlotMode) == "single" ? 0 : 1;
  ui::wdialogfieldstate(dlg::smoothing::FirstProfile, radios);
  ui::wdialogfieldstate(dlg::smoothing::AllProfiles, radios);
  if (f == Filter::Polynomial) ui::wdialogfieldstate(dlg::smoothing::Points, 0);
  ui::wdialogshow(-1, -1, 0, ui::SemiModeless);
  ui::wmessageenable(ui::FieldChanged, 1);
  for (;;) {
    ui::wmessage(g::MsgType, g::Msg);
    if (g::MsgType == ui::PushButtonMsg && g::Msg.win == dlg::smoothing::Id) {
      if (g::Msg.value1 == dlg::smoothing::Ok) {
        ui::wdialogselect(dlg::smoothing::Id);
        apply(f);
        break;
      }
      if (g::Msg.value1 == dlg::smoothing::Cancel) break;
    } else if (g::MsgType == ui::Expose) {
      ui::igrselect(1, 0);
      ui::wbitmapput(g::PlotBitmap, 0, 0);
    } else if (g::MsgType == ui::FieldChanged && g::Msg.win == dlg::smoothing::Id) {
      ui::wdialogselect(dlg::smoothing::Id);
      if (g::Msg.value1 == dlg::smoothing::FirstProfile &&
          g::Msg.value2 == dlg::smoothing::FirstProfile)
        ui::wdialogfieldstate(dlg::smoothing::CreateNew, 1);
      if (g::Msg.value1 == dlg::smoothing::AllProfiles &&
          g::Msg.value2 == dlg::smoothing::AllProfiles)
        ui::wdialogfieldstate(dlg::smoothing::CreateNew, 0);
    }
  }
  ui::wmessageenable(ui::FieldChanged, 0);
  ui::wdialogselect(dlg::smoothing::Id);
  ui::wdialogunload();
}

}  // namespace

void smooth_polynomial() { smoothing_dialog(Filter::Polynomial); }
void smooth_fourier() { smoothing_dialog(Filter::Fourier); }

}  // namespace tvar_math
