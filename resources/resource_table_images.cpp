// The image table: toolbar strips, the 18 x 18 bitmaps, the icons and the
// kit's own images, as XPM text (the kit's packed form).

#include "resources/build_variant.h"
#include "resources/resource_table.h"

namespace resource_table {

namespace {

#include "resources/resource_table_images_data.inc"

// Answers the kit's two image queries from one constant table. Both look a record up by identifier
// and kind together through find_image: yyrcimagecheck reports its size, yyrcimageload its XPM
// text. An image that is not in the table shows in the output values, not in the return value,
// which is 0 either way.
struct ImageRecord {
  int id;
  int kind;
  int width;
  int height;
  const char* const* data;
  const char* const* data_earlier;  // the earlier build's strip, when it differs
};

// In table order.
const ImageRecord kImages[] = {
    {30101, ImageBitmap, 352, 16, xpm_30101, xpm_30101_earlier},
    {30102, ImageBitmap, 464, 16, xpm_30102, xpm_30102_earlier},
    {30103, ImageBitmap, 448, 16, xpm_30103, xpm_30103_earlier},
    {30104, ImageBitmap, 176, 16, xpm_30104, nullptr},
    {30105, ImageBitmap, 80, 16, xpm_30105, nullptr},
    {2005, ImageBitmap, 18, 18, xpm_2005, nullptr},
    {2004, ImageBitmap, 18, 18, xpm_2004, nullptr},
    {2002, ImageBitmap, 18, 18, xpm_2002, nullptr},
    {2006, ImageBitmap, 18, 18, xpm_2006, nullptr},
    {2003, ImageBitmap, 18, 18, xpm_2003, nullptr},
    {-1, ImageIcon, 32, 32, xpm_icon_program, nullptr},
    {2001, ImageIcon, 32, 32, xpm_icon_2001, nullptr},
    {32103, ImageIcon, 16, 16, xpm_icon_32103, nullptr},
    {32104, ImageIcon, 16, 16, xpm_icon_32104, nullptr},
    {32101, ImageBitmap, 112, 15, xpm_32101, nullptr},
    {32102, ImageBitmap, 144, 16, xpm_32102, nullptr},
};

// The result points into the constant table, so callers never free it; it is null when no record
// matches. An id of -1 is a real key here, that of an icon.
const ImageRecord* find_image(int id, int kind) {
  for (const auto& r : kImages)
    if (r.id == id && r.kind == kind) return &r;
  return nullptr;
}

}  // namespace

int yyrcimagecheck(int id, int kind, int& width, int& height, int& w1, int& w2) {
  const ImageRecord* r = find_image(id, kind);
  // A size of -1 marks an unknown image. The size does not depend on the build, so one record's
  // two strips share it.
  width = r ? r->width : -1;
  height = r ? r->height : -1;
  w1 = -1;
  w2 = -1;
  return 0;
}

int yyrcimageload(int id, int kind, const char* const*& data) {
  const ImageRecord* r = find_image(id, kind);
  data = nullptr;
  // The earlier build falls back to the common data where a record has no strip of its own, as
  // with 30104.
  if (r) data = (build_variant::earlier && r->data_earlier) ? r->data_earlier : r->data;
  return 0;
}

}  // namespace resource_table
