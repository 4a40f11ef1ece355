// The world editor's node "World" of the editor settings file: the
// heightmap build options, the brush, the material brush's slots, the
// colour brush's swatches and the general view and cursor options.
// Loading goes through the same setters and menu ticks as the user's
// commands, so the ticks and the work each change needs follow; whatever
// the node does not hold keeps its current value.
//
// Section index: values as text; saving; loading.
#include <cmath>

#include "base/calc_value.h"
#include "base/text_scan.h"
#include "edit/shell/main_menu.h"
#include "edit/world/brush.h"
#include "edit/world/color_brush.h"
#include "edit/world/material_brush.h"
#include "edit/world/material_palette.h"
#include "edit/world/world_editor.h"
#include "file/xml_data.h"

namespace MV::Edit {
namespace {
// --- values as text ------------------------------------------------------------------------------
CChar* const CollidesHeightmaps = u"WE Edit/Cursor Collides with Heightmaps";
CChar* const CollidesObjects = u"WE Edit/Cursor Collides with Objects";
CChar* const Orientation = u"WE View/Camera Screen Controls/Orientation";
CChar* const Zoom = u"WE View/Camera Screen Controls/Zoom";

void Put(XmlNode& node, CChar* name, const Str& value) { node.params.New().set(name, value); }
void Put(XmlNode& node, CChar* name, Bool value) { Put(node, name, Str() + value); }
void Put(XmlNode& node, CChar* name, Int value) { Put(node, name, Str() + value); }

XmlNode& Child(XmlNode& parent, CChar* name) { return parent.nodes.New().set(name); }

// Three numbers, each scanned from where the previous ended; false when
// one is missing or not finite (a colour that does not parse).
Bool ParseColor(const Str& text, Vec& out) {
  CChar* t = text();
  Flt    c[3];
  for (Flt& x : c) {
    CalcValue v;
    t = t ? _TextNumber(t, v) : null;
    if (!t || v.type == CVAL_NONE) return false;
    x = v.type == CVAL_INT ? Flt(v.i) : Flt(v.r);
    if (!std::isfinite(x)) return false;
  }
  out = Vec(c[0], c[1], c[2]);
  return true;
}

// A present parameter's value through `apply`.
template <typename F> void With(XmlNode& node, CChar* name, F apply) {
  if (XmlParam* p = node.findParam(name)) apply(p->value);
}
Bool AsBool(const Str& v) { return TextBool(v()); }
Int  AsInt(const Str& v) { return TextInt(v()); }
} // namespace

// --- saving --------------------------------------------------------------------------------------
void WorldEditor::saveSettings(XmlData& xml) {
  XmlNode& world = xml.nodes.New().set(u"World");
  XmlNode& hm = Child(world, u"Heightmap");
  Put(hm, u"AmbientOcclusion", hmAmbientOcclusion);
  Put(hm, u"Quality", meshQuality());
  XmlNode& phys = Child(world, u"PhysStorage");
  Put(phys, u"Universal", physUniversal);
  Put(phys, u"PhysX", physPhysX);
  Put(phys, u"Bullet", physBullet);
  XmlNode& brush = Child(world, u"Brush");
  Put(brush, u"SizeProportional", Bool(Brush.sizeToggle()));
  Put(brush, u"Image", Brush.imageName);
  XmlNode& materials = Child(world, u"Materials");
  for (const MaterialPtr& m : MaterialBrushWindow.slotMaterials) Put(materials, u"src", MaterialRecordName(m));
  XmlNode& colors = Child(world, u"Colors");
  for (const ColorBrush::Col& c : ColorBrushWindow.swatches) Put(colors, u"color", Str() + c.color);
  XmlNode& general = Child(world, u"General");
  Put(general, u"CursorCollidesWithHeightmaps", MainMenu(CollidesHeightmaps));
  Put(general, u"CursorCollidesWithObjects", MainMenu(CollidesObjects));
  Put(general, u"AreaRadius", areaRadius());
  Put(general, u"ExtraRadius", extraRadius());
  Put(general, u"ActiveViewport", v4.sel());
  Put(general, u"CameraMoveMode", Int(v4.moveMode()));
  Put(general, u"CameraOrientation", MainMenu(Orientation));
  Put(general, u"CameraZoom", MainMenu(Zoom));
}

// --- loading -------------------------------------------------------------------------------------
void WorldEditor::loadSettings(XmlData& xml) {
  XmlNode* world = xml.findNode(u"World");
  if (!world) return;
  if (XmlNode* hm = world->findNode(u"Heightmap")) {
    With(*hm, u"AmbientOcclusion", [&](const Str& v) { ambientOcclusion(AsBool(v)); });
    With(*hm, u"Quality", [&](const Str& v) { meshQuality(AsInt(v)); });
  }
  if (XmlNode* phys = world->findNode(u"PhysStorage")) {
    Bool universal = physUniversal, physx = physPhysX, bullet = physBullet;
    With(*phys, u"Universal", [&](const Str& v) { universal = AsBool(v); });
    With(*phys, u"PhysX", [&](const Str& v) { physx = AsBool(v); });
    With(*phys, u"Bullet", [&](const Str& v) { bullet = AsBool(v); });
    physStorage(universal, physx, bullet);
  }
  if (XmlNode* brush = world->findNode(u"Brush")) {
    // Not quietly: the toggle's own reaction runs.
    With(*brush, u"SizeProportional", [&](const Str& v) { Brush.sizeToggle.set(AsBool(v)); });
    With(*brush, u"Image", [&](const Str& v) { Brush.setImage(v); });
  }
  if (XmlNode* materials = world->findNode(u"Materials"))
    for (Int i = 0; i < MaterialBrush::SLOTS; i++)
      if (XmlParam* p = materials->findParam(u"src", i))
        MaterialBrushWindow.setMaterial(i, MaterialFromRecordName(p->value)); // empty: the slot emptied
  if (XmlNode* colors = world->findNode(u"Colors"))
    for (Int i = 0; i < ColorBrush::SWATCHES; i++)
      if (XmlParam* p = colors->findParam(u"color", i)) {
        Vec c;
        if (ParseColor(p->value, c)) ColorBrushWindow.swatches[i].color = c;
      }
  if (XmlNode* general = world->findNode(u"General")) {
    // Not quietly: each entry's command runs after the GUI's update.
    const struct {
      CChar* param;
      CChar* path;
    } ticks[] = {{u"CursorCollidesWithHeightmaps", CollidesHeightmaps},
                 {u"CursorCollidesWithObjects", CollidesObjects},
                 {u"CameraOrientation", Orientation},
                 {u"CameraZoom", Zoom}};
    for (const auto& t : ticks) With(*general, t.param, [&](const Str& v) { MainMenu(t.path, AsBool(v), false); });
    With(*general, u"AreaRadius", [&](const Str& v) { areaRadius(AsInt(v)); });
    With(*general, u"ExtraRadius", [&](const Str& v) { extraRadius(AsInt(v)); });
    With(*general, u"ActiveViewport", [&](const Str& v) {
      const Int view = AsInt(v);
      if (view >= 0 && view <= 3) cameraView(view);
    });
    With(*general, u"CameraMoveMode", [&](const Str& v) {
      Int m = AsInt(v);
      if (m < 0 || m > 4) m = 0;
      // The setter toggles: through 0 the stored mode is the result.
      cameraMoveMode(0);
      cameraMoveMode(m);
    });
  }
}
} // namespace MV::Edit
