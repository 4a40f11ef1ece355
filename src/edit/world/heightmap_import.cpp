// "Import Heightmap" and "Import Colormap": a grey picture as heights (set
// between a minimum and a maximum, or added or subtracted up to the
// maximum) and a picture as vertex colours (set, or blended by a
// multiplier and optionally the picture's alpha).
//
// Section index: heightmap window; heights; colour-map window; colours.
#include <cstring>

#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/text_scan.h"
#include "edit/world/area.h"
#include "edit/world/map_import.h"
#include "edit/world/map_import_sample.h"
#include "edit/world/world_editor.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- heightmap window ----------------------------------------------------------------------------
HeightmapImport::~HeightmapImport() {
  imagePreview.del();
  imageSample.del();
}

// createTop() has to run first, as it makes the applyMode tabs and the text styles used below, and
// createBottom() closes the common rows. The three captions stand in the order of the
// IMPORT_HEIGHT_ values, because applyVertices() switches on the chosen tab's index.
void HeightmapImport::create() {
  CChar* modes[3] = {MLTC(u"Set", LANG_POLISH, u"Ustaw", LANG_RUSSIAN, u"Установить", LANG_PORTUGUESE, u"Colocar",
                          LANG_CHINESE, u"设置"),
                     MLTC(u"Add", LANG_POLISH, u"Dodaj", LANG_RUSSIAN, u"Добавить", LANG_PORTUGUESE, u"Adicionar",
                          LANG_CHINESE, u"增加"),
                     MLTC(u"Sub", LANG_POLISH, u"Odejmij", LANG_RUSSIAN, u"Отнять", LANG_PORTUGUESE, u"Subtrair",
                          LANG_CHINESE, u"减少")};
  createTop(Rect(-0.515f, -0.43f, 0.515f, 0.43f),
            MLTC(u"Import Heightmap", LANG_POLISH, u"Import Heightmapy", LANG_GERMAN, u"Heightmap Import", LANG_RUSSIAN,
                 u"Импорт карты высот", LANG_PORTUGUESE, u"Importar Heightmap", LANG_CHINESE, u"导入高度图"),
            modes, 3, IMPORT_HEIGHT_ADD);
  *this += heightText.create(Vec2(0.02f, -0.27f),
                             MLTC(u"Height:", LANG_POLISH, u"Wysokość:", LANG_GERMAN, u"Höhe:", LANG_RUSSIAN, u"Высота:",
                                  LANG_PORTUGUESE, u"Altura:", LANG_CHINESE, u"高度:"),
                             &leftStyle);
  // The minimum takes part in "Set" only, so it lives on that tab.
  Tabs::Tab& set = applyMode.tab(IMPORT_HEIGHT_SET);
  set += minYText.create(Vec2(0.48f, -0.27f), MLTC(u"MinY:", LANG_RUSSIAN, u"Мин. Y:", LANG_CHINESE, u"最小Y:"),
                         &rightStyle);
  const Rect fmin = FieldRect(0.48f, -0.27f);
  set += minY.create(fmin, u"-16");
  minY.desc(MLTC(u"Minimum Y (meters)", LANG_POLISH, u"Minimalne Y (metry)", LANG_GERMAN, u"Minimales Y (Meter)",
                 LANG_RUSSIAN, u"Минимальная Y (метры)", LANG_PORTUGUESE, u"Y Mínimo (metros)", LANG_CHINESE,
                 u"最小Y（米）"));
  // The caption column of the second field: fmin ends at 0.48 + 0.19 = 0.67, so xmax is 0.80.
  // createTop() places its "Z:" captions by the same sum, which keeps MaxY under the Z fields.
  const Flt xmax = fmin.max.x + 0.13f;
  *this += maxYText.create(Vec2(xmax, -0.27f), MLTC(u"MaxY:", LANG_RUSSIAN, u"Макс. Y:", LANG_CHINESE, u"最大Y:"),
                           &rightStyle);
  *this += maxY.create(FieldRect(xmax, -0.27f), u"16");
  maxY.desc(MLTC(u"Maximum Y (meters)", LANG_POLISH, u"Maksymalne Y (metry)", LANG_GERMAN, u"Maximales Y (Meter)",
                 LANG_RUSSIAN, u"Максимальная Y (метры)", LANG_PORTUGUESE, u"Y Máximo (metros)", LANG_CHINESE,
                 u"最大Y（米）"));
  createBottom();
  // The preview keeps the address of imagePreview, so setImage() can replace the picture later
  // without touching the preview again.
  AddPreview(*this, preview, imagePreview);
}

// Both old images go before the new file is read. A file that cannot be read, or is refused for
// its size, therefore leaves the window without a picture, and apply() then returns at once.
void HeightmapImport::setImage(const Str& name) {
  imagePreview.del();
  imageSample.del();
  Image raw;
  if (!ReadPicture(name, raw)) return;
  // A software copy in 32-bit floats: applyVertices() can then read the samples straight from
  // memory. This copy decides whether an import is possible, so its failure ends the call.
  if (!raw.copyTry(imageSample, -1, -1, -1, IMAGE_F32, IMAGE_SOFT, 1)) return;
  raw.copyTry(imagePreview, -1, -1, -1, -1, IMAGE_TEXTURE, -1); // no preview without a device: the import still works
}

Bool HeightmapImport::previewPushed() const { return Ms.bp(0) && Gui.ms() == &preview; }

// --- heights -------------------------------------------------------------------------------------
void HeightmapImport::readFields() {
  // The fields hold metres while the heightmap stores heights as fractions of an area's side. With
  // an area size of 64, for example, "16" becomes 0.25.
  const Flt s = World.areaSize();
  lo = TextFlt(minY()()) / s;
  hi = TextFlt(maxY()()) / s;
}

// Runs from applyArea(), after readFields() has set lo and hi. The sampler relates the picture to
// the whole import rectangle and to this area's place in it, then yields one picture value per
// vertex; the chosen mode combines that with the height already there.
void HeightmapImport::applyVertices(Area& area, const RectI& rect) {
  Image&    heights = area.heightmap()->heights;
  const Int w = heights.x(), h = heights.y();
  if (w <= 0 || h <= 0) return;
  const Byte* src = imageSample.data();
  const UInt  pitch = imageSample.pitch();
  // Only a float image with its memory at hand can be read through src; anything else goes through
  // pixelF().
  const Bool  raw = imageSample.hwType() == IMAGE_F32 && src;
  ImportSampler<Flt> sampler;
  sampler.set(rect, area.xz(), w, h, imageSample.lx(), imageSample.ly(), [&](Int x, Int y) -> Flt {
    if (!raw) return imageSample.pixelF(x, y);
    Flt f;
    // No bounds check here, so the sampler must ask only for pixels inside the picture. The offset
    // is widened before the multiplication, so it is not computed in Int.
    std::memcpy(&f, src + ULong(UInt(y)) * pitch + ULong(UInt(x)) * 4, 4);
    return f;
  });
  const Int  mode = applyMode();
  // A row may be changed in place only if it really is w consecutive floats: float format, no
  // padding columns, and memory to point at. Otherwise the row passes through the buffer and is
  // written back below.
  const Bool direct = heights.hwType() == IMAGE_F32 && heights.lx() == w && heights.data();
  Memc<Flt>  samples, row;
  samples.setNum(w);
  row.setNum(w);
  for (Int j = h - 1; j >= 0; j--) {
    sampler.atRow(j, samples.data());
    // The row's heights as floats (in place when the map holds them so).
    Flt* v = direct ? reinterpret_cast<Flt*>(heights.data() + ULong(UInt(j)) * heights.pitch()) : row.data();
    if (!direct)
      for (Int i = 0; i < w; i++) v[i] = heights.pixelF(i, j);
    const Flt* s = samples.data();
    switch (mode) {
      case IMPORT_HEIGHT_SET:
        // Linear from lo at 0 to hi at 1: with fields -16 and 16, a sample of 0.75 gives 8 metres.
        // Samples are not clamped, and a minimum above the maximum turns the relief upside down.
        for (Int i = 0; i < w; i++) v[i] = lo + (hi - lo) * s[i];
        break;
      case IMPORT_HEIGHT_ADD:
        // Only the maximum counts here: with 16, a sample of 0.5 raises the vertex by 8 metres and
        // a black pixel leaves it alone.
        for (Int i = 0; i < w; i++) v[i] += s[i] * hi;
        break;
      case IMPORT_HEIGHT_SUB:
        for (Int i = 0; i < w; i++) v[i] -= s[i] * hi;
        break;
      default: break;
    }
    if (!direct)
      for (Int i = w - 1; i >= 0; i--) heights.pixelF(i, j, v[i]);
  }
}

// --- colour-map window ---------------------------------------------------------------------------
ColormapImport::~ColormapImport() {
  imagePreview.del();
  imageSample.del();
}

// The captions follow the order of the IMPORT_COLOR_ values, since applyVertices() compares the
// tab's index with them.
void ColormapImport::create() {
  CChar* modes[2] = {u"Set", u"Blend"};
  createTop(Rect(-0.515f, -0.43f, 0.515f, 0.43f), u"Import Colormap", modes, 2, IMPORT_COLOR_SET);
  *this += blendText.create(Vec2(0.02f, -0.27f), u"Blend:", &leftStyle);
  // The row's controls belong to "Blend" alone.
  Tabs::Tab& blend = applyMode.tab(IMPORT_COLOR_BLEND);
  blend += imageAlphaText.create(Vec2(0.48f, -0.27f), u"ImageAlpha:", &rightStyle);
  const Rect box(0.49f, -0.295f, 0.54f, -0.245f);
  blend += imageAlpha.create(box, false);
  imageAlpha.desc(u"Use Image Alpha component during blending process");
  // The tick box ends at 0.54, so the caption ends at 0.67 and the field runs from 0.68 to 0.86.
  const Flt xa = box.max.x + 0.13f;
  blend += alphaText.create(Vec2(xa, -0.27f), u"Alpha:", &rightStyle);
  blend += alpha.create(FieldRect(xa, -0.27f), u"1.0");
  alpha.desc(u"Image Alpha Multiplier");
  createBottom();
  AddPreview(*this, preview, imagePreview);
}

void ColormapImport::setImage(const Str& name) {
  imagePreview.del();
  imageSample.del();
  Image raw;
  if (!ReadPicture(name, raw)) return;
  // The format keeps the alpha channel, which "Blend" may use as a weight for each pixel.
  if (!raw.copyTry(imageSample, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return;
  raw.copyTry(imagePreview, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, -1);
}

Bool ColormapImport::previewPushed() const { return Ms.bp(0) && Gui.ms() == &preview; }

// --- colours -------------------------------------------------------------------------------------
void ColormapImport::readFields() {
  const Flt a = TextFlt(alpha()());
  // Held to 0..1, so a blend never overshoots the picture's colour: "1.5" counts as 1 and "-0.2"
  // as 0.
  multiplier = a >= 1 ? 1 : a > 0 ? a : 0; // also 0 for a text that is no number
}

void ColormapImport::applyVertices(Area& area, const RectI& rect) {
  Image& colors = area.heightmap()->colors;
  // An area without vertex colours gets a white map first, so that "Blend" has a colour to start
  // from. If it cannot be allocated, the area's colours stay absent.
  if (!colors.is()) {
    const Int r = World.hmRes();
    if (!colors.createSoftTry(r, r, 1, IMAGE_R8G8B8)) return;
    for (Int y = 0; y < r; y++)
      for (Int x = 0; x < r; x++) colors.color(x, y, WHITE);
  }
  const Int w = colors.x(), h = colors.y();
  ImportSampler<Vec4> sampler;
  sampler.set(rect, area.xz(), w, h, imageSample.lx(), imageSample.ly(),
              [this](Int x, Int y) { return imageSample.colorF(x, y); });
  const Bool set = applyMode() == IMPORT_COLOR_SET, use_alpha = imageAlpha();
  for (Int j = h - 1; j >= 0; j--)
    for (Int i = w - 1; i >= 0; i--) {
      const Vec4 c = sampler.at(i, j);
      // The old colour is read in both modes: "Blend" starts from it, and "Set" replaces x, y and
      // z but leaves w as it was.
      Vec4       k = colors.colorF(i, j);
      if (set) {
        k.x = c.x, k.y = c.y, k.z = c.z;
      } else {
        // With a multiplier of 0.5 and a picture alpha of 0.5, t is 0.25: a channel at 1.0 blended
        // towards 0 ends at 0.75.
        const Flt t = use_alpha ? multiplier * c.w : multiplier;
        k.x += (c.x - k.x) * t, k.y += (c.y - k.y) * t, k.z += (c.z - k.z) * t;
      }
      colors.colorF(i, j, k);
    }
}

// The menu commands and the drop handlers in map_import.cpp work on these two objects.
// Construction alone gives no controls; create() has to be called for that.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) HeightmapImport HmImport;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ColormapImport ColorImport;
} // namespace MV::Edit
