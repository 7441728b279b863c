// TEMPORARY: stand-ins for string_utilities (getword, findfmt) until that
// module lands.
#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod::detail {

// Only blanks separate words, so a tab stays inside its word. Text after the 30th word is dropped,
// and a blank line gives an empty vector.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> w;
    std::size_t p = 0;
    while (w.size() < 30) {
        p = line.find_first_not_of(' ', p);
        if (p == std::string_view::npos) break;
        std::size_t q = line.find(' ', p);
        if (q == std::string_view::npos) q = line.size();
        w.emplace_back(line.substr(p, q - p));
        p = q;
    }
    return w;
}

// Passes over empty lines and those with '!' or '#' in the first column; the first other line
// alone decides between ok and no_match.
Match match_data_line(Unit& unit, std::string_view code, const Items& items) {
    std::string_view line;
    for (;;) {
        if (!unit.next(line)) return Match::eof;
        const std::string_view t = line.substr(0, last_nonblank(line));
        if (!t.empty() && t[0] != '!' && t[0] != '#') break;
    }
    return list_read(line, items) == Rd::ok ? Match::ok : Match::no_match;
}

bool match_fields(std::string_view line, std::string_view code, const Items& items) {
    std::string w;
    Items rest(items.begin() + 1, items.end());
    *std::get<std::string*>(items[0]) = std::string(line.substr(0, 5));
    // substr throws when its start is past the end, so a line shorter than five characters is cut
    // at its own size.
    return list_read(line.substr(std::min<std::size_t>(5, line.size())), rest) == Rd::ok;
}

std::vector<float> natural_spline(const std::vector<float>& x, const std::vector<float>& y,
                                  const std::vector<float>& at) {
    const int n = static_cast<int>(x.size());
    std::vector<float> out(at.size(), n > 0 ? y[0] : 0.0f);
    if (n < 2) return out;
    // Second derivatives at the knots, from a tridiagonal system solved forwards here and
    // backwards below. Both end values stay 0, which makes the spline natural.
    std::vector<double> y2(n, 0.0), u(n, 0.0);
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / double(x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / double(x[i + 1] - x[i]) - (y[i] - y[i - 1]) / double(x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
    for (std::size_t j = 0; j < at.size(); ++j) {
        // Bisection for the interval around the point; a point outside the knots gets the first or
        // last interval and is extrapolated.
        int lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            const int k = (hi + lo) / 2;
            if (x[k] > at[j]) hi = k;
            else lo = k;
        }
        const double h = x[hi] - x[lo];
        if (h == 0.0) {
            out[j] = y[lo];
            continue;
        }
        const double a = (x[hi] - at[j]) / h, b = (at[j] - x[lo]) / h;
        out[j] = static_cast<float>(a * y[lo] + b * y[hi] +
                                    ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * h * h / 6.0);
    }
    return out;
}

// Number of leading values of ascending x below v, from 0 to n. For x = {1, 2, 3}, v = 2 gives 1
// and v = 2.5 gives 2.
int locate(const std::vector<float>& x, int n, float v) {
    int lo = 0, hi = n + 1;
    while (hi - lo > 1) {
        const int m = (hi + lo) / 2;
        if (v > x[m - 1]) lo = m;
        else hi = m;
    }
    return lo;
}

}  // namespace diffraction_patterns_mod::detail
