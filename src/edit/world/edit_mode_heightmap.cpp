// The heightmap mode and the brushes' seams of the world editor.
#include "edit/world/edit_mode_heightmap.h"

#include "base/global_order.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/main_menu.h"
#include "edit/world/brush.h"
#include "edit/world/color_brush.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/height_brush.h"
#include "edit/world/map_import.h"
#include "edit/world/material_brush.h"
#include "edit/world/obj_brush.h"
#include "edit/world/resize_windows.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "gui/gui.h"
#include "math/random.h"

namespace MV::Edit {
void EditModeHeightmap::create() {
  HeightBrushWindow.create();
  MaterialBrushWindow.create();
  ColorBrushWindow.create();
  HmImport.create();
  ColorImport.create();
  MtrlImport.create();
  // The heightmap resize window is made with the world editor's dialogs.
}

void EditModeHeightmap::visible(Bool on) {
  MainMenu.setCommand(Str(u"Heightmap"), on);
  if (on) {
    Brush.show();
    HeightBrushWindow.show();
    MaterialBrushWindow.show();
    ColorBrushWindow.show(); // its picker stays as it was
  } else {
    Brush.hide();
    HeightBrushWindow.hide();
    MaterialBrushWindow.hide();
    ColorBrushWindow.hide();
    HmImport.hide();
    ColorImport.hide();
    MtrlImport.hide();
    HeightmapResize.hide();
  }
}

// --- the world editor's seams --------------------------------------------------------------------
namespace {
void BrushStep() { Brush.update(); }
MaterialPtr NewHeightmapMaterial() { return MaterialBrushWindow.selectedMaterial(true); }

// A file dropped on the brush's "Image" window becomes the brush image.
Bool DropOnBrushImage(const Str& name) {
  if (Brush.imageWindow.hidden() || !Brush.imageWindow.contains(Gui.ms())) return false;
  Brush.setImage(name);
  return true;
}
// A material file dropped on a material slot goes into it; a material that
// cannot be loaded gives the cache's empty element (the editor's tolerant mode).
Bool DropOnMaterialSlot(const Str& name) {
  MaterialBrush& w = MaterialBrushWindow;
  if (w.hidden() || !Equal(GetExt(name)(), u"mtrl")) return false;
  for (Int i = 0; i < MaterialBrush::SLOTS; i++)
    if (Gui.ms() == &w.slotImages[i]) {
      w.setMaterial(i, MaterialPtr().get(SkipStartPath(name, DataPath())()));
      return true;
    }
  return false;
}
// An object file dropped on the object brush joins its list.
Bool DropOnObjBrush(const Str& name) {
  ObjBrush& w = ObjBrushWindow;
  if (!w.created || w.hidden() || !w.contains(Gui.ms()) || !Equal(GetExt(name)(), u"obj")) return false;
  w.add(name);
  return true;
}

// In the heightmap mode, with the cursor over the world and no terrain tool
// on, the areas that heightmap Insert and Delete reach are drawn highlighted.
Bool HeightmapHighlight(const VecI2& xz) {
  const WorldEditor& w = World;
  if (w.mode() != 0 || !w.cursor.onView || !w.cursor.isValid || w.hmToolActive()) return false;
  RectI r(w.cursor.areaPos, w.cursor.areaPos);
  r.extend(w.hmSelSize);
  return r.includes(xz);
}

Bool ObjBrushShown() { return ObjBrushWindow.created && ObjBrushWindow.visible(); }
Game::ObjParams::ObjParamsPtr ObjBrushRandom() {
  const ObjBrush& w = ObjBrushWindow;
  if (!w.objs.elms()) return Game::ObjParams::ObjParamsPtr();
  return w.objs[Int(Random(UInt(w.objs.elms())))].params;
}
} // namespace

void InstallBrushes() {
  WorldEditor& w = World;
  w.brushUpdateFunc = BrushStep;
  w.hmCreateMaterial = NewHeightmapMaterial;
  w.hmHighlight = HeightmapHighlight;
  WorldEditor::TerrainTool* t = w.terrainTools;
  t[0].off = [] { HeightBrushWindow.modeTabs.set(-1, true); };
  t[0].active = [] { return HeightBrushWindow.mode() != HEIGHT_NONE; };
  t[1].off = [] { ColorBrushWindow.select(-1); };
  t[1].active = [] { return ColorBrushWindow.selectedColor >= 0; };
  t[2].off = [] { MaterialBrushWindow.select(-1); };
  t[2].active = [] { return MaterialBrushWindow.selectedSlot >= 0; };
  t[3].off = [] { MaterialBrushWindow.scaleToggle.set(false, true); };
  t[3].active = [] { return MaterialBrushWindow.scaleToggle(); };
  t[4].off = [] { MaterialBrushWindow.max1Toggle.set(false, true); };
  t[4].active = [] { return MaterialBrushWindow.max1(); };
  t[5].off = [] { MaterialBrushWindow.max2Toggle.set(false, true); };
  t[5].active = [] { return MaterialBrushWindow.max2(); };
  w.objBrushShown = ObjBrushShown;
  w.objBrushRandom = ObjBrushRandom;
  w.objPaintFunc = [] { ObjBrushWindow.paint(); };
  w.objListLoad = [](const Str& name) { return ObjBrushWindow.load(name); };
  EditModeObject::brushCreate = [] { ObjBrushWindow.create(); };
  EditModeObject::brushHide = [] { ObjBrushWindow.hide(); };
  w.dropTargets.include(DropOnBrushImage);
  w.dropTargets.include(DropOnMaterialSlot);
  w.dropTargets.include(DropOnObjBrush);
  InstallMapImports(); // after the brush's image window: a picture over it is the brush's
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) EditModeHeightmap ModeHeightmap;
} // namespace MV::Edit
