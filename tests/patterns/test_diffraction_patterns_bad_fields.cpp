// One table over the readers: every numeric field each reader reads (the
// header's and the data's, the data at their first, middle and last point)
// given each bad value (NaN, a number beyond the real range, a text that is
// no number, 0 and -1). Each is refused with the message that names the
// field, or with the format's own message where the format refuses it, or
// read as the format reads it: never a value the file does not hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "patterns/pattern_files.h"

using namespace pattern_files;

namespace {

// What a data file says where its data end at a point (1-based) of a file
// (path): at the first point the refusal, after it the notice beside the
// pattern of the points before it.
using Said = std::function<std::string(const std::string& path, int point)>;

// What a reader makes of one bad value.
struct Outcome {
  enum Kind { nonfinite, refused, read, ends } kind = read;
  std::string mess;             // refused (ends: at the first point): the message
  bool names_file = false;      // the message is followed by the file's name
  float value = 0.0f;           // read: the field's value in the record
  float sigma = std::nanf("");  // read: the variance at the point, when given
  Said said;                    // ends: what is said, when given (in place of mess)
};

// Refused, the message naming the value that is not finite and the file.
const Outcome N{Outcome::nonfinite, ""};
// Refused with the format's message, or one that names the file.
Outcome R(const std::string& mess) { return {Outcome::refused, mess}; }
Outcome RN(const std::string& mess) { return {Outcome::refused, mess, true}; }
// Read; the field's value and the point's variance.
Outcome V(float value, float sigma = std::nanf("")) {
  return {Outcome::read, "", false, value, sigma};
}
// The data end before the point: read with the points before it, refused
// with mess when there are none.
Outcome E(const std::string& mess) { return {Outcome::ends, mess}; }
Outcome E(Said said) {
  Outcome o{Outcome::ends, ""};
  o.said = std::move(said);
  return o;
}
// The words of a reader whose data end at a line that cannot be read
// before the points its header announced (key): the format's name, the
// line of the first point.
Said short_data(const char* format, int first_line, int announced, const char* key) {
  return [=](const std::string& path, int point) {
    const int read = point - 1;
    return " The data of the " + std::string(format) + " file " + path + " end at line " +
           std::to_string(first_line + point - 1) +
           ", which cannot be read: " + std::to_string(read) + (read == 1 ? " point" : " points") +
           " read of the " + std::to_string(announced) + " that " + key + " announced.";
  };
}

// The record's value a field gives at a point (1-based; 0 for a header
// field).
using Got = std::function<float(const dp::typebas&, int)>;
const Got x_at = [](const dp::typebas& p, int i) { return p.x[i - 1]; };
const Got y_at = [](const dp::typebas& p, int i) { return p.y[i - 1]; };
const Got sigma_at = [](const dp::typebas& p, int i) { return p.sigma[i - 1]; };
const Got xmin = [](const dp::typebas& p, int) { return p.xmin; };
const Got xmax = [](const dp::typebas& p, int) { return p.xmax; };
const Got step = [](const dp::typebas& p, int) { return p.step; };
const Got monitor = [](const dp::typebas& p, int) { return p.monitor; };
const Got sample_temp = [](const dp::typebas& p, int) { return p.sample_temp; };
const Got setpoint_temp = [](const dp::typebas& p, int) { return p.setpoint_temp; };
const Got lambda1 = [](const dp::typebas& p, int) { return p.xconv[0]; };
// The variance of point 1 over its intensity: a monitor ratio.
const Got ratio = [](const dp::typebas& p, int) { return p.sigma[0] / p.y[0]; };
// The variance of a point over its intensity: a counter number's share.
const Got over_y = [](const dp::typebas& p, int i) { return p.sigma[i - 1] / p.y[i - 1]; };

struct Field {
  const char* name;  // the field as a refusal names it
  int points;        // a data field of so many places; 0 for a header field
  bool integer;      // an integer: no NaN nor a number beyond the range
  Outcome nan, huge, unreadable, zero, negative;
  Got got;
  int first = 1;  // the first place tried (a data field)
  int per = 1;    // the points of a place (the point named is its first)
};

// The text of a reader's file with the value of field `bad` at `point`
// replaced by `text` (bad null: the usual file).
using FileText = std::function<std::string(const char* bad, int point, const std::string& text)>;

struct Reader {
  const char* keyword;  // "ISIS": the multi-bank reader
  const char* file;
  FileText text;
  std::vector<Field> fields;
};

// The value of `field` at `point` in the file: the bad text there, else
// the usual one.
struct Values {
  const char* bad;
  int point;
  const std::string& text;
  std::string operator()(const char* field, int at, const std::string& usual) const {
    return bad && std::string(bad) == field && point == at ? text : usual;
  }
  std::string operator()(const char* field, const std::string& usual) const {
    return (*this)(field, 0, usual);
  }
};

std::string right(const std::string& t, int width) {
  return t.size() >= static_cast<std::size_t>(width) ? t : std::string(width - t.size(), ' ') + t;
}
std::string count(int i) { return std::to_string(100 + 7 * i); }
std::string real(double v, const char* fmt = "%.2f") {
  char b[32];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

// n values of one field in fixed columns of `width`, `per` a line.
std::string fixed_lines(const Values& v, const char* field, int n, int per, int width,
                        const std::function<std::string(int)>& usual) {
  std::string t;
  for (int i = 1; i <= n; ++i) {
    t += right(v(field, i, usual(i)), width);
    if (i % per == 0 || i == n) t += "\n";
  }
  return t;
}
// The same as blank-separated words.
std::string word_lines(const Values& v, const char* field, int n, int per,
                       const std::function<std::string(int)>& usual) {
  std::string t;
  for (int i = 1; i <= n; ++i) {
    t += v(field, i, usual(i));
    t += i % per == 0 || i == n ? "\n" : " ";
  }
  return t;
}

// n points as counter numbers (I2) beside intensities (I6), ten a line.
std::string counted_lines(const Values& v, int n, const char* usual_counter) {
  std::string t;
  for (int i = 1; i <= n; ++i) {
    t += right(v("counter", i, usual_counter), 2) + right(v("intensity", i, count(i)), 6);
    if (i % 10 == 0) t += "\n";
  }
  return t;
}

// The file read by the reader of the keyword ("ISIS": the multi-bank reader,
// one bank of room for 20 points).
Read read_any(const std::string& keyword, const std::string& path) {
  if (keyword != "ISIS") return read_path(keyword, path);
  std::vector<dp::typebas> banks(1);
  banks[0].npts = 20;
  dp::read_pattern_mult(path, banks, 1, "ISIS");
  Read r;
  r.pat = banks[0];
  r.err = dp::err_diffpatt;
  r.mess = dp::err_diffpatt_mess;
  return r;
}

const char* const instr = " Error in Intensity file, check your instr parameter!";
const char* const instr2 = " Error in  Intensity file, check your instr parameter!";
const char* const poits = " Error in Intensity file, Number of poits negative or zero!";

std::vector<Reader> readers() {
  const Outcome instr_refused = R(instr), instr2_refused = R(instr2), count_refused = R(poits);
  std::vector<Reader> r;

  // Free format: 12 intensities from 10 by 0.1.
  const Outcome too_few = R(" Error in Intensity file, check your instr parameter");
  r.push_back({"FreeFormat",
               "f.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 return "t\n" + v("xmin", "10") + " " + v("step", "0.1") + " " + v("xmax", "11.1") +
                        "\n" + word_lines(v, "intensity", 12, 4, count);
               },
               {// A header that cannot be read: the next line is tried, which
                // gives too few points.
                {"xmin", 0, false, N, N, instr_refused, too_few, too_few, xmin},
                {"step", 0, false, N, N, instr_refused, instr_refused, instr_refused, step},
                {"xmax", 0, false, N, N, instr_refused, instr_refused, instr_refused, xmax},
                {"intensity", 12, false, N, N, too_few, V(0, 0), V(-1, -1), y_at}}});

  // XYSIGMA: 12 lines of x, y and the deviation; the factors and the
  // temperature of a header block. The lines and the factors are read
  // through the format detector, to which NaN is no number.
  const Outcome no_inter = R(" Error reading"),
                no_line = R(" Error reading X,Y, Sigma in profile DATA file");
  r.push_back({"XYSIGMA",
               "x.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "XYDATA\nINTER " + v("fac_x", "1.0") + " " + v("fac_y", "1.0") +
                                 " 0 " + v("inter_step", "0.0") + "\nTEMP " +
                                 v("sample temperature", "295.5") + "\nh\nh\nh\n";
                 for (int i = 1; i <= 12; ++i)
                   f += v("x", i, real(10 + 0.5 * i)) + " " + v("intensity", i, count(i)) + " " +
                        v("sigma", i, "2.5") + "\n";
                 return f;
               },
               // A factor of 0 or less is 1.
               {{"fac_x", 0, false, no_inter, N, no_inter, V(10.5f), V(10.5f),
                 [](const dp::typebas& p, int) { return p.x[0]; }},
                {"fac_y", 0, false, no_inter, N, no_inter, V(107), V(107),
                 [](const dp::typebas& p, int) { return p.y[0]; }},
                // (Without interpolation the step is not used, nor looked at.)
                {"inter_step", 0, false, no_inter, V(10.5f), no_inter, V(10.5f), V(10.5f),
                 [](const dp::typebas& p, int) { return p.x[0]; }},
                // A temperature that cannot be read, or is not finite, is
                // unknown: 0.
                {"sample temperature", 0, false, V(0), V(0), V(0), V(0), V(-1), sample_temp},
                {"x", 12, false, no_line, N, no_line, V(0), V(-1), x_at},
                {"intensity", 12, false, no_line, N, no_line, V(1e-6f, 1), V(1e-6f, 1), y_at},
                {"sigma", 12, false, no_line, N, no_line, V(1), V(1), sigma_at}}});

  // D1A: 40 points kept (the line before the terminator is not).
  const auto d1a = [](const char* b, int p, const std::string& t) {
    const Values v{b, p, t};
    std::string f = "t\n" + std::string(16, ' ') + right(v("step", "0.050"), 8) + "\n" +
                    right(v("xmin", "10.000"), 8) + "\n" + right(v("monitor", "1000.0"), 8) +
                    right(v("second monitor", "500.0"), 8) + "\n";
    f += counted_lines(v, 50, "1");
    return f + " 1 -1000\n";
  };
  r.push_back({"D1A",
               "a.dat",
               d1a,
               // (Digits without a point carry the field's decimals: -1 in
               // an F8.3 field is -0.001.)
               // (A fixed field takes NaN as a Fortran read does: it is then refused
               // by name.)
               {{"step", 0, false, N, N, instr_refused, count_refused, count_refused, step},
                {"xmin", 0, false, N, N, instr_refused, V(0), V(-0.001f), xmin},
                // A monitor of 0 or less gives the ratio 0 or less.
                {"monitor", 0, false, N, N, instr_refused, V(0), V(-1), monitor},
                // Below 1 the ratio is 1 (else 2).
                {"second monitor", 0, false, N, N, instr_refused, V(1), V(1), ratio},
                // A counter number below 1 counts as 1.
                {"counter", 40, true, {}, {}, instr_refused, V(2), V(2), over_y},
                {"intensity", 40, false, N, N, instr_refused, V(1, 2), V(1, 2), y_at}}});

  // Old D1A: 20 points from 10 by 0.05.
  r.push_back({"D1AOLD",
               "o.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f =
                     v("xmin", "10") + " " + v("step", "0.05") + " " + v("xmax", "10.95") + "\n";
                 f += counted_lines(v, 20, "2");
                 return f;
               },
               {{"xmin", 0, false, N, N, instr_refused, instr_refused, instr_refused, xmin},
                {"step", 0, false, N, N, instr_refused, count_refused, count_refused, step},
                {"xmax", 0, false, N, N, instr_refused, count_refused, count_refused, xmax},
                {"counter", 20, true, {}, {}, instr_refused, V(1), V(1), over_y},
                {"intensity", 20, false, N, N, instr_refused, V(1, 0.5f), V(1, 0.5f), y_at}}});

  // D1B: 30 points, three lines of ten.
  r.push_back(
      {"D1B",
       "b.dat",
       [](const char* b, int p, const std::string& t) {
         const Values v{b, p, t};
         std::string f =
             "'t'\nx\ny\n" + right(v("monitor", "123456"), 13) + std::string(10, ' ') +
             right(v("xmin", "5.000"), 8) + std::string(45, ' ') + right(v("step", "0.200"), 9) +
             right(v("set-point temperature", "300.000"), 9) + right(v("unused", "0.000"), 9) +
             right(v("sample temperature", "295.500"), 9) + "\n" + right(v("npts", "30"), 4) + "\n";
         for (int i = 1; i <= 30; ++i) {
           f += right(v("counter", i, "2"), 2) + right(v("intensity", i, count(i)), 8);
           if (i % 10 == 0) f += "\n";
         }
         return f + "end\n";
       },
       {{"monitor", 0, false, N, N, instr_refused, V(0), V(-1), monitor},
        {"xmin", 0, false, N, N, instr_refused, V(0), V(-0.001f), xmin},
        {"step", 0, false, N, N, instr_refused, V(0), V(-0.001f), step},
        // A temperature that is not finite is unknown: 0.
        {"set-point temperature", 0, false, V(0), V(0), instr_refused, V(0), V(-0.001f),
         setpoint_temp},
        // Read and not used.
        {"unused", 0, false, V(123456), V(123456), instr_refused, V(123456), V(123456), monitor},
        {"sample temperature", 0, false, V(0), V(0), instr_refused, V(0), V(-0.001f), sample_temp},
        {"npts", 0, true, {}, {}, instr_refused, count_refused, count_refused, step},
        {"counter", 30, true, {}, {}, instr2_refused, V(1), V(1), over_y},
        {"intensity", 30, false, N, N, instr2_refused, V(1, 0.5f), V(1, 0.5f), y_at}}});

  // DMC: 30 intensities from 10 by 0.1 and their deviations.
  const Outcome dmc_header =
      R(" Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!");
  const Outcome dmc_low = R(" Number of points too low! check your instr parameter!");
  const Outcome dmc_int = R(" Error in Intensity file (intensities), check your instr parameter!");
  const Outcome dmc_sigmas = R(" Error in Intensity file (sigmas), check your instr parameter!");
  r.push_back(
      {"DMC",
       "d.dat",
       [](const char* b, int p, const std::string& t) {
         const Values v{b, p, t};
         return "t\n2\n" + v("xmin", "10") + " " + v("step", "0.1") + " " + v("xmax", "12.9") +
                "\n" + fixed_lines(v, "intensity", 30, 10, 8, count) +
                fixed_lines(v, "sigma", 30, 10, 8, [](int i) { return real(2 + i % 3, "%.1f"); });
       },
       {// xmin 0 asks for more intensities than the file holds.
        {"xmin", 0, false, N, N, dmc_header, dmc_int, dmc_int, xmin},
        {"step", 0, false, N, N, dmc_header, dmc_low, dmc_low, step},
        {"xmax", 0, false, N, N, dmc_header, dmc_low, dmc_low, xmax},
        {"intensity", 30, false, N, N, dmc_int, V(0), V(-1), y_at},
        // A first line of deviations that does not read as ten
        // numbers is no block of them: the variances are the counts.
        {"sigma", 1, false, N, N, V(std::sqrt(107.0f) * std::sqrt(107.0f)), V(0), V(1), sigma_at},
        {"sigma", 30, false, N, N, dmc_sigmas, V(0), V(1), sigma_at, 15}}});

  // G41 with deviations: 12 points.
  const auto g41 = [](const char* b, int p, const std::string& t, const char* flag) {
    const Values v{b, p, t};
    return "t\n2\n3\n" + right(v("npts", "12"), 6) + " " +
           right(v("sample temperature", "10.500"), 10) +
           right(v("set-point temperature", "10.000"), 10) + right(v("flag", flag), 5) +
           right(v("monitor", "4000.0"), 10) + right(v("second monitor", "2000.0"), 10) + "\n" +
           right(v("xmin", "20.000"), 10) + right(v("step", "0.200"), 10) +
           right(v("xmax", "22.200"), 10) + "\n" + word_lines(v, "intensity", 12, 12, count) +
           word_lines(v, "sigma", 12, 12, [](int i) { return real(2 + i % 3, "%.1f"); });
  };
  r.push_back(
      {"G41",
       "g.dat",
       [g41](const char* b, int p, const std::string& t) { return g41(b, p, t, "1"); },
       {{"npts", 0, true, {}, {}, instr_refused, count_refused, count_refused, step},
        // A temperature that is not finite is unknown: 0.
        {"sample temperature", 0, false, V(0), V(0), instr_refused, V(0), V(-0.001f), sample_temp},
        {"set-point temperature", 0, false, V(0), V(0), instr_refused, V(0), V(-0.001f),
         setpoint_temp},
        // 0: the monitor ratio (2) times the intensity (107); any other: the
        // deviation (3) squared.
        {"flag",
         0,
         true,
         {},
         {},
         instr_refused,
         V(214),
         V(9),
         [](const dp::typebas& p, int) { return p.sigma[0]; }},
        {"xmin", 0, false, N, N, instr_refused, V(0), V(-1), xmin},
        {"step", 0, false, N, N, instr_refused, V(0), V(-1), step},
        {"xmax", 0, false, N, N, instr_refused, V(0), V(-1), xmax},
        {"intensity", 12, false, N, N, instr_refused, V(1e-4f), V(1e-4f), y_at},
        {"sigma", 12, false, N, N, instr_refused, V(1), V(1), sigma_at}}});
  // G41 without deviations: the monitors give the ratio.
  r.push_back({"G41",
               "h.dat",
               [g41](const char* b, int p, const std::string& t) { return g41(b, p, t, "0"); },
               {// At 1 or below either monitor gives the ratio 1.
                {"monitor", 0, false, N, N, instr_refused, V(1), V(1), ratio},
                {"second monitor", 0, false, N, N, instr_refused, V(1), V(1), ratio}}});

  // NLS: 30 points, three pairs of lines.
  const Outcome nls1 = R(" Error in (NLS) Intensity file, check your instr parameter!1");
  const Outcome nls2 = R(" Error in (NLS) Intensity file, check your instr parameter!2");
  r.push_back({"NLS",
               "n.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\n" + v("xmin", "10") + " " + v("step", "0.1") + " " +
                                 v("xmax", "12.9") + "\n";
                 for (int k = 0; k < 3; ++k) {
                   for (int i = 10 * k + 1; i <= 10 * k + 10; ++i)
                     f += right(v("intensity", i, count(i)), 8);
                   f += "\n";
                   for (int i = 10 * k + 1; i <= 10 * k + 10; ++i)
                     f += right(v("sigma", i, "3.0"), 8);
                   f += "\n";
                 }
                 return f;
               },
               {{"xmin", 0, false, N, N, instr2_refused, nls1, nls1, xmin},
                {"step", 0, false, N, N, instr2_refused, count_refused, count_refused, step},
                {"xmax", 0, false, N, N, instr2_refused, count_refused, count_refused, xmax},
                // The first point is kept as written; below 1.0E-5 a later
                // intensity takes the one before it (the difference 0), a later
                // deviation is 1.
                {"intensity", 1, false, N, N, nls1, V(0), V(-1), y_at},
                {"intensity", 30, false, N, N, nls1, V(0), V(0),
                 [](const dp::typebas& p, int i) { return p.y[i - 1] - p.y[i - 2]; }, 2},
                {"sigma", 1, false, N, N, nls2, V(0), V(1), sigma_at},
                {"sigma", 30, false, N, N, nls2, V(1), V(1), sigma_at, 2}}});

  // GSAS, ESD data: 15 points from 10 by 0.05.
  r.push_back({"GSAS",
               "e.gsa",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\nBANK 1 " + v("npts", "15") + " 3 CONST " +
                                 v("xmin", "1000.0") + " " + v("step", "5.0") + " 0 0 ESD\n";
                 for (int i = 1; i <= 15; ++i) {
                   f += right(v("intensity", i, count(i)), 8) + right(v("sigma", i, "3.0"), 8);
                   if (i % 5 == 0) f += "\n";
                 }
                 return f;
               },
               {{"npts", 0, true, {}, {}, instr_refused, instr_refused, instr_refused, step},
                {"xmin", 0, false, N, N, instr_refused, V(0), V(-0.01f), xmin},
                {"step", 0, false, N, N, instr_refused, V(0), V(-0.01f), step},
                {"intensity", 15, false, N, N, instr_refused, V(0), V(-1), y_at},
                {"sigma", 15, false, N, N, instr_refused, V(0), V(1), sigma_at}}});
  // GSAS, STD data: counter numbers beside the intensities.
  r.push_back({"GSAS",
               "s.gsa",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\nBANK 1 30 3 CONST 1000.0 5.0 0 0 STD\n";
                 f += counted_lines(v, 30, "2");
                 return f;
               },
               {{"counter", 30, true, {}, {}, instr_refused, V(1), V(1), over_y},
                {"intensity", 30, false, N, N, instr_refused, V(1, 0.5f), V(1, 0.5f), y_at}}});
  // GSAS, ALT data of constant binning: times of flight in 1/32.
  r.push_back({"GSAS",
               "t.gsa",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\nBANK 1 12 3 CONST 100.0 1.0 0 0 ALT\n";
                 for (int i = 1; i <= 12; ++i) {
                   f += right(v("x", i, std::to_string(3200 + 32 * i)), 8) +
                        right(v("intensity", i, count(i) + ".0"), 7) +
                        right(v("sigma", i, "3.0"), 5);
                   if (i % 4 == 0) f += "\n";
                 }
                 return f;
               },
               {{"x", 12, false, N, N, instr_refused, V(0), V(-0.03125f), x_at},
                // F7.4 and F5.4: -1 is -0.0001.
                {"intensity", 12, false, N, N, instr_refused, V(0), V(-1e-4f), y_at},
                {"sigma", 12, false, N, N, instr_refused, V(0), V(1e-4f * 1e-4f), sigma_at}}});

  // PANalytical CSV: 12 rows.
  const Outcome csv_eof = R(" Error reading a profile CSV-DATA file: end of file");
  const Outcome csv_count = R(" Error in (Csv)Intensity file, Number of poits negative or zero!");
  const Said csv_short = short_data("PANalytical CSV", 8, 12, "No. of points");
  r.push_back(
      {"PANALYTICAL",
       "p.csv",
       [](const char* b, int p, const std::string& t) {
         const Values v{b, p, t};
         std::string f = "Title 1,t\nK-Alpha1 wavelength," + v("wavelength 1", "1.5406") +
                         "\nData angle range," + v("xmin", "10.00") + "," + v("xmax", "10.22") +
                         "\nScan step size," + v("step", "0.02") + "\nNo. of points," +
                         v("npts", "12") + "\n[Scan points]\nAngle,Intensity\n";
         for (int i = 1; i <= 12; ++i)
           f += v("x", i, real(10 + 0.02 * (i - 1))) + "," + v("intensity", i, count(i)) + "\n";
         return f;
       },
       {// A value that cannot be read gives the field nothing.
        {"wavelength 1", 0, false, N, N, V(0), V(0), V(-1), lambda1},
        {"xmin", 0, false, N, N, csv_eof, V(0), V(-1), xmin},
        {"xmax", 0, false, N, N, csv_eof, V(0), V(-1), xmax},
        {"step", 0, false, N, N, V(0), V(0), V(-1), step},
        {"npts", 0, true, {}, {}, csv_count, csv_count, csv_count, step},
        // A row that cannot be read ends the data, and it is said where.
        {"x", 12, false, N, N, E(csv_short), V(0), V(-1), x_at},
        {"intensity", 12, false, N, N, E(csv_short), V(0, 1), V(-1, 1), y_at}}});

  // PANalytical JCP: 15 points, five a line.
  const Outcome jcp_eof = R(" Error reading a profile JCP-DATA file: end of file");
  r.push_back({"PANALYTICAL",
               "p.jcp",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f =
                     "##TITLE= t\n##$WAVELENGTH ALPHA1= " + v("wavelength 1", "1.5406") +
                     "\n## FIRSTX= " + v("xmin", "20.0") + "\n## LASTX= " + v("xmax", "20.28") +
                     "\n## DELTAX= " + v("step", "0.02") + "\n## NPOINTS= " + v("npts", "15") +
                     "\n## XYDATA= X++<Y..Y>\n";
                 for (int i = 1; i <= 15; i += 5) {
                   f += right(v("x", (i - 1) / 5 + 1, real(20 + 0.02 * (i - 1), "%.3f")), 9) + " ";
                   for (int k = i; k < i + 5; ++k)
                     f += right(v("intensity", k, count(k) + ".0"), 11);
                   f += "\n";
                 }
                 return f + "## END=\n";
               },
               {{"wavelength 1", 0, false, N, N, jcp_eof, V(0), V(-1), lambda1},
                {"xmin", 0, false, N, N, jcp_eof, V(0), V(-1), xmin},
                {"xmax", 0, false, N, N, jcp_eof, V(0), V(-1), xmax},
                {"step", 0, false, N, N, jcp_eof, V(0), V(-1), step},
                {"npts", 0, true, {}, {}, jcp_eof, jcp_eof, jcp_eof, step},
                // The x of a line's first point (those after it are by the step);
                // F9.3 and F11.3: -1 is -0.001.
                {"x", 3, false, N, N, jcp_eof, V(0), V(-0.001f),
                 [](const dp::typebas& p, int i) { return p.x[5 * (i - 1)]; }, 1, 5},
                {"intensity", 15, false, N, N, jcp_eof, V(0, 1), V(-0.001f, 1), y_at}}});

  // PANalytical UDF: 24 intensities, eight a line.
  const Outcome udf_eof = R(" Error reading a profile UDF-DATA file: end of file");
  r.push_back({"PANALYTICAL",
               "p.udf",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "SampleIdent,t ,/\nLabdaAlpha1,          " +
                                 v("wavelength 1", "1.54060") + " ,/\nDataAngleRange,  " +
                                 v("xmin", "10.0000") + ",  " + v("xmax", "10.2300") +
                                 ",/\nScanStepSize,    " + v("step", "0.010") + " ,/\nRawScan\n";
                 for (int i = 1; i <= 24; ++i) {
                   f += right(v("intensity", i, count(i)), 8);
                   f += i == 24 ? "/\n" : i % 8 == 0 ? ",\n" : ",";
                 }
                 return f;
               },
               {// A value that cannot be read gives the field nothing: a count of
                // no step, or of too many points for the file.
                {"wavelength 1", 0, false, N, N, V(0), V(0), V(-1), lambda1},
                {"xmin", 0, false, N, N, udf_eof, udf_eof, udf_eof, xmin},
                {"xmax", 0, false, N, N, udf_eof, udf_eof, udf_eof, xmax},
                {"step", 0, false, N, N, udf_eof, udf_eof, udf_eof, step},
                {"intensity", 24, false, N, N, udf_eof, V(0, 1), V(-1, 1), y_at}}});

  // PANalytical XRDML: 12 counts from 10 to 11.1.
  const Outcome xrdml_eof = R(" Error reading a profile XRDML-DATA file: end of file");
  r.push_back({"PANALYTICAL",
               "p.xrdml",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f =
                     "<xrdMeasurements><scan><dataPoints>\n<positions axis=\"2Theta\" "
                     "unit=\"deg\"><startPosition>" +
                     v("xmin", "10") + "</startPosition><endPosition>" + v("xmax", "11.1") +
                     "</endPosition></positions>\n<counts unit=\"counts\">";
                 for (int i = 1; i <= 12; ++i)
                   f += (i > 1 ? " " : "") + v("intensity", i, count(i));
                 return f + "</counts></dataPoints></scan></xrdMeasurements>\n";
               },
               {{"xmin", 0, false, N, N, xrdml_eof, V(0), V(-1), xmin},
                {"xmax", 0, false, N, N, xrdml_eof, V(0), V(-1), xmax},
                {"intensity", 12, false, N, N, xrdml_eof, V(0, 1), V(-1, 1), y_at}}});

  // SOCABIM in counts per second, 12 lines of an angle and a count.
  const Outcome step_time = RN(" Error on Socabim UXD Intensity file, step time not positive: ");
  const std::string socabim_instr =
      " Error on Socabim UXD Intensity file, check your instr parameter!";
  // (At the first point there is no pattern: no intensity.)
  const Said socabim_short = [socabim_instr](const std::string& path, int point) {
    return point == 1 ? socabim_instr
                      : short_data("Socabim UXD", 6, 12, "_STEPCOUNT=")(path, point);
  };
  const auto cannot = [](const char* key) {
    return R(std::string(" Error on Socabim UXD Intensity file, the value of ") + key +
             " cannot be read!");
  };
  r.push_back(
      {"SOCABIM",
       "s.uxd",
       [](const char* b, int p, const std::string& t) {
         const Values v{b, p, t};
         std::string f = "_2THETA=" + v("xmin", "10.000") + "\n_STEPSIZE=" + v("step", "0.020") +
                         "\n_STEPTIME=" + v("_STEPTIME", "2.0") +
                         "\n_STEPCOUNT=" + v("_STEPCOUNT=", "12") + "\n_2THETACPS\n";
         for (int i = 1; i <= 12; ++i)
           f += v("angle", i, real(10 + 0.02 * (i - 1), "%.3f")) + " " +
                v("intensity", i, count(i)) + "\n";
         return f;
       },
       {{"xmin", 0, false, N, N, cannot("_2THETA="), V(0), V(-1), xmin},
        {"step", 0, false, N, N, cannot("_STEPSIZE="), V(0), V(-1), step},
        // A step time that is not positive gives no variance.
        {"_STEPTIME", 0, false, step_time, step_time, cannot("_STEPTIME"), step_time, step_time,
         step},
        {"_STEPCOUNT=", 0, true, {}, {}, cannot("_STEPCOUNT="), count_refused, count_refused, step},
        // The angles of the file are not used; a line that cannot be read
        // ends the data.
        {"angle", 12, false, V(10), V(10), E(socabim_short), V(10), V(10), xmin},
        {"intensity", 12, false, N, N, E(socabim_short), V(0, 1), V(-1, 1), y_at}}});

  // Time-variable: 15 points from 10 by 0.5, a counting time beside each.
  const Outcome tv_refused = R(" Error in  Intensity file, check your instr parameter!");
  r.push_back({"TIMEVARIABLE",
               "t.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\n2\n3\n4\n" + v("xmin", "10.0") + " " + v("step", "0.5") + " " +
                                 v("xmax", "17.0") + "\n";
                 for (int i = 1; i <= 15; ++i) {
                   f += right(v("counting time", i, "2.0"), 6) +
                        right(v("intensity", i, count(i)), 10);
                   if (i % 5 == 0) f += "\n";
                 }
                 return f;
               },
               {{"xmin", 0, false, N, N, tv_refused, tv_refused, tv_refused, xmin},
                {"step", 0, false, N, N, tv_refused, tv_refused, tv_refused, step},
                {"xmax", 0, false, N, N, tv_refused, tv_refused, tv_refused, xmax},
                {"counting time", 15, false, N, N, tv_refused, R(" Zero time in *.DAT"),
                 R(" Zero time in *.DAT"), y_at},
                {"intensity", 15, false, N, N, tv_refused, V(0, 0), V(-1, -1), y_at}}});

  // Multi-bank: one bank of 12 lines, fac_y before it.
  const Outcome fac_y = R(" Error in Intensity file, fac_y is not a positive finite number !");
  const Outcome isis_line = R(" Error reading an ISIS profile DATA file");
  r.push_back({"ISIS",
               "m.dat",
               [](const char* b, int p, const std::string& t) {
                 const Values v{b, p, t};
                 std::string f = "t\nfac_y " + v("fac_y", "2.0") + "\nBANK 1\n";
                 for (int i = 1; i <= 12; ++i)
                   f += v("x", i, std::to_string(1000 + 10 * i)) + " " +
                        v("intensity", i, count(i)) + " " + v("sigma", i, "1.5") + "\n";
                 return f;
               },
               {{"fac_y", 0, false, fac_y, fac_y, fac_y, fac_y, fac_y, step},
                {"x", 12, false, N, N, isis_line, V(0), V(-1), x_at},
                // Below 0.1 an intensity is 0.1 and its variance the scale.
                {"intensity", 12, false, N, N, isis_line, V(0.1f, 2), V(0.1f, 2), y_at},
                {"sigma", 12, false, N, N, isis_line, V(2), V(4), sigma_at}}});
  return r;
}

// The bad values and which outcome of a field each gives.
struct Bad {
  const char* text;
  Outcome Field::*outcome;
  bool real_only;
};
const Bad bads[] = {{"nan", &Field::nan, true},
                    {"9e99", &Field::huge, true},
                    {"x5", &Field::unreadable, false},
                    {"0", &Field::zero, false},
                    {"-1", &Field::negative, false}};

}  // namespace

TEST(ReaderFields, EveryBadValueIsRefusedNamingItsFieldOrReadAsTheFormatReadsIt) {
  for (const Reader& r : readers()) {
    // The usual file reads.
    {
      SCOPED_TRACE(std::string(r.keyword) + " " + r.file + " as usual");
      const std::string path = temp_file(r.text(nullptr, 0, ""), r.file);
      ASSERT_FALSE(read_any(r.keyword, path).err) << read_any(r.keyword, path).mess;
    }
    for (const Field& f : r.fields) {
      std::vector<int> places = {0};
      if (f.points > 0) {
        places = {f.first};
        for (const int k : {(f.first + f.points) / 2, f.points})
          if (k != places.back()) places.push_back(k);
      }
      for (const int place : places) {
        // The point a place's first value is of.
        const int point = place == 0 ? 0 : (place - 1) * f.per + 1;
        for (const Bad& b : bads) {
          const Outcome& want = f.*b.outcome;
          if (f.integer && b.real_only) continue;
          SCOPED_TRACE(std::string(r.keyword) + " " + r.file + ": " + f.name +
                       (point ? " of point " + std::to_string(point) : std::string()) + " = " +
                       b.text);
          const std::string path = temp_file(r.text(f.name, place, b.text), r.file);
          const Read got = read_any(r.keyword, path);
          switch (want.kind) {
            case Outcome::nonfinite: {
              const std::string bank = r.keyword == std::string("ISIS") ? " of bank 1" : "";
              const std::string what =
                  std::string(f.name) + (point ? " of point " + std::to_string(point) : "") + bank;
              EXPECT_EQ(got.mess, " Not a finite number (" + what + ") in " +
                                      (point || !bank.empty() ? "" : "the header of ") +
                                      "the file: " + path);
              break;
            }
            case Outcome::refused:
              EXPECT_EQ(got.mess, want.mess + (want.names_file ? path : ""));
              break;
            case Outcome::ends:
              if (point == 1) {
                EXPECT_EQ(got.mess, want.said ? want.said(path, point) : want.mess);
              } else {
                ASSERT_FALSE(got.err) << got.mess;
                EXPECT_EQ(got.pat.npts, point - 1);
                if (want.said) EXPECT_EQ(dp::notice_diffpatt_mess, want.said(path, point));
              }
              break;
            case Outcome::read:
              ASSERT_FALSE(got.err) << got.mess;
              EXPECT_EQ(f.got(got.pat, place), want.value);
              if (point > 0 && !std::isnan(want.sigma))
                EXPECT_EQ(got.pat.sigma[point - 1], want.sigma);
              break;
          }
        }
      }
    }
  }
}
