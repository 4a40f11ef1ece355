// The imports' mapping of picture pixels onto one area's map: vertex (i, j)
// of a w x h map of the area at (ax, az) in the rectangle (x0, z0) ..
// (x1, z1) takes the picture (W x H) at
//   u = (i / (w - 1) + ax - x0) / (x1 - x0 + 1),
//   v = (j / (h - 1) + az - z0) / (z1 - z0 + 1),
//   pixel (u W, (1 - v) H),
// sampled bicubically with indices clamped to the picture. A vertex on an
// edge two areas share gets the same u (or v) from both, so they meet
// without a seam. The sample indices and fractions depend on i alone and
// on j alone, so they are worked out once per column and row; each sample
// then is exactly Image::pixelFIC's or colorFIC's.
#pragma once
#include "base/memc.h"
#include "graphics/image_sample_axis.h"
#include "math/rect.h"

namespace MV::Edit {
struct ImportSampler {
  Memc<ImageSampleAxis::Axis> cols, rows;

  // w, h: the map's size; pw, ph: the picture's.
  void set(const RectI& rect, const VecI2& area, Int w, Int h, Int pw, Int ph) {
    cols.setNum(w);
    rows.setNum(h);
    const Flt nx = Flt(rect.max.x - rect.min.x + 1), nz = Flt(rect.max.y - rect.min.y + 1);
    const Flt ox = Flt(area.x - rect.min.x), oz = Flt(area.y - rect.min.y);
    for (Int i = 0; i < w; i++) {
      const Flt u = (Flt(i) / Flt(w > 1 ? w - 1 : 1) + ox) / nx;
      cols[i] = ImageSampleAxis::Cubic(u * Flt(pw), pw, true);
    }
    for (Int j = 0; j < h; j++) {
      const Flt v = (Flt(j) / Flt(h > 1 ? h - 1 : 1) + oz) / nz;
      rows[j] = ImageSampleAxis::Cubic((1 - v) * Flt(ph), ph, true);
    }
  }

  // The sample of vertex (i, j); get(x, y) reads a pixel as T.
  template <typename T, typename Get> T at(Int i, Int j, Get get) const {
    const ImageSampleAxis::Axis &ax = cols[i], &ay = rows[j];
    T row[4];
    for (Int k = 0; k < 4; k++)
      row[k] = ImageSampleAxis::CatmullRom(get(ax.i[0], ay.i[k]), get(ax.i[1], ay.i[k]), get(ax.i[2], ay.i[k]),
                                           get(ax.i[3], ay.i[k]), ax.f);
    return ImageSampleAxis::CatmullRom(row[0], row[1], row[2], row[3], ay.f);
  }
};
} // namespace MV::Edit
