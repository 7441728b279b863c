// The pattern record: allocation, purge and the module's error state.
#include "patterns/diffraction_patterns_mod.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/string_utilities.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace diffraction_patterns_mod {

void init_err_diffpatt() {
  err_diffpatt = false;
  err_diffpatt_mess.clear();
  notice_diffpatt_mess.clear();
  detail::forget_finite();
}

namespace detail {

void set_error(std::string_view message) {
  err_diffpatt = true;
  err_diffpatt_mess = cut(message, mess_len);
}

void set_error_naming(std::string message) {
  err_diffpatt = true;
  err_diffpatt_mess = std::move(message);
}

std::string keyword(std::string_view text) {
  std::string k = string_utilities::u_case(text);
  k.resize(last_nonblank(k));
  return k;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> w(30);
  int count = 0;
  string_utilities::getword(line, w, count, 20);
  w.resize(static_cast<std::size_t>(count));
  for (std::string& t : w) t.resize(last_nonblank(t));
  return w;
}

}  // namespace detail

namespace {

template <class T>
void fill_array(std::vector<T>& v, int n, T value) {
  std::vector<T>().swap(v);
  const auto m = static_cast<std::size_t>(n);
  v.reserve(m);
  string_utilities::ask_huge_pages(v.data(), m * sizeof(T));
  v.assign(m, value);
}

// The calculated intensity and the background of a read pattern: zeros that
// no reader overwrites. Written a piece at a time, the whole pages of each
// piece handed back to the system right after it: the array holds zeros as
// before, but a read of millions of points does not keep memory for them
// (a page handed back reads as zeros and takes memory only when written).
void fill_zeros_unheld(std::vector<float>& v, int n) {
  std::vector<float>().swap(v);
  const auto m = static_cast<std::size_t>(n);
#if defined(__linux__)
  constexpr std::size_t piece = (std::size_t{256} << 10) / sizeof(float);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Only arrays beyond the C library's largest threshold for mapping them
  // apart (32 MB): their pages are new and go back to the system when the
  // array is released anyway. Smaller arrays come from memory the program
  // reuses, which stays in place.
  if (m * sizeof(float) > (std::size_t{32} << 20) && page > 0 && (page & (page - 1)) == 0) {
    v.reserve(m);
    const auto base = reinterpret_cast<std::uintptr_t>(v.data());
    std::uintptr_t held_from = (base + page - 1) & ~(page - 1);
    while (v.size() < m) {
      v.resize(v.size() + std::min(piece, m - v.size()));
      const std::uintptr_t upto = (base + v.size() * sizeof(float)) & ~(page - 1);
      if (upto > held_from) {
        madvise(reinterpret_cast<void*>(held_from), upto - held_from, MADV_DONTNEED);
        held_from = upto;
      }
    }
    return;
  }
#endif
  v.assign(m, 0.0f);
}

// The values f(0), f(1), ... as an iterator, so that an array is built
// from them without being zero-filled first. f gives the same value
// however often it is asked.
template <class F>
class generated {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = float;
  using difference_type = std::ptrdiff_t;
  using pointer = const float*;
  using reference = float;
  generated(const F* f, std::ptrdiff_t i) : f_(f), i_(i) {}
  float operator*() const { return (*f_)(i_); }
  float operator[](std::ptrdiff_t k) const { return (*f_)(i_ + k); }
  generated& operator++() {
    ++i_;
    return *this;
  }
  generated operator++(int) {
    generated g = *this;
    ++i_;
    return g;
  }
  generated& operator--() {
    --i_;
    return *this;
  }
  generated operator--(int) {
    generated g = *this;
    --i_;
    return g;
  }
  generated& operator+=(std::ptrdiff_t k) {
    i_ += k;
    return *this;
  }
  generated& operator-=(std::ptrdiff_t k) {
    i_ -= k;
    return *this;
  }
  generated operator+(std::ptrdiff_t k) const { return generated(f_, i_ + k); }
  generated operator-(std::ptrdiff_t k) const { return generated(f_, i_ - k); }
  friend generated operator+(std::ptrdiff_t k, const generated& g) { return g + k; }
  std::ptrdiff_t operator-(const generated& o) const { return i_ - o.i_; }
  bool operator==(const generated& o) const { return i_ == o.i_; }
  auto operator<=>(const generated& o) const { return i_ <=> o.i_; }

 private:
  const F* f_;
  std::ptrdiff_t i_;
};

// v as the n values f(0) .. f(n - 1), each written once.
template <class F>
void fill_generated(std::vector<float>& v, int n, const F& f) {
  std::vector<float>().swap(v);
  const auto m = static_cast<std::ptrdiff_t>(n);
  v.reserve(static_cast<std::size_t>(m));
  string_utilities::ask_huge_pages(v.data(), static_cast<std::size_t>(m) * sizeof(float));
  v.insert(v.end(), generated<F>(&f, 0), generated<F>(&f, m));
}

template <class T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

void allocate_diffraction_pattern(typebas& pat, int n) {
  pat.npts = n;
  allocate_diffraction_pattern(pat);
}

namespace {

// The six arrays of pat.npts points; y taken from ys and x from xs when
// given. Filling an array of millions of points costs mostly the first
// touch of its new pages; for such a size each array is filled on a thread
// of its own, so that the system gives their pages at once.
// Fills of x and sigma that write their values at once, in place of the
// zeros (empty: zeros).
struct WholeFills {
  std::function<void()> x, sigma;
};

void allocate_arrays(typebas& pat, std::vector<float>* ys, std::vector<float>* xs = nullptr,
                     const WholeFills& whole = {}) {
  if (pat.npts <= 0) {
    detail::set_error(" Attempt to allocate Diffraction_Pattern with 0-dimension");
    return;
  }
  const int n = pat.npts;
  if (ys) pat.y = std::move(*ys);
  if (xs) pat.x = std::move(*xs);
  std::vector<std::function<void()>> fills;
  if (!ys) fills.emplace_back([&pat, n] { fill_array(pat.y, n, 0.0f); });
  fills.emplace_back([&pat, n] { fill_zeros_unheld(pat.ycalc, n); });
  fills.emplace_back([&pat, n] { fill_zeros_unheld(pat.bgr, n); });
  if (whole.x)
    fills.push_back(whole.x);
  else if (!xs)
    fills.emplace_back([&pat, n] { fill_array(pat.x, n, 0.0f); });
  if (whole.sigma)
    fills.push_back(whole.sigma);
  else
    fills.emplace_back([&pat, n] { fill_array(pat.sigma, n, 0.0f); });
  fills.emplace_back([&pat, n] { fill_array(pat.istat, n, 1); });
  constexpr int parallel_from = 1 << 20;
  std::vector<std::thread> threads;
  if (n >= parallel_from) {
    try {
      while (fills.size() > 1) {
        threads.emplace_back(std::move(fills.back()));
        fills.pop_back();
      }
    } catch (const std::system_error&) {
      // No thread to be had: the rest are filled here.
    }
  }
  for (auto& f : fills) f();
  for (std::thread& t : threads) t.join();
  pat.plot_y = pat.has_y = true;
  pat.plot_ycalc = pat.has_ycalc = true;
  pat.plot_bgr = pat.has_bgr = true;
  pat.has_x = true;
  pat.plot_sigma = pat.has_sigma = true;
  pat.has_istat = true;
}

}  // namespace

void allocate_diffraction_pattern(typebas& pat) { allocate_arrays(pat, nullptr); }

namespace detail {

bool allocate_taking_y(typebas& pat, std::vector<float>& ys, std::vector<float>* xs) {
  if (ys.empty() || ys.size() > 2147483647u || (xs && xs->size() != ys.size())) {
    pat.npts = 0;
    allocate_arrays(pat, nullptr);
    return false;
  }
  pat.npts = static_cast<int>(ys.size());
  allocate_arrays(pat, &ys, xs);
  ys.clear();
  if (xs) xs->clear();
  return true;
}

namespace {

// allocate_counts with the variance of a point sigma_of(y) of its
// intensity; sigma_finite: whether sigma is finite wherever y is.
template <class SigmaOf>
bool allocate_with_sigma(typebas& pat, std::vector<float>& ys, std::vector<float>* xs,
                         const SigmaOf& sigma_of, bool sigma_finite) {
  if (ys.empty() || ys.size() > 2147483647u || (xs && xs->size() != ys.size()))
    return allocate_taking_y(pat, ys, xs);
  pat.npts = static_cast<int>(ys.size());
  const int n = pat.npts;
  bool x_finite = false, y_finite = false;
  WholeFills whole;
  const float xmin = pat.xmin, step = pat.step;
  if (!xs) {
    // As equal_steps computes them; the steps go one way from xmin, so
    // that all are finite when the first and the last are.
    whole.x = [&pat, n, xmin, step, &x_finite] {
      const auto at = [xmin, step](std::ptrdiff_t i) {
        return xmin + static_cast<float>(static_cast<int>(i)) * step;
      };
      fill_generated(pat.x, n, at);
      x_finite = std::isfinite(pat.x[0]) && std::isfinite(pat.x[n - 1]);
    };
  }
  whole.sigma = [&pat, n, &sigma_of, &y_finite] {
    y_finite = y_range_finite(pat);
    const float* const y = pat.y.data();
    const auto at = [y, &sigma_of](std::ptrdiff_t i) { return sigma_of(y[i]); };
    fill_generated(pat.sigma, n, at);
  };
  allocate_arrays(pat, &ys, xs, whole);
  ys.clear();
  if (xs) xs->clear();
  mark_finite(pat, x_finite, y_finite, y_finite && sigma_finite, true);
  return true;
}

}  // namespace

bool allocate_counts(typebas& pat, std::vector<float>& ys, float per, std::vector<float>* xs) {
  // y over per (per 1: y itself), floored as floor_variances does. With
  // per 1 a variance is finite where y is. Over a short step time a finite
  // y may give a variance beyond the real range: that one is not floored
  // (a negative one would become 1), and the file is refused for it.
  if (per == 1.0f)
    return allocate_with_sigma(
        pat, ys, xs, [](float y) { return y <= 1.0e-5f ? 1.0f : y; }, true);
  return allocate_with_sigma(
      pat, ys, xs,
      [per](float y) {
        const float s = y / per;
        return s <= 1.0e-5f && s >= -std::numeric_limits<float>::max() ? 1.0f : s;
      },
      false);
}

bool allocate_variances_as_y(typebas& pat, std::vector<float>& ys) {
  return allocate_with_sigma(
      pat, ys, nullptr, [](float y) { return y; }, true);
}

}  // namespace detail

void purge_diffraction_pattern(typebas& pat, std::string_view mode) {
  const std::string key = detail::keyword(mode);
  const bool data = key == "DATA", datas = key == "DATAS", rietv = key == "RIETV",
             graph = key == "GRAPH", prf = key == "PRF";
  if (data || datas || graph) {
    release(pat.ycalc);
    pat.plot_ycalc = pat.has_ycalc = false;
    release(pat.bgr);
    pat.plot_bgr = pat.has_bgr = false;
  }
  if (data || prf) {
    release(pat.sigma);
    pat.plot_sigma = pat.has_sigma = false;
  }
  if (data || datas || rietv) {
    release(pat.istat);
    pat.has_istat = false;
  }
}

}  // namespace diffraction_patterns_mod
