// The five-point quadratic smoothing filter, shared by the profile
// smoothing, the older peak detector and the mesh of the 3-D model.

#include <algorithm>

#include "utilities/math_gen.h"

namespace math_gen {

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

}  // namespace math_gen
