// What each kind of element refers to, in the order the report lists it:
// every reference is the name under which the cache holds the resource.
//
// Index: names · meshes and materials · object templates · GUI objects ·
// areas · ElementReferences.
#include "animation/cloth_mesh.h"
#include "animation/skeletons.h"
#include "base/path.h"
#include "edit/browser/element_kinds.h"
#include "edit/browser/verify_paths.h"
#include "file/file.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "graphics/font.h"
#include "graphics/particles.h"
#include "graphics/water_params.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/gui_image.h"
#include "gui/gui_objs.h"
#include "gui/gui_style.h"
#include "gui/list.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "mesh/decal.h"
#include "mesh/mesh_overlay.h"
#include "mesh/meshes.h"
#include "mesh/water.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"

namespace MV::Edit {
using FileCheck = VerifyPathsWindow::FileCheck;

// --- names ---------------------------------------------------------------------------
// The cache's name of a held resource; null holds nothing and passes.
template <typename T> static void Check(FileCheck& c, Cache<T>& cache, const T* data) {
  // A resource for which the cache gives no name is treated like null: both reach check() as an
  // empty Str, so callers pass their pointers untested.
  CChar* name = data ? cache.name(data) : null;
  c.check(name ? Str(name) : Str());
}
static void CheckImage(FileCheck& c, const ImagePtr& image) { Check(c, _Images, image()); }
static void CheckMaterial(FileCheck& c, const MaterialPtr& material) { Check(c, _Materials, material()); }

// --- meshes and materials -----------------------------------------------------------
static void CheckMesh(FileCheck& c, const Mesh& mesh) {
  // The skeleton comes first, then the levels of detail, their parts and the material slots, each
  // from the last to the first. A mesh with two levels of one part each gives level 1 slots 3, 2,
  // 1, 0 and then level 0 slots 3, 2, 1, 0. Turning a loop round would reorder the report.
  Check(c, Skeletons, static_cast<const Skeleton*>(mesh.skeleton()));
  for (Int l = mesh.lods() - 1; l >= 0; l--) {
    const MeshLod& lod = mesh.lod(l);
    for (Int p = lod.parts.elms() - 1; p >= 0; p--)
      for (Int m = 3; m >= 0; m--) CheckMaterial(c, lod.parts[p].material(m));
  }
}
static void CheckMesh(FileCheck& c, const MeshPtr& mesh) {
  // Only the name of a referenced mesh is tested. Its skeleton and materials are references of the
  // mesh's own file, not of the one being checked.
  Check(c, _Meshes, mesh());
}

static void CheckMaterialSlots(FileCheck& c, const Material& m) {
  // The list holds addresses, so the slots are read in place and no ImagePtr is copied.
  for (const ImagePtr* slot : {&m.base_0, &m.base_1, &m.detail_map, &m.macro_map, &m.reflection_map, &m.light_map})
    CheckImage(c, *slot);
}

// --- object templates ------------------------------------------------------------------
static void CheckObject(FileCheck& c, const Game::ObjParams& o) {
  // The base is tested by name and not entered, so a chain of templates costs one check here,
  // however long it is.
  Check(c, Game::ObjParams::_Objs, o.base()());
  CheckMesh(c, o.mesh());
  CheckMaterial(c, o.material());
  Check(c, _PhysBodies, o.phys()());
}

// --- GUI objects ----------------------------------------------------------------------
static void CheckStyle(FileCheck& c, const GuiStyle* style) { Check(c, GuiStyles, style); }
static void CheckTextStyle(FileCheck& c, const TextDS* style) { Check(c, TextDSs, style); }

static void CheckSlideBar(FileCheck& c, const SlideBar& s) {
  CheckImage(c, s.image);
  for (const Button& b : s.button) CheckImage(c, b.image);
}

// The static_casts are unchecked, so type() must agree with the real class of the object. An
// object's own references are checked before its children's, and a type without a case still has
// its children walked.
static void CheckGuiObj(FileCheck& c, GuiObj& o) {
  switch (o.type()) {
    case GO_BUTTON: CheckImage(c, static_cast<Button&>(o).image); break;
    case GO_COMBOBOX: CheckImage(c, static_cast<ComboBox&>(o).button.image); break;
    case GO_IMAGE: CheckImage(c, static_cast<GuiImage&>(o).image); break;
    case GO_LIST: {
      // The list's element type plays no part here: its text style and its columns are both
      // reached through _List.
      _List& l = static_cast<_List&>(o);
      CheckTextStyle(c, l.textStyle);
      for (Int i = 0; i < l.columns(); i++) CheckImage(c, l.column(i)->button.image);
    } break;
    case GO_PROGRESS: {
      Progress& p = static_cast<Progress&>(o);
      CheckImage(c, p.backImage);
      CheckImage(c, p.progressImage);
    } break;
    case GO_REGION: {
      Region& r = static_cast<Region&>(o);
      // The region's own image is its style's background.
      CheckSlideBar(c, r.slidebar[0]);
      CheckSlideBar(c, r.slidebar[1]);
      CheckStyle(c, r.style);
    } break;
    case GO_SLIDEBAR: CheckSlideBar(c, static_cast<SlideBar&>(o)); break;
    case GO_SLIDER: {
      Slider& s = static_cast<Slider&>(o);
      CheckImage(c, s.image);
      CheckImage(c, s.sliderImage);
    } break;
    case GO_TABS: {
      Tabs& t = static_cast<Tabs&>(o);
      for (Int i = 0; i < t.tabs(); i++) CheckImage(c, t.tab(i).image);
      CheckStyle(c, t.style);
    } break;
    case GO_TEXT: {
      Text& t = static_cast<Text&>(o);
      CheckStyle(c, t.style);
      CheckTextStyle(c, t.tds);
    } break;
    case GO_WINDOW: {
      Window& w = static_cast<Window&>(o);
      CheckStyle(c, w.style);
      for (const Button& b : w.button) CheckImage(c, b.image);
    } break;
    default: break;
  }
  // Children go from the last index to the first, and an index that yields no object is skipped.
  // The recursion is as deep as the objects are nested.
  for (Int i = o.childNum() - 1; i >= 0; i--)
    if (GuiObj* child = o.child(i)) CheckGuiObj(c, *child);
}

static Bool CheckGuiObjects(const Str& path, FileCheck& c) {
  GuiObjs objs;
  if (!objs.load(path)) return false;
  // A temporary parent for the root objects, whose child order then decides the order of the
  // checks. Being declared after objs, it is destroyed before it.
  Region holder;
  holder.create();
  // Only records without a parent type are added to the holder. CheckGuiObj meets the others as
  // children of their parents, so adding them here would pull them out of their place in the tree.
  for (Int i = 0; i < objs.objs.elms(); i++)
    if (const GuiObjs::Obj& rec = objs.objs[i]; !rec.parent_type)
      if (GuiObj* o = objs.objectAt(rec.type, rec.index, -1)) holder += *o;
  for (Int i = holder.childNum() - 1; i >= 0; i--)
    if (GuiObj* o = holder.child(i)) CheckGuiObj(c, *o);
  return true;
}

// --- areas -------------------------------------------------------------------------------
static Bool CheckArea(const Str& path, FileCheck& c) {
  File f;
  // Both failures return before the first check, so a file that opens but does not load adds no
  // lines to the report.
  if (!f.readStdTry(path)) return false;
  // The data is built on an area, and a throwaway one at (0, 0) serves. It is declared before d
  // and so outlives it.
  Game::Area       area(VecI2(0, 0), null);
  Game::Area::Data d(area);
  if (!d.load(f)) return false;
  // The groups follow one another in a fixed order, each from its last element to its first. A
  // material used by several groups is tested each time it turns up; check() is what keeps a bad
  // one from being listed twice.
  for (Int i = d.materials.elms() - 1; i >= 0; i--) CheckMaterial(c, d.materials[i]);
  for (Int i = d.mesh.meshes.elms() - 1; i >= 0; i--) CheckMesh(c, d.mesh.meshes[i]);
  for (Int i = d.water.elms() - 1; i >= 0; i--)
    Check(c, WaterParamsCache, static_cast<const WaterParams*>(d.water[i].params));
  for (Int i = d.decals().elms() - 1; i >= 0; i--) CheckMaterial(c, d.decals()[i].material());
  for (Int i = d.meshOverlays().elms() - 1; i >= 0; i--) CheckMaterial(c, d.meshOverlays()[i].material());
  for (Int i = d.constObjs.elms() - 1; i >= 0; i--) CheckObject(c, d.constObjs[i]);
  for (Int i = d.objs.elms() - 1; i >= 0; i--) CheckObject(c, d.objs[i]);
  for (Int i = d.embedObjs.elms() - 1; i >= 0; i--) {
    // Embedded objects hold mesh, material and body directly instead of through ObjParams, so
    // there is no base to check as in CheckObject.
    const Game::Area::Data::EmbedObj& e = d.embedObjs[i];
    CheckMesh(c, e.mesh);
    CheckMaterial(c, e.material);
    Check(c, _PhysBodies, e.phys());
  }
  for (Int i = d.grassObjs.elms() - 1; i >= 0; i--) {
    const Game::Area::Data::GrassObj& g = d.grassObjs[i];
    CheckMesh(c, g.mesh);
    CheckMaterial(c, g.material);
    Check(c, _PhysBodies, g.phys());
  }
  return true;
}

// --- ElementReferences -------------------------------------------------------------------
Bool ElementReferences(const Str& path, FileCheck& c) {
  // The kind is taken from the path and decides which loader runs. A kind without a case gives
  // false, the same result as a failed load, so a caller cannot tell the two apart.
  switch (ElementKind(path)) {
    case ELEMENT_MESH: {
      // The loaded element lives only to the end of its case. Its names must therefore have gone
      // to check() by then, as they do here.
      Mesh mesh;
      if (!mesh.load(path)) return false;
      CheckMesh(c, mesh);
    } return true;
    case ELEMENT_MATERIAL: {
      Material m;
      if (!m.load(path)) return false;
      CheckMaterialSlots(c, m);
    } return true;
    case ELEMENT_OBJECT: {
      Game::ObjParams o;
      if (!o.load(path)) return false;
      CheckObject(c, o);
    } return true;
    case ELEMENT_PARTICLES: {
      Particles p;
      if (!p.load(path)) return false;
      CheckImage(c, p.image);
    } return true;
    case ELEMENT_CLOTH_MESH: {
      ClothMesh m;
      if (!m.load(path)) return false;
      Check(c, Skeletons, static_cast<const Skeleton*>(m.skeleton()));
      CheckMaterial(c, m.material());
    } return true;
    case ELEMENT_DESTRUCT: {
      DestructMesh m;
      if (!m.load(path)) return false;
      // Each part gives just the name of its mesh, through the MeshPtr overload or the full walk
      // of CheckMesh, whichever fits the type of the part's mesh.
      for (Int i = m.parts() - 1; i >= 0; i--) CheckMesh(c, m.part(i).mesh);
    } return true;
    case ELEMENT_WATER: {
      WaterParams w;
      if (!w.load(path)) return false;
      CheckImage(c, w.diffuse());
      CheckImage(c, w.normal());
      CheckImage(c, w.fakeReflection());
    } return true;
    case ELEMENT_TEXT_STYLE: {
      TextDS t;
      if (!t.load(path)) return false;
      // Template deduction applies no user-defined conversion, so the font is turned into a plain
      // const pointer before Check matches it with the cache.
      Check(c, Fonts, static_cast<const Font*>(t.font));
    } return true;
    case ELEMENT_GUI_STYLE: {
      GuiStyle s;
      if (!s.load(path)) return false;
      for (const ImagePtr* i : {&s.image_back, &s.image_border, &s.image_corner, &s.image_top}) CheckImage(c, *i);
    } return true;
    // GUI objects and areas load inside their helpers, so the helper's result is passed on as the
    // result of the load.
    case ELEMENT_GUI_OBJECTS: return CheckGuiObjects(path, c);
    case ELEMENT_AREA: return CheckArea(path, c);
    default: return false;
  }
}
} // namespace MV::Edit
