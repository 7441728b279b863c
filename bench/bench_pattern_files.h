// Generators of pattern data files for the reader benchmarks: for each
// format keyword a file of about the asked size (or as large as the format
// allows), laid out as the format gives it, with pseudo-random counts.
#pragma once

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench_pattern_files {

struct Generated {
  std::string text;
  int npts = 0;  // the points the reader is to give
};

inline std::string fmt(const char* f, double a) {
  char b[64];
  std::snprintf(b, sizeof b, f, a);
  return b;
}

// Free format: title, "xmin step xmax", ten counts a line. With `whole`,
// x runs 0, 1, 2, ... so that a header of tens of millions of points is
// exact in single precision (n - 1 a multiple of 4).
inline Generated free_format(std::size_t bytes, bool whole = false) {
  Generated g;
  int n = static_cast<int>(bytes / 9);
  if (whole) n = (n - 1) / 4 * 4 + 1;
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> c(100, 99999);
  std::string& t = g.text;
  t.reserve(bytes + 4096);
  t = "Benchmark pattern, free format\n";
  char b[64];
  if (whole)
    std::snprintf(b, sizeof b, "0 1 %d\n", n - 1);
  else
    std::snprintf(b, sizeof b, "%10.4f%10.6f%14.6f\n", 5.0, 0.0001, 5.0 + 0.0001 * (n - 1));
  t += b;
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%8d.", c(gen));
    t += b;
    if (i % 10 == 9) t += '\n';
  }
  t += '\n';
  g.npts = n;
  return g;
}

// The file of a format keyword; the PANALYTICAL layouts are named by their
// extension (CSV, XRDML).
inline Generated make(const std::string& key, std::size_t bytes) {
  Generated g;
  std::string& t = g.text;
  t.reserve(bytes + 4096);
  std::mt19937 gen(2);
  std::uniform_int_distribution<int> c(100, 9999);
  char b[160];
  const double x0 = 5.0, st = 0.0001;
  if (key == "FreeFormat") return free_format(bytes);
  if (key == "D1B") {
    // Line 5 holds the count in four columns: at most 9999 points.
    const int n = 9999;
    t = "D1B_bench\nline2\nline3\n";
    std::snprintf(b, sizeof b, "%13.0f%10s%8.3f%45s%9.3f%9.3f%9.3f%9.3f\n", 123456.0, "", 5.0, "",
                  0.2, 300.0, 0.0, 300.0);
    t += b;
    std::snprintf(b, sizeof b, "%4d\n", n);
    t += b;
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, " 1%8d", c(gen));
      t += b;
      if (i % 10 == 9) t += '\n';
    }
    t += "\nend of data\n";
    g.npts = n;
  } else if (key == "NLS") {
    const int n = static_cast<int>(bytes / 16) / 10 * 10;
    t = "NLS bench\n" + fmt("%.4f", x0) + " " + fmt("%.6f", st) + " " +
        fmt("%.6f", x0 + st * (n - 1)) + "\n";
    for (int i = 0; i < n; i += 10) {
      for (int k = 0; k < 10; ++k) t += fmt("%8.0f", c(gen));
      t += '\n';
      for (int k = 0; k < 10; ++k) t += fmt("%8.1f", 30.0);
      t += '\n';
    }
    g.npts = n;
  } else if (key == "G41") {
    // Six columns for the count.
    int n = static_cast<int>(bytes / 9);
    if (n > 999999) n = 999999;
    t = "G41 bench\n2\n3\n";
    std::snprintf(b, sizeof b, "%6d %10.3f%10.3f%5d%10.1f%10.1f\n", n, 300.0, 300.0, 0, 1000.0,
                  1000.0);
    t += b;
    std::snprintf(b, sizeof b, "%10.4f%10.6f%10.4f\n", x0, st, x0 + st * (n - 1));
    t += b;
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%8d.", c(gen));
      t += b;
      if (i % 10 == 9) t += '\n';
    }
    t += '\n';
    g.npts = n;
  } else if (key == "D1A") {
    const int lines = static_cast<int>(bytes / 81);
    const double step = 18.0 / lines;
    t = "D1A bench\n" + std::string(16, ' ') + fmt("%8.6f", step) + "\n" + fmt("%8.3f", x0) + "\n" +
        fmt("%8.0f", 2000.0) + fmt("%8.0f", 1000.0) + "\n";
    const int data = lines - 2;
    for (int l = 0; l < data; ++l) {
      for (int k = 0; k < 10; ++k) t += fmt(" 1%6.0f", c(gen));
      t += '\n';
    }
    t += " 1 -1000\n";
    g.npts = (data - 1) * 10;
  } else if (key == "D1AOLD") {
    const int n = static_cast<int>(bytes / 8) / 10 * 10;
    t = fmt("%.4f", x0) + " " + fmt("%.6f", st) + " " + fmt("%.6f", x0 + st * (n - 1)) + "\n";
    for (int i = 0; i < n; ++i) {
      t += fmt(" 1%6.0f", c(gen));
      if (i % 10 == 9) t += '\n';
    }
    g.npts = n;
  } else if (key == "DMC") {
    const int n = static_cast<int>(bytes / 8) / 10 * 10;
    t = "DMC bench\nline 2\n" + fmt("%.4f", x0) + " " + fmt("%.6f", st) + " " +
        fmt("%.6f", x0 + st * (n - 1)) + "\n";
    for (int i = 0; i < n; ++i) {
      t += fmt("%8.0f", c(gen));
      if (i % 10 == 9) t += '\n';
    }
    g.npts = n;
  } else if (key == "SOCABIM") {
    const int n = static_cast<int>(bytes / 6) / 10 * 10;
    t = "_2THETA=5\n_STEPSIZE=0.0001\n_STEPCOUNT=" + std::to_string(n) + "\n_COUNTS\n";
    for (int i = 0; i < n; ++i) {
      t += fmt("%6.0f", c(gen));
      if (i % 10 == 9) t += '\n';
    }
    g.npts = n;
  } else if (key == "XYSIGMA") {
    const int n = static_cast<int>(bytes / 26);
    t = "XYSIGMA bench\n";
    for (int i = 0; i < n; ++i) {
      const int y = c(gen);
      std::snprintf(b, sizeof b, "%10.5f %8d %6.1f\n", x0 + st * i, y, 30.0);
      t += b;
    }
    g.npts = n;
  } else if (key == "GSAS") {
    const int n = static_cast<int>(bytes / 16) / 5 * 5;
    t = "GSAS bench\n";
    std::snprintf(b, sizeof b, "BANK 1 %d %d CONST 500.0 0.01 0 0 ESD", n, n / 5);
    t += b;
    t += std::string(80 - std::string(b).size(), ' ') + "\n";
    for (int i = 0; i < n; ++i) {
      t += fmt("%8.0f", c(gen)) + fmt("%8.1f", 30.0);
      if (i % 5 == 4) t += '\n';
    }
    g.npts = n;
  } else if (key == "CSV") {
    const int n = static_cast<int>(bytes / 16);
    t = "Title 1,bench\nK-Alpha1 wavelength,1.5406\nData angle range," + fmt("%.4f", x0) + "," +
        fmt("%.4f", x0 + st * (n - 1)) + "\nScan step size,0.0001\nNo. of points," +
        std::to_string(n) + "\n[Scan points]\nAngle,Intensity\n";
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%.4f,%d\n", x0 + st * i, c(gen));
      t += b;
    }
    g.npts = n;
  } else if (key == "XRDML") {
    const int n = static_cast<int>(bytes / 5);
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements><xrdMeasurement><scan>"
        "<dataPoints>\n<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>5</startPosition>\n"
        "<endPosition>" +
        fmt("%.4f", x0 + st * (n - 1)) + "</endPosition>\n</positions>\n<counts unit=\"counts\">";
    for (int i = 0; i < n; ++i) {
      if (i) t += ' ';
      t += std::to_string(c(gen));
    }
    t += "</counts>\n</dataPoints></scan></xrdMeasurement></xrdMeasurements>\n";
    g.npts = n;
  } else if (key == "TIMEVARIABLE") {
    const int n = static_cast<int>(bytes / 16) / 5 * 5;
    t = "Time-variable bench\n2\n3\n4\n" + fmt("%.4f", x0) + " " + fmt("%.6f", st) + " " +
        fmt("%.6f", x0 + st * (n - 1)) + "\n";
    for (int i = 0; i < n; ++i) {
      t += fmt("%6.1f", 1.0 + (i % 3)) + fmt("%10.0f", c(gen));
      if (i % 5 == 4) t += '\n';
    }
    g.npts = n;
  }
  return g;
}

// Files laid out as real instruments write them, one for each name:
//  - "SOCABIM_tab": a UXD header as Diffrac Plus writes it, then
//    "_2THETACOUNTS" and one point a line, the angle, a tab and the count;
//  - "FreeFormat_comments": a "!" title line, a "#" comment line, the
//    header, then eight counts a line separated in turn by a blank, a comma
//    and two blanks;
//  - "G41_deviations": the G41 header with its deviations flag set, then
//    the intensities and their deviations, twelve values a line;
//  - "ISIS_banks": a multi-bank file of x, y, sigma lines, two banks, a "!"
//    comment inside the second (npts: the points of the first bank);
//  - "XRDML_real": an XRDML document with the indentation, namespaces and
//    elements of a diffractometer's, every count of the scan on one line.
inline Generated real_layout(const std::string& name, std::size_t bytes) {
  Generated g;
  std::string& t = g.text;
  t.reserve(bytes + 4096);
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> c(100, 99999);
  char b[160];
  const double x0 = 5.0, st = 0.0001;
  if (name == "SOCABIM_tab") {
    const int n = static_cast<int>(bytes / 14);
    t = "; RAW file converted\n_FILEVERSION=2\n_SAMPLE='bench'\n_WL1=1.540600\n"
        "_STEPTIME=0.500000\n_STEPSIZE=0.000100\n_2THETA=5.000000\n_STEPCOUNT=" +
        std::to_string(n) + "\n_2THETACOUNTS\n";
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%.4f\t%d\n", x0 + st * i, c(gen) / 10);
      t += b;
    }
    g.npts = n;
  } else if (name == "FreeFormat_comments") {
    // About 5.15 bytes a count: 3.9 digits and 1.25 of separators.
    const int n = static_cast<int>(bytes * 100 / 515) / 8 * 8;
    t = "! Benchmark pattern, free format with comments\n# measured at 300 K\n";
    std::snprintf(b, sizeof b, "%10.4f%10.6f%14.6f\n", x0, st, x0 + st * (n - 1));
    t += b;
    const char* const seps[] = {" ", ",", "  "};
    for (int i = 0; i < n; ++i) {
      t += std::to_string(c(gen) / 10);
      t += i % 8 == 7 ? "\n" : seps[(i % 8) % 3];
    }
    g.npts = n;
  } else if (name == "G41_deviations") {
    int n = static_cast<int>(bytes / 15) / 12 * 12;
    if (n > 999996) n = 999996;
    t = "G41 bench\n2\n3\n";
    std::snprintf(b, sizeof b, "%6d %10.3f%10.3f%5d%10.1f%10.1f\n", n, 300.0, 300.0, 1, 1000.0,
                  1000.0);
    t += b;
    std::snprintf(b, sizeof b, "%10.4f%10.6f%10.4f\n", x0, st, x0 + st * (n - 1));
    t += b;
    std::vector<int> y(static_cast<std::size_t>(n));
    for (int& v : y) v = c(gen) / 10;
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%6d.", y[i]);
      t += b;
      if (i % 12 == 11) t += '\n';
    }
    for (int i = 0; i < n; ++i) {
      std::snprintf(b, sizeof b, "%7.2f", std::sqrt(static_cast<double>(y[i])));
      t += b;
      if (i % 12 == 11) t += '\n';
    }
    g.npts = n;
  } else if (name == "ISIS_banks") {
    const int n = static_cast<int>(bytes / 30 / 2);
    t = "Multi-bank bench\nfac_y 1.0\n";
    for (int bank = 1; bank <= 2; ++bank) {
      t += "BANK " + std::to_string(bank) + " " + std::to_string(n) + "\n";
      for (int i = 0; i < n; ++i) {
        if (bank == 2 && i == n / 2) t += "! detector gap\n";
        const int y = c(gen);
        std::snprintf(b, sizeof b, "%11.3f %9.2f %7.3f\n", 1000.0 + 0.5 * i, y / 100.0,
                      std::sqrt(y) / 10.0);
        t += b;
      }
    }
    g.npts = n;
  } else if (name == "XRDML_real") {
    const int n = static_cast<int>(bytes / 6);
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.5\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" status=\"Completed\">\n"
        "\t<comment>\n\t\t<entry>Configuration=Reflection-Transmission Spinner</entry>\n"
        "\t</comment>\n\t<sample type=\"To be analyzed\">\n\t\t<id>bench</id>\n"
        "\t</sample>\n\t<xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
        "\t\t<usedWavelength intended=\"K-Alpha 1\">\n"
        "\t\t\t<kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
        "\t\t</usedWavelength>\n"
        "\t\t<scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" "
        "status=\"Completed\">\n"
        "\t\t\t<dataPoints>\n\t\t\t\t<positions axis=\"2Theta\" unit=\"deg\">\n"
        "\t\t\t\t\t<startPosition>5.00000000</startPosition>\n\t\t\t\t\t<endPosition>" +
        fmt("%.8f", x0 + st * (n - 1)) +
        "</endPosition>\n\t\t\t\t</positions>\n"
        "\t\t\t\t<positions axis=\"Omega\" unit=\"deg\">\n"
        "\t\t\t\t\t<startPosition>2.50000000</startPosition>\n"
        "\t\t\t\t\t<endPosition>60.00000000</endPosition>\n\t\t\t\t</positions>\n"
        "\t\t\t\t<commonCountingTime unit=\"seconds\">106.590</commonCountingTime>\n"
        "\t\t\t\t<counts unit=\"counts\">";
    for (int i = 0; i < n; ++i) {
      if (i) t += ' ';
      t += std::to_string(c(gen) / 10 + 10000);
    }
    t += "</counts>\n\t\t\t</dataPoints>\n\t\t</scan>\n\t</xrdMeasurement>\n"
         "</xrdMeasurements>\n";
    g.npts = n;
  }
  return g;
}

}  // namespace bench_pattern_files
