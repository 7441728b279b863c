// The hardcopy drivers beside the vector writers: bitmaps through Qt (PNG,
// BMP) and our own writer of PCX.

#include <QBuffer>
#include <QImage>

#include <algorithm>

#include "ui/ui_hardcopy_internal.h"

namespace ui::detail {

// ---------------------------------------------------------------------------
// Bitmaps

namespace {

// PCX, 24-bit: three planes of 8 bits per scan line, run-length encoded.
bool write_pcx(const QImage& img, std::ostream& f) {
  int w = img.width(), h = img.height();
  int bpl = w + (w & 1);  // bytes per plane line, even
  unsigned char hdr[128] = {};
  auto put16 = [&](int at, int v) {
    hdr[at] = static_cast<unsigned char>(v & 0xFF);
    hdr[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  };
  hdr[0] = 10;  // manufacturer
  hdr[1] = 5;   // version 3.0
  hdr[2] = 1;   // RLE
  hdr[3] = 8;   // bits per pixel and plane
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, 72);
  put16(14, 72);
  hdr[65] = 3;  // planes
  put16(66, bpl);
  put16(68, 1);
  f.write(reinterpret_cast<const char*>(hdr), sizeof hdr);
  std::vector<unsigned char> line(static_cast<std::size_t>(bpl));
  std::string out;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < bpl; ++x) {
        QRgb c = row[std::min(x, w - 1)];
        line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(plane == 0   ? qRed(c)
                                                                       : plane == 1 ? qGreen(c)
                                                                                    : qBlue(c));
      }
      for (int x = 0; x < bpl;) {
        unsigned char v = line[static_cast<std::size_t>(x)];
        int n = 1;
        while (x + n < bpl && n < 63 && line[static_cast<std::size_t>(x + n)] == v) ++n;
        if (n > 1 || v >= 0xC0) out += static_cast<char>(0xC0 | n);
        out += static_cast<char>(v);
        x += n;
      }
    }
  }
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  return f.good();
}

}  // namespace

bool write_bitmap(const Picture& page, std::ostream& out, const std::string& format) {
  QImage img(std::max(1, page.width), std::max(1, page.height), QImage::Format_RGB32);
  img.fill(Qt::white);
  render_raster(img, page.prims, 0);
  if (format == "pcx") return write_pcx(img, out);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, format == "bmp" ? "BMP" : "PNG")) return false;
  out.write(bytes.constData(), bytes.size());
  return out.good();
}

}  // namespace ui::detail
