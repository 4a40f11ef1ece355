// The world editor's three map imports: a picture turned into terrain
// heights ("Import Heightmap"), vertex colours ("Import Colormap") or the
// weights of four materials, one per channel ("Import Materialmap"), over
// a rectangle of areas. The picture covers the rectangle once, its top row
// on the rectangle's high-z edge and its left column on the low-x edge;
// every area of the rectangle is created when missing, loaded, changed,
// saved and unloaded in turn, so memory holds one area at a time (plus the
// undo copies while "Allow Undo" is on). An import is one undo step.
//
// Section index: the rectangle and its limits; the shared window; the
// heightmap, colour-map and material-map windows; one vertex's materials;
// the menu commands.
#pragma once
#include "edit/shell/closable_window.h"
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_image.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"
#include "gui/window_io.h"
#include "math/rect.h"
#include "mesh/material.h"

namespace MV::Edit {
struct Area;

// --- the rectangle and its limits -------------------------------------------------------------
enum IMPORT_AREA_MODE : Int { IMPORT_RADIUS, IMPORT_SIZE, IMPORT_TARGET };

// An inclusive rectangle of area coordinates in 64 bits: the typed fields
// saturate to Int, and a position near the end of that range plus an
// extent reaches past it.
struct ImportRect {
  I64 x0 = 0, z0 = 0, x1 = 0, z1 = 0;

  I64   areas() const; // saturating: each side may be up to 2^32 + 1
  Bool  fitsInt() const;                                          // every bound an Int
  RectI rectI() const;                                            // the bounds held to the Int range
};
// Position (px, pz) and extent (ex, ez) by the mode: a radius around the
// position (negative as 0), a size from it (n areas up from the position,
// -n ending at it, 0 as 1), or the rectangle holding it and the target.
ImportRect ImportAreaRect(Int mode, Int px, Int pz, Int ex, Int ez);

// A mistyped extent would create billions of areas: rectangles of more are refused.
constexpr I64 IMPORT_MAX_AREAS = 65536;
// "Allow Undo" shows up to this many vertices (4,096 areas at a resolution of 65).
constexpr I64 IMPORT_UNDO_VERTICES = 17305600;
// Pictures wider or higher than this are refused before their copy for sampling.
constexpr Int IMPORT_MAX_PICTURE = 16384;
Bool ImportUndoAllowed(const ImportRect& r, Int hm_res);

// --- the shared window --------------------------------------------------------------------------
// A picture drawn fitted into its rectangle; opaque ignores its alpha.
struct ImportPreview : GuiImage {
  const Image* src = null;
  Bool         opaque = false;
  void         draw(const GuiPC& gpc) override;
};

struct MapImport : ClosableWindow {
  // The captions every import has (the windows add their own).
  Text     applyModeText, positionText, posXText, posZText, extXText, extZText, allowUndoText, imageText;
  Tabs     areaMode;  // IMPORT_AREA_MODE
  Tabs     applyMode; // the window's own operations
  TextLine posX, posZ, extX, extZ;
  CheckBox allowUndo;
  Button   applyButton;
  WindowIO io; // no extension filter, rooted at the data folder
  Image    imageSample; // the picture as the window samples it (a memory image)

  ImportRect areaRect64() const; // from the four fields (no number counts as 0)
  RectI      areaRect() const { return areaRect64().rectI(); }
  // Only while the box is on and shown: a hidden box counts as off.
  Bool undoOn() const { return allowUndo() && allowUndo.visible(); }
  // The box shown while the rectangle's vertices are within the limit.
  void refreshUndo();
  // Nothing without a picture (not even the undo step discarded). A
  // rectangle beyond IMPORT_MAX_AREAS is refused with a message before
  // anything is created or discarded. Otherwise the undo step is
  // discarded and every area of the rectangle, created when missing, goes
  // through applyArea.
  void apply();
  // One area: loaded, given a heightmap, marked changed (its undo copy
  // recorded when undoOn), its vertices written, saved and unloaded. An
  // area that cannot be saved stays loaded and changed (counted in `unsaved`).
  void applyArea(Area& area, const RectI& rect);
  Int  unsaved = 0;

  // Reads the file (nothing is kept when it cannot be read or is too large).
  virtual void setImage(const Str& name) = 0;
  virtual Bool previewPushed() const = 0; // the left button went down on a preview this frame

  void update(const GuiPC& gpc) override;

 protected:
  TextDS leftStyle, rightStyle; // the caption column, and the captions that end at their field

  // The window, its title and apply-mode tabs, and the position and extent rows.
  void createTop(const Rect& rect, const Str& title, CChar* const* apply_captions, Int apply_count, Int apply_initial);
  // "Allow Undo:" on its row, "Image:", and "Apply" at the bottom.
  void createBottom();
  // A field starting 0.01 right of its caption's end, 0.18 wide and 0.06 high, centred on y.
  static Rect FieldRect(Flt caption_end, Flt y);
  // A preview of `picture` in the window's preview place, attached to
  // `parent` (the window or a tab), with the tip inviting a drop.
  static void AddPreview(GuiObj& parent, ImportPreview& preview, const Image& picture);
  // The numeric fields read once an area is known to have a heightmap.
  virtual void readFields() {}
  // The import's own operation on the area's vertices.
  virtual void applyVertices(Area& area, const RectI& rect) = 0;

  // The picture as a memory image of its own type; false when it cannot be used.
  static Bool ReadPicture(const Str& name, Image& raw);

 public:
  // False, with a message naming the file, for a picture larger than
  // IMPORT_MAX_PICTURE on a side (the picture readers refuse files
  // announcing one; this holds for whatever a reader does decode).
  static Bool PictureFits(const Image& raw, const Str& name);
};

// --- the heightmap window -------------------------------------------------------------------
enum IMPORT_HEIGHT_MODE : Int { IMPORT_HEIGHT_SET, IMPORT_HEIGHT_ADD, IMPORT_HEIGHT_SUB };

struct HeightmapImport : MapImport {
  Text          heightText, minYText, maxYText;
  TextLine      minY, maxY; // metres; the minimum lives on the "Set" tab
  ImportPreview preview;
  Image         imagePreview; // the picture as a texture

  void create();
  void setImage(const Str& name) override;
  Bool previewPushed() const override;
  ~HeightmapImport() override;

 protected:
  Flt  lo = 0, hi = 0; // the fields over the area size, read per area
  void readFields() override;
  void applyVertices(Area& area, const RectI& rect) override;
};

// --- the colour-map window ------------------------------------------------------------------
enum IMPORT_COLOR_MODE : Int { IMPORT_COLOR_SET, IMPORT_COLOR_BLEND };

struct ColormapImport : MapImport {
  Text          blendText, imageAlphaText, alphaText;
  CheckBox      imageAlpha; // weight the blend by the picture's alpha (on the "Blend" tab)
  TextLine      alpha;      // the blend's multiplier (on the "Blend" tab)
  ImportPreview preview;
  Image         imagePreview;

  void create();
  void setImage(const Str& name) override;
  Bool previewPushed() const override;
  ~ColormapImport() override;

 protected:
  Flt  multiplier = 1; // the field held to 0 .. 1, read per area
  void readFields() override;
  void applyVertices(Area& area, const RectI& rect) override;
};

// --- the material-map window ----------------------------------------------------------------
enum IMPORT_MATERIAL_MODE : Int { IMPORT_MATERIAL_SET, IMPORT_MATERIAL_BLEND };

struct MaterialImport : MapImport {
  static constexpr Int SLOTS = 4, PREVIEWS = 5, PREVIEW_SIZE = 128;

  Text          blendText, intensityText, materialsText;
  Tabs          previewTabs; // RGBA, Red, Green, Blue, Alpha
  TextLine      intensity;   // the channels' multiplier (on the "Blend" tab)
  ImportPreview previewImages[PREVIEWS];
  GuiImage      slotImages[SLOTS]; // red, green, blue, alpha
  MaterialPtr   materials[SLOTS];
  Image         previews[PREVIEWS]; // 128² textures: the picture, its red, green and blue in their colours, its alpha as grey

  // Opens the material list for a slot image, whose pick comes back
  // through listPicked (the material list provides it; nothing until then).
  static void (*materialListSelect)(Ptr target);

  void create();
  void setImage(const Str& name) override;
  Bool previewPushed() const override;
  // Nothing for a slot outside 0 .. 3; none empties the slot.
  void setMaterial(Int slot, const MaterialPtr& material);
  // The slot whose image is `target`, or -1.
  Int  slotOf(const void* target) const;
  // A material the material list picked for a target: taken by the slot
  // whose image the target is, while the world editor is the current editor.
  Bool listPicked(Ptr target, const MaterialPtr& material);
  void update(const GuiPC& gpc) override;
  ~MaterialImport() override;

 protected:
  Flt  factor = 1; // the intensity held to 0 .. 1, read per area
  void readFields() override;
  void applyVertices(Area& area, const RectI& rect) override;
};

extern HeightmapImport HmImport;
extern ColormapImport  ColorImport;
extern MaterialImport  MtrlImport;

// --- one vertex's materials -------------------------------------------------------------------
// value: the channels red, green, blue, alpha (already 0 where the slot's
// palette index is 0); index: the slots' palette indices. Set keeps the
// three strongest (ties in channel order), weights over their sum (as they
// are when the sum is 0). Blend fades the vertex's entries by 1 - the
// strongest of value · n, adds the channels (one material's channels
// merged), keeps the three heaviest (ties in list order), normalised.
void ImportMaterialsSet(const Flt value[4], const Byte index[4], Byte out_index[3], Flt out_weight[3]);
void ImportMaterialsBlend(const Flt value[4], const Byte index[4], Flt n, Byte vtx_index[3], Flt vtx_weight[3]);

// The shell's and the world editor's seams: the windows' creation and
// hiding with the heightmap mode, and the files dropped on them.
void InstallMapImports();

namespace WorldCmd {
void ImportHeight();   // "Heightmap/Import Height"
void ImportColor();    // "Heightmap/Import Color"
void ImportMaterial(); // "Heightmap/Import Material"
} // namespace WorldCmd
} // namespace MV::Edit
