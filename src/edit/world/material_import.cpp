// "Import Materialmap": each channel of a picture (red, green, blue, alpha)
// is the weight of the material in its slot. A vertex keeps three
// materials, so the channels are ordered by strength per vertex and the
// strongest three replace the vertex's materials ("Set") or are blended
// into them ("Blend").
//
// Section index: one vertex; window; picture and previews; slots; update;
// the areas.
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/text_scan.h"
#include "edit/shell/editor.h"
#include "edit/world/area.h"
#include "edit/world/map_import.h"
#include "edit/world/map_import_sample.h"
#include "graphics/color.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- one vertex ----------------------------------------------------------------------------------
void ImportMaterialsSet(const Flt value[4], const Byte index[4], Byte out_index[3], Flt out_weight[3]) {
  // Works on copies, because the sort moves each value together with its palette index and the
  // inputs must stay as given. With red 0.2, green 0.5, blue 0.1 and alpha 0.4, the first pass
  // gives 0.5, 0.2, 0.4, 0.1 and the second 0.5, 0.4, 0.2, 0.1: green, alpha and red are kept and
  // blue is dropped.
  Flt  v[4] = {value[0], value[1], value[2], value[3]};
  Byte m[4] = {index[0], index[1], index[2], index[3]};
  // Three bubble passes with strict comparisons: equal values keep the
  // channel order, and the largest three come first.
  for (Int pass = 0; pass < 3; pass++)
    for (Int k = 0; k < 3; k++)
      if (v[k + 1] > v[k]) {
        const Flt tv = v[k];
        v[k] = v[k + 1], v[k + 1] = tv;
        const Byte tm = m[k];
        m[k] = m[k + 1], m[k + 1] = tm;
      }
  const Flt s = v[0] + v[1] + v[2];
  for (Int k = 0; k < 3; k++) {
    // The sum covers just the three kept values, so 0.5, 0.4 and 0.2 become about 0.45, 0.36 and
    // 0.18. A sum of zero can't be divided by: the vertex then gets index 0 three times, with the
    // values as they are for weights.
    out_index[k] = s != 0 ? m[k] : 0;
    out_weight[k] = s != 0 ? v[k] / s : v[k];
  }
}

void ImportMaterialsBlend(const Flt value[4], const Byte index[4], Flt n, Byte vtx_index[3], Flt vtx_weight[3]) {
  Flt v[4];
  // m ends as the strongest scaled channel, and the old materials keep 1 - m of their weight. With
  // n = 1, red 0.6 and green 0.4 over one old material of weight 1, the old one drops to 0.4. The
  // total of 1.4 is scaled back at the end: red about 0.43, old and green about 0.29.
  Flt m = 0;
  for (Int k = 0; k < 4; k++) {
    v[k] = value[k] * n;
    if (k == 0 || v[k] > m) m = v[k];
  }
  // Seven entries are enough: at most three from the vertex and four from the channels.
  struct Entry {
    Byte index;
    Flt  weight;
  } list[7];
  Int n_list = 0;
  // An old entry with index 0 holds no material, so it is left out and its share goes to the
  // others when the weights are normalised.
  for (Int k = 0; k < 3; k++)
    if (vtx_index[k]) list[n_list++] = {vtx_index[k], vtx_weight[k] * (1 - m)};
  // The order matters on ties, because the sort below is stable: old materials come before new
  // ones, and among new ones alpha wins over blue, green and red when places run out.
  for (Int k = 3; k >= 0; k--) { // alpha, blue, green, red
    if (!index[k]) continue;
    Int found = -1;
    for (Int e = n_list - 1; e >= 0; e--)
      if (list[e].index == index[k]) {
        found = e;
        break;
      }
    // A material that the vertex already has, or that two slots share, adds up in one entry
    // instead of taking two of the three places.
    if (found >= 0) list[found].weight += v[k];
    else list[n_list++] = {index[k], v[k]};
  }
  // Heaviest first; entries of equal weight keep their order.
  for (Int a = 1; a < n_list; a++)
    for (Int b = a; b > 0 && list[b].weight > list[b - 1].weight; b--) {
      const Entry t = list[b];
      list[b] = list[b - 1], list[b - 1] = t;
    }
  // Entries after the third are lost here, so the weights that stay are rescaled to a sum of 1.
  // Places without an entry get index 0 and weight 0, and a sum of zero is left undivided.
  Flt sum = 0;
  for (Int k = 0; k < 3; k++) {
    vtx_index[k] = k < n_list ? list[k].index : 0;
    vtx_weight[k] = k < n_list ? list[k].weight : 0;
    sum += vtx_weight[k];
  }
  if (sum != 0)
    for (Int k = 0; k < 3; k++) vtx_weight[k] /= sum;
}

// --- window --------------------------------------------------------------------------------------
void (*MaterialImport::materialListSelect)(Ptr target) = null;

MaterialImport::~MaterialImport() {
  for (Image& p : previews) p.del();
  imageSample.del();
  for (MaterialPtr& m : materials) m.clear();
}

void MaterialImport::create() {
  CChar* modes[2] = {u"Set", u"Blend"};
  createTop(Rect(-0.515f, -0.535f, 0.515f, 0.535f), u"Import Materialmap", modes, 2, IMPORT_MATERIAL_SET);
  applyMode.tab(IMPORT_MATERIAL_SET).desc(u"Apply materials ignoring previous heightmap settings");
  applyMode.tab(IMPORT_MATERIAL_BLEND).desc(u"Apply materials by blending them together with previous heightmap settings");
  *this += blendText.create(Vec2(0.02f, -0.27f), u"Blend:", &leftStyle);
  Tabs::Tab& blend = applyMode.tab(IMPORT_MATERIAL_BLEND);
  blend += intensityText.create(Vec2(0.67f, -0.27f), u"Intensity:", &rightStyle);
  blend += intensity.create(FieldRect(0.67f, -0.27f), u"1.0");
  intensity.desc(u"Material Intensities Multiplier");
  createBottom();
  CChar* tabs[PREVIEWS] = {u"RGBA", u"Red", u"Green", u"Blue", u"Alpha"};
  *this += previewTabs.create(Rect(0.75f, -0.68f, 1.0f, -0.38f), 0, tabs, PREVIEWS);
  previewTabs.layout(TABS_VERTICAL);
  previewTabs.valid(true);
  previewTabs.set(0, true);
  for (Int k = 0; k < PREVIEWS; k++) {
    AddPreview(previewTabs.tab(k), previewImages[k], previews[k]);
    previewImages[k].opaque = true;
  }
  *this += materialsText.create(Vec2(0.02f, -0.72f), u"Materials:", &leftStyle);
  const Color frames[SLOTS] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                               Color(255, 255, 255, 255)};
  CChar* const channels[SLOTS] = {u"Red", u"Green", u"Blue", u"Alpha"};
  for (Int k = 0; k < SLOTS; k++) {
    GuiImage& g = slotImages[k];
    *this += g.create(Rect(0.4f + 0.15f * Flt(k), -0.86f, 0.54f + 0.15f * Flt(k), -0.72f));
    g.rectColor = frames[k];
    g.desc(Str(u"Press LMB to select\nPress RMB to remove\nThis slot sets the Material for ") + channels[k] +
           u" Channel intensity of the source image");
  }
}

// --- picture and previews ------------------------------------------------------------------------
void MaterialImport::setImage(const Str& name) {
  // The old picture goes first, so a file that can't be read leaves the window empty instead of
  // showing previews of an earlier one.
  for (Image& p : previews) p.del();
  imageSample.del();
  Image raw;
  if (!ReadPicture(name, raw)) return;
  // IMAGE_SOFT keeps this full-size copy in system memory, where applyVertices reads its pixels
  // through colorF.
  if (!raw.copyTry(imageSample, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, -1)) return;
  raw.del();
  // 128² with the corners on the picture's corners, one memory copy per
  // channel view, each then made a texture with its mip levels.
  Image small;
  if (!imageSample.copyTry(small, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) return;
  small.resize(PREVIEW_SIZE, PREVIEW_SIZE, FILTER_LINEAR, true);
  for (Int k = 0; k < PREVIEWS; k++) {
    Image view;
    // Each view needs its own copy, because the loop below overwrites pixels that the next view
    // still has to read. View 0 keeps the four channels together, and a failed copy costs just
    // that one preview.
    if (!small.copyTry(view, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1)) continue;
    if (k)
      for (Int y = 0; y < view.y(); y++)
        for (Int x = 0; x < view.x(); x++) {
          const Color c = view.color(x, y);
          Color       o = k == 1 ? Color(c.r, 0, 0, 255)
                        : k == 2 ? Color(0, c.g, 0, 255)
                        : k == 3 ? Color(0, 0, c.b, 255)
                                 : ColorBrightness(Flt(c.a) / 255);
          view.color(x, y, o);
        }
    view.copyTry(previews[k], -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0, FILTER_LINEAR);
  }
}

Bool MaterialImport::previewPushed() const {
  if (!Ms.bp(0)) return false;
  for (const ImportPreview& p : previewImages)
    if (Gui.ms() == &p) return true;
  return false;
}

// --- slots ---------------------------------------------------------------------------------------
void MaterialImport::setMaterial(Int slot, const MaterialPtr& material) {
  if (slot < 0 || slot >= SLOTS) return;
  materials[slot] = material;
  slotImages[slot].image = material ? material->base_0 : ImagePtr();
}

// Slots are recognised by address, so null or another widget simply gives -1 and update can pass
// whatever is under the mouse.
Int MaterialImport::slotOf(const void* target) const {
  for (Int k = 0; k < SLOTS; k++)
    if (target == &slotImages[k]) return k;
  return -1;
}

// Second half of a pick that update starts: the slot image handed to materialListSelect comes back
// here as target, and slotOf turns it into a slot number again. False tells the caller that the
// pick was not taken and no slot changed.
Bool MaterialImport::listPicked(Ptr target, const MaterialPtr& material) {
  const Int k = slotOf(target);
  if (k < 0 || Mode() != MODE_WORLD) return false;
  setMaterial(k, material);
  return true;
}

// --- update --------------------------------------------------------------------------------------
void MaterialImport::update(const GuiPC& gpc) {
  MapImport::update(gpc);
  if (Gui.window() != this || hidden()) return;
  const Int k = slotOf(Gui.ms());
  if (k < 0) return;
  if (Ms.bp(0)) {
    if (materialListSelect) materialListSelect(&slotImages[k]);
  } else if (Ms.bp(1)) {
    setMaterial(k, MaterialPtr());
  }
}

// --- the areas -----------------------------------------------------------------------------------
void MaterialImport::readFields() {
  // Limits the typed intensity to 0..1: 1.5 becomes 1, -2 becomes 0, and a NaN fails both
  // comparisons and gives 0. With channels in 0..1 this keeps 1 - m in ImportMaterialsBlend from
  // going negative.
  const Flt n = TextFlt(intensity()());
  factor = n >= 1 ? 1 : n > 0 ? n : 0;
}

// The area must have a heightmap, and readFields must have run before, since factor is used here
// in blend mode.
void MaterialImport::applyVertices(Area& area, const RectI& rect) {
  Heightmap& hm = *area.heightmap();
  // The slots' palette indices, alpha first; a full palette gives none.
  Byte index[SLOTS];
  // getMaterialIndex appends a material that the palette lacks, so this loop can change the
  // palette, and its order decides the new indices. Both 0 and -1 end as 0, which marks the slot
  // as unused below.
  for (Int k = SLOTS - 1; k >= 0; k--) {
    const Int i = hm.palette.getMaterialIndex(materials[k]);
    index[k] = Byte(i > 0 ? i : 0);
  }
  const Int w = hm.mtrlIndex.x(), h = hm.mtrlIndex.y();
  // The loops address indices and weights with the same i and j, so both images must have one
  // size.
  if (w <= 0 || h <= 0 || hm.mtrlBlend.x() != w || hm.mtrlBlend.y() != h) return;
  ImportSampler<Vec4> sampler;
  sampler.set(rect, area.xz(), w, h, imageSample.lx(), imageSample.ly(),
              [this](Int x, Int y) { return imageSample.colorF(x, y); });
  const Bool set = applyMode() == IMPORT_MATERIAL_SET;
  for (Int j = h - 1; j >= 0; j--)
    for (Int i = w - 1; i >= 0; i--) {
      const Vec4 c = sampler.at(i, j);
      Flt        value[SLOTS] = {c.x, c.y, c.z, c.w};
      // A channel without a material must not take weight. With red 0.8 in an unused slot and
      // green 0.2, "Set" then gives green the full weight of 1, and "Blend" does not fade the old
      // materials on account of red.
      for (Int k = 0; k < SLOTS; k++)
        if (!index[k]) value[k] = 0;
      VecB4 vi = hm.index(i, j);
      Byte  m[3] = {vi.x, vi.y, vi.z};
      Vec   b = hm.blend(i, j);
      Flt   wt[3] = {b.x, b.y, b.z};
      if (set) ImportMaterialsSet(value, index, m, wt);
      else ImportMaterialsBlend(value, index, factor, m, wt);
      vi.x = m[0], vi.y = m[1], vi.z = m[2]; // byte 3 kept
      hm.index(i, j, vi);
      hm.blend(i, j, Vec(wt[0], wt[1], wt[2]));
    }
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) MaterialImport MtrlImport;
} // namespace MV::Edit
