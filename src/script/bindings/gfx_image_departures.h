// Image forms whose texts differ from the engine's declarations: a
// non-const text over a const operation, a mutable image where the engine
// takes a const one, fit modes by their enumeration, the mip-map counts
// widened to Int, the point-and-size forms the engine has no overload for,
// and the centred rectangle in its own order of computation.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/mems.h"
#include "graphics/image.h"
#include "graphics/fit_mode.h"
#include "math/rect.h"

namespace MV::Departure {
// --- rectangles of the Image drawing forms -------------------------------------------------
// Four loose Flt of an Image form are a point and a size, not two corners
// (DisplayDraw and VtxIndBuf read them as corners): the point is the
// top-left corner and the rectangle hangs below it.
inline Rect ImageCornerRect(Flt x, Flt y, Flt w, Flt h) { return Rect(x, y - h, x + w, y); }
// Centred on the point; the maximum x and the minimum y follow from the
// minimum x and the maximum y, so the size is exact whatever the rounding.
inline Rect ImageCentredRect(Flt x, Flt y, Flt w, Flt h) {
  Rect r;
  r.min.x = x - 0.5f * w;
  r.max.x = r.min.x + w;
  r.max.y = y + 0.5f * h;
  r.min.y = r.max.y - h;
  return r;
}

// --- creation and processing ----------------------------------------------------------------
inline Int  ImageMipMaps(const Image& o) { return o.mipMaps(); }
inline Int  ImageLMipMap(const Image& o) { return o.lMipMap(); }
inline Bool ImageCreateTry(Image& o, Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mips, Bool fallback) {
  return o.createTry(x, y, z, type, mode, mips, fallback);
}
inline Bool ImageCopyTry(Image& o, Image& dest, Int x, Int y, Int z, Int type, Int mode, Int mips, FILTER_TYPE filter,
                         Bool fallback) {
  return o.copyTry(dest, x, y, z, type, mode, mips, filter, fallback);
}
inline Image& ImageCopy(Image& o, Image& dest, Int x, Int y, Int z, Int type, Int mode, Int mips, FILTER_TYPE filter,
                        Bool fallback) {
  return o.copy(dest, x, y, z, type, mode, mips, filter, fallback);
}
inline Bool   ImageToCube(Image& o, Image& src, Int type) { return o.toCube(src, type); }
inline Bool   ImageFromCube(Image& o, Image& src, Int type, IMAGE_MODE mode) { return o.fromCube(src, type, mode); }
inline Image& ImageBumpToNormal(Image& o, Image& dest, Flt scale) { return o.bumpToNormal(dest, scale); }
inline Image& ImageCrop(Image& o, Image& dest, Int x, Int y, Int z, Int w, Int h, Int d) {
  return o.crop(dest, x, y, z, w, h, d);
}
inline Bool ImageGetMinMax(Image& o, Vec4& min, Vec4& max) { return o.getMinMax(min, max); }
inline Bool ImageExtractMipMap(Image& o, Image& dest, Int type, Int mode, Int mip, DIR_ENUM face) {
  return o.extractMipMap(dest, type, mode, mip, face);
}
inline Bool ImageInjectMipMap(Image& o, Image& src, Int mip, DIR_ENUM face) { return o.injectMipMap(src, mip, face); }

// --- files ----------------------------------------------------------------------------------
inline Bool ImageSaveFile(Image& o, File& f) { return o.save(f); }
inline Bool ImageSaveName(Image& o, const Str& name) { return o.save(name); }
inline Bool ImageExport(Image& o, const Str& name) { return o.Export(name); }
inline Bool ImageExportBMP(Image& o, const Str& name) { return o.ExportBMP(name); }
inline Bool ImageExportPNG(Image& o, const Str& name) { return o.ExportPNG(name); }
inline Bool ImageExportJPG(Image& o, const Str& name) { return o.ExportJPG(name); }
inline Bool ImageExportTGA(Image& o, const Str& name) { return o.ExportTGA(name); }
inline Bool ImageExportDDS(Image& o, const Str& name) { return o.ExportDDS(name); }
inline Bool ImageExportJPGMem(Image& o, Mems<Byte>& data, Int quality) { return o.ExportJPG(data, quality); }

// --- drawing --------------------------------------------------------------------------------
inline Flt  ImageDrawFsMaxOffset(const Image& o, FIT_MODE fit) { return o.drawFsMaxOffset(fit); }
inline void ImageDrawFs(const Image& o, const Color& c, const Color& ca, FIT_MODE fit, Flt offset, Flt zoom, Vec2 pos,
                        Bool hq) {
  o.drawFs(c, ca, fit, offset, zoom, pos, hq);
}
inline void ImageDrawCenterV(const Image& o, const Vec2& p, Flt w, Flt h) { o.draw(ImageCentredRect(p.x, p.y, w, h)); }
inline void ImageDrawCenterCV(const Image& o, const Color& c, const Color& ca, const Vec2& p, Flt w, Flt h) {
  o.draw(c, ca, ImageCentredRect(p.x, p.y, w, h));
}
inline void ImageDrawCenterF(const Image& o, Flt x, Flt y, Flt w, Flt h) { o.draw(ImageCentredRect(x, y, w, h)); }
inline void ImageDrawCenterCF(const Image& o, const Color& c, const Color& ca, Flt x, Flt y, Flt w, Flt h) {
  o.draw(c, ca, ImageCentredRect(x, y, w, h));
}
inline void ImageDrawTileV(const Image& o, const Vec2& p, Flt w, Flt h, Flt scale) {
  o.drawTile(ImageCornerRect(p.x, p.y, w, h), scale);
}
inline void ImageDrawTileCV(const Image& o, const Color& c, const Color& ca, const Vec2& p, Flt w, Flt h, Flt scale) {
  o.drawTile(c, ca, ImageCornerRect(p.x, p.y, w, h), scale);
}
inline void ImageDrawBorderV(const Image& o, const Vec2& p, Flt w, Flt h, Flt width) {
  o.drawBorder(ImageCornerRect(p.x, p.y, w, h), width);
}
inline void ImageDrawBorderCV(const Image& o, const Color& c, const Color& ca, const Vec2& p, Flt w, Flt h, Flt width) {
  o.drawBorder(c, ca, ImageCornerRect(p.x, p.y, w, h), width);
}
inline void ImageDrawButtonCV(const Image& o, const Color& c, const Color& ca, const Vec2& p, Flt w, Flt h, Flt border,
                              Flt tex_border) {
  o.drawButton(c, ca, ImageCornerRect(p.x, p.y, w, h), border, tex_border);
}
inline void ImageDrawMask(const Image& o, const Color& c, const Color& ca, const Rect& rect, Image& mask,
                          const Rect& mask_rect) {
  o.drawMask(c, ca, rect, mask, mask_rect);
}
} // namespace MV::Departure
