// The imports' mapping of picture pixels onto one area's map: vertex (i, j)
// of a w x h map of the area at (ax, az) in the rectangle (x0, z0) ..
// (x1, z1) takes the picture (W x H) at
//   u = (i / (w - 1) + ax - x0) / (x1 - x0 + 1),
//   v = (j / (h - 1) + az - z0) / (z1 - z0 + 1),
//   pixel (u W, (1 - v) H),
// sampled bicubically with indices clamped to the picture. A vertex on an
// edge two areas share gets the same u (or v) from both, so they meet
// without a seam. The sample indices and fractions depend on i alone and
// on j alone, so they are worked out once per column and row, and the
// interpolation across is done once per picture row; each sample then is
// exactly Image::pixelFIC's or colorFIC's.
#pragma once
#include "base/memc.h"
#include "graphics/image_sample_axis.h"
#include "math/rect.h"

namespace MV::Edit {
template <typename T> struct ImportSampler {
  Memc<ImageSampleAxis::Axis> cols, rows;
  // The picture's rows rowLo .. that the map's rows reach, each already
  // interpolated across at the map's columns: a vertex then needs only
  // the interpolation down (the same sums as sampling it whole).
  Memc<T> across;
  Int     rowLo = 0, width = 0;

  // w, h: the map's size; pw, ph: the picture's (both at least 1); get(x, y)
  // reads a pixel as T.
  template <typename Get> void set(const RectI& rect, const VecI2& area, Int w, Int h, Int pw, Int ph, Get get) {
    cols.setNum(w);
    rows.setNum(h);
    width = w;
    const Flt nx = Flt(rect.max.x - rect.min.x + 1), nz = Flt(rect.max.y - rect.min.y + 1);
    const Flt ox = Flt(area.x - rect.min.x), oz = Flt(area.y - rect.min.y);
    for (Int i = 0; i < w; i++) {
      const Flt u = (Flt(i) / Flt(w > 1 ? w - 1 : 1) + ox) / nx;
      cols[i] = ImageSampleAxis::Cubic(u * Flt(pw), pw, true);
    }
    Int lo = ph, hi = -1;
    for (Int j = 0; j < h; j++) {
      const Flt v = (Flt(j) / Flt(h > 1 ? h - 1 : 1) + oz) / nz;
      rows[j] = ImageSampleAxis::Cubic((1 - v) * Flt(ph), ph, true);
      for (Int k = 0; k < 4; k++) {
        if (rows[j].i[k] < lo) lo = rows[j].i[k];
        if (rows[j].i[k] > hi) hi = rows[j].i[k];
      }
    }
    rowLo = lo;
    across.setNum(hi >= lo ? (hi - lo + 1) * w : 0);
    for (Int y = lo; y <= hi; y++) {
      T* out = &across[(y - lo) * w];
      for (Int i = 0; i < w; i++) {
        const ImageSampleAxis::Axis& ax = cols[i];
        out[i] = ImageSampleAxis::CatmullRom(get(ax.i[0], y), get(ax.i[1], y), get(ax.i[2], y), get(ax.i[3], y), ax.f);
      }
    }
  }

  // The samples of the map's row j, every column, into out.
  void atRow(Int j, T* out) const {
    const ImageSampleAxis::Axis& ay = rows[j];
    const T *a = &across[(ay.i[0] - rowLo) * width], *b = &across[(ay.i[1] - rowLo) * width],
            *c = &across[(ay.i[2] - rowLo) * width], *d = &across[(ay.i[3] - rowLo) * width];
    for (Int i = 0; i < width; i++) out[i] = ImageSampleAxis::CatmullRom(a[i], b[i], c[i], d[i], ay.f);
  }

  // The sample of vertex (i, j).
  T at(Int i, Int j) const {
    const ImageSampleAxis::Axis& ay = rows[j];
    const auto                   row = [&](Int k) -> const T& { return across[(ay.i[k] - rowLo) * width + i]; };
    return ImageSampleAxis::CatmullRom(row(0), row(1), row(2), row(3), ay.f);
  }
};
} // namespace MV::Edit
