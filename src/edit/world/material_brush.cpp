// The "Material Brush" window: its slots, the slope widget and the three
// tool toggles, selection and picking, the frame's steps and the Scale
// tool's drag and save. The per-area painting is in material_brush_paint.cpp.
//
// Section index: window; slots; picking; one frame; the Scale tool; slope widget.
#include "edit/world/material_brush.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_number.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// Turns one frame's mouse and keyboard state into slot, painting and texture-scale changes.
// update() copies the input into an Input and hands it to paint(), which paints the terrain, picks
// materials, advances the scale drag and then handles clicks on the slots. selectedSlot is the
// state they share: painting, picking and the material list's choice all refer to it. The scale
// drag instead holds its own material from the right press until the release, when the file is
// saved.
void (*MaterialBrush::materialListSelect)(MaterialBrush&) = null;

namespace {
constexpr Color MATERIAL_SLOT_FRAME(0, 0, 0, 112);

// The toggles' tool numbers: Scale 3, Max 1 4, Max 2 5.
void MaterialToolToggled(Ptr user) {
  Button& b = *static_cast<Button*>(user);
  MaterialBrush& w = MaterialBrushWindow;
  // Only switching a toggle on releases the other tools; switching it off just chooses the shader
  // again. A button that is neither Scale nor Max 1 counts as tool 5.
  if (b()) World.deselectOtherTools(&b == &w.scaleToggle ? 3 : &b == &w.max1Toggle ? 4 : 5);
  World.setShader();
}
} // namespace

MaterialBrush::~MaterialBrush() {
  scaledMaterial.clear();
  for (MaterialPtr& m : slotMaterials) m.clear();
}

// --- window --------------------------------------------------------------------------------------
void MaterialBrush::create() {
  const Flt bottom = -D.h();
  Window::create(Rect(-1.045f, bottom, 0.725f, bottom + 0.155f),
                 MLT(u"Material Brush", LANG_POLISH, u"Materiał", LANG_GERMAN, u"Material Pinsel", LANG_RUSSIAN,
                     u"Материал кисти", LANG_PORTUGUESE, u"Pincel do Material"));
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  for (Int i = 0; i < SLOTS; i++) {
    const Flt x = 0.01f + 0.095f * Flt(i);
    *this += slotImages[i].create(Rect(x, -0.1f, x + 0.09f, -0.01f));
    // Storing an empty material also gives the slot its white colour and its tip, so a new slot
    // looks the same as one emptied later.
    setMaterial(i, MaterialPtr());
  }
  // The slope control starts 0.005 after the last slot: slot 13 covers x 1.245 to 1.335, so sx is
  // 1.34.
  const Flt sx = 0.01f + 0.095f * Flt(SLOTS - 1) + 0.09f + 0.005f;
  *this += slope.create(Rect(sx, -0.1f, sx + 0.18f, -0.01f));
  slope.desc(u"Slope limiter\nEdit with LMB and RMB");
  *this += slopeEnable.create(Rect(sx, -0.05f, sx + 0.04f, -0.01f), false);
  slopeEnable.desc(u"Enable Slope Limiter");
  const Flt h = clientSize().y, tx = sx + 0.18f + 0.01f;
  auto      toggle = [&](Button& b, Flt x, Flt cy, CChar* text, CChar* tip) {
    *this += b.create(Rect(x, cy - 0.02f, x + 0.11f, cy + 0.02f), text);
    b.mode = BUTTON_TOGGLE;
    b.desc(tip);
    b.func(MaterialToolToggled, &b);
  };
  toggle(scaleToggle, tx, -h / 2, u"Scale",
         u"Stretch Material's texture.\nTo change material's scale please push the \"Scale\" button and then press "
         u"RMB on the terrain.\n\nWARNING:\nThis setting is per material.\nChanging the scale results in auto "
         u"re-saving the Material file!");
  toggle(max1Toggle, tx + 0.12f, -h / 4, u"Max 1",
         u"Limit the number of materials to a maximum of 1.\nDecreasing the number of materials increases rendering "
         u"performance.");
  toggle(max2Toggle, tx + 0.12f, -h * 3 / 4, u"Max 2",
         u"Limit the number of materials to a maximum of 2.\nDecreasing the number of materials increases rendering "
         u"performance.");
  selectedSlot = 0; // so that select(-1) frames every slot
  select(-1);
}

// --- slots ---------------------------------------------------------------------------------------
void MaterialBrush::select(Int slot) {
  // Selecting the current slot again leaves the frames and other tools alone and only refreshes
  // the shader.
  if (slot != selectedSlot) {
    selectedSlot = slot;
    for (Int i = 0; i < SLOTS; i++) slotImages[i].rectColor = i == slot ? RED : MATERIAL_SLOT_FRAME;
    if (slot >= 0) World.deselectOtherTools(2);
  }
  World.setShader();
}

// An empty selected slot counts as no selection: without `any` the result is empty, with it the
// search starts at slot 0.
MaterialPtr MaterialBrush::selectedMaterial(Bool any) const {
  if (selectedSlot >= 0 && selectedSlot < SLOTS && slotMaterials[selectedSlot]) return slotMaterials[selectedSlot];
  if (any)
    for (const MaterialPtr& m : slotMaterials)
      if (m) return m;
  return MaterialPtr();
}

void MaterialBrush::setMaterial(Int slot, const MaterialPtr& m) {
  if (slot < 0 || slot >= SLOTS) return;
  slotMaterials[slot] = m;
  GuiImage& g = slotImages[slot];
  g.color = m ? Color(m->color) : WHITE;
  g.image = m ? m->base_0 : ImagePtr();
  CChar* name = m ? _Materials.name(m()) : null;
  g.desc(Str(u"Material \"") + (name ? name : u"") +
         u"\"\nPress LMB to select\nPress LMBx2 to edit\nPress RMB to change\nPress Del to remove");
}

void MaterialBrush::refreshSlots() {
  // The copy matters: setMaterial takes a reference and assigns to the same slot, so passing the
  // element itself would make it assign from itself. The call rebuilds the slot's colour, image
  // and tip from the material's present state.
  for (Int i = 0; i < SLOTS; i++) setMaterial(i, MaterialPtr(slotMaterials[i]));
}

void MaterialBrush::toolsOff() {
  select(-1);
  scaleToggle.set(false, true);
  max1Toggle.set(false, true);
  max2Toggle.set(false, true);
}

// --- picking -------------------------------------------------------------------------------------
MaterialPtr MaterialBrush::pickMaterial() const {
  const WorldEditor& w = World;
  const Area*        a = w.area(w.cursor.areaPos);
  if (!a || !a->loaded || !a->heightmap()) return MaterialPtr();
  const Area::Heightmap& hm = *a->heightmap();
  const Int              r = hm.resolution();
  // Rounds down where the other lookups round over r - 1: picking leans
  // one vertex towards +x and +z, as users of the tool are used to.
  const Flt s = w.areaSize();
  // The fraction across the area is scaled by r and floored. With r = 65, 0.99 gives 64.35 and so
  // vertex 64, where scaling by 64 would give 63. Mid keeps a fraction of exactly 1 (65) on the
  // last vertex.
  const Int row = Mid(Floor((w.cursor.position.z / s - Flt(w.cursor.areaPos.y)) * Flt(r)), 0, r - 1);
  const Int col = Mid(Floor((w.cursor.position.x / s - Flt(w.cursor.areaPos.x)) * Flt(r)), 0, r - 1);
  MaterialPtr m[3];
  Flt         wt[3];
  hm.getMaterial(col, row, m[0], wt[0], m[1], wt[1], m[2], wt[2]);
  const MaterialPtr sel = selectedSlot >= 0 ? slotMaterials[selectedSlot] : MaterialPtr();
  if (sel)
    for (Int k = 0; k < 3; k++)
      if (m[k] == sel) {
        // Starts after the selected material's entry and wraps round. With weights 0.5, 0.3, 0.2
        // and the first entry selected, this returns the second; paint() stores it in the slot, so
        // the next pick returns the third, then the first. Entries weighing 0.0002 or less are
        // passed over, and if both others are, the heaviest entry is returned below.
        for (Int n = 1; n <= 2; n++)
          if (wt[(k + n) % 3] > 0.0002f) return m[(k + n) % 3];
        break;
      }
  // On equal weights the earlier entry wins, so a vertex whose weights are all 0 yields its first.
  Int best = 0;
  for (Int k = 1; k < 3; k++)
    if (wt[k] > wt[best]) best = k;
  return m[best];
}

// --- one frame -----------------------------------------------------------------------------------
void MaterialBrush::update(const GuiPC& gpc) {
  Window::update(gpc);
  Input in;
  in.left = Ms.b(0);
  in.right = Ms.b(1);
  in.leftPushed = Ms.bp(0);
  in.rightPushed = Ms.bp(1);
  in.leftDouble = Ms.bd(0);
  in.alt = Kb.alt();
  in.del = Kb.bp(KB_DEL);
  in.delta = Ms.d();
  paint(in);
}

void MaterialBrush::paint(const Input& in) {
  WorldEditor& w = World;
  if (w.mode() != 0) return;
  // 1. Only while the window shows: a hidden world editor keeps its last cursor.
  const Bool painting = visible() && w.cursor.onView && (selectedSlot >= 0 || max1() || max2()) && in.right;
  // Runs once, on the frame a stroke begins, so a held stroke stays one undo step. `painting`
  // ignores cursor.isValid and Alt, so crossing a spot without valid terrain, or pressing Alt
  // midway, does not start a new stroke.
  if (painting && !materialPainting) w.delUndo();
  materialPainting = painting;
  // 2.
  if (painting && w.cursor.isValid && !in.alt) paintAreas();
  // 3.
  if (visible() && w.cursor.isValid) {
    if (selectedSlot >= 0 && in.leftPushed) setMaterial(selectedSlot, pickMaterial());
    // An empty pick leaves no drag, and scaleStep() returns at once. A successful one is already
    // dragged in this same frame.
    if (scaleToggle() && in.rightPushed) scaledMaterial = pickMaterial();
  }
  // 4.
  scaleStep(in);
  // 5.
  if (Gui.window() != this) return;
  for (Int i = 0; i < SLOTS; i++) {
    // At most one slot is handled per frame, with Del ahead of the mouse. The double click is
    // tested before the single push, so a frame reporting both opens the editor instead of
    // toggling the selection.
    if (Gui.ms() != &slotImages[i]) continue;
    if (in.del) {
      setMaterial(i, MaterialPtr());
      Kb.eat(KB_DEL);
    } else if (in.leftDouble) {
      // Selects outright rather than toggling, so the slot ends up selected whatever the first
      // click of the pair did.
      select(i);
      if (Editors.material.editList && slotMaterials[i]) {
        Memc<Str> names;
        if (CChar* n = _Materials.name(slotMaterials[i]())) names.New() = n;
        Editors.material.editList(names);
      }
    } else if (in.leftPushed) {
      select(selectedSlot == i ? -1 : i);
    } else if (in.rightPushed) {
      // The slot is selected before the list opens because the callback receives only the brush,
      // not a slot number.
      select(i);
      if (materialListSelect) materialListSelect(*this);
    }
    break;
  }
}

// --- the Scale tool ------------------------------------------------------------------------------
void MaterialBrush::scaleStep(const Input& in) {
  if (!scaledMaterial) return;
  if (in.right) {
    Ms.freeze();
    Material& m = *scaledMaterial;
    // Holding left as well resets the scale to 1 before this frame's movement is applied, so the
    // scale stays near 1 until left is released.
    if (in.left) m.tex_scale = 1;
    // Equal drags up and down cancel out: a movement of 0.25 takes a scale of 2 to 2.5, and -0.25
    // multiplies by 1 / 1.25 and returns it to 2. Once a limit of 0.01 or 16 cuts a step short,
    // the way back no longer ends at the starting value.
    m.tex_scale = Mid(m.tex_scale * MaterialScaleFactor(in.delta.x + in.delta.y), 0.01f, 16.0f);
    m.validate();
    return;
  }
  // Released: saved once; a material without a cache name has no file.
  SaveMaterial(scaledMaterial);
  // Cleared even when the save failed; otherwise every later frame with the button up would try
  // again and show the error again.
  scaledMaterial.clear();
}

// False without a message when the material is empty or unnamed; only a failed write shows the
// error box. The file is the four bytes "MTRL" followed by the material's own data.
Bool MaterialBrush::SaveMaterial(const MaterialPtr& m) {
  CChar* name = m ? _Materials.name(m()) : null;
  if (!name || !name[0]) return false;
  const Str full = MakeFullDataPath(name), path = GetPath(full);
  const Bool ok = WriteReplace(full, [&](File& f) {
    f.put("MTRL", 4);
    return m->saveData(f, path.is() ? path() : null);
  });
  if (!ok) Gui.msgBox(u"Error", Str(u"Can't save \"") + full + u"\"");
  return ok;
}

// --- slope widget --------------------------------------------------------------------------------
void MaterialBrush::Slope::update(const GuiPC& gpc) {
  if (hidden() || gpc.hidden || Gui.ms() != this || !(Ms.b(0) || Ms.b(1))) return;
  MaterialBrush& w = MaterialBrushWindow;
  const Rect     r = rect + gpc.offset;
  // The pointer's place across the control becomes the limit: 0.045 into a width of 0.18 gives
  // 0.25.
  w.slopeLimit = Mid((Ms.pos().x - r.min.x) / r.w(), 0.0f, 1.0f);
  // Left sets an upper limit and right a lower one; with both held, left wins.
  w.slopeBelow = Ms.b(0);
}

void MaterialBrush::Slope::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  const MaterialBrush& w = MaterialBrushWindow;
  const Rect           r = rect + gpc.offset;
  DisplayState::clip(gpc.clip);
  DisplayDraw::rectL(GREY, r);
  // The ramp y = 0.2 + 0.8 s^2 over the painted range, in 8 segments.
  const Flt from = w.slopeBelow ? 0 : w.slopeLimit, to = w.slopeBelow ? w.slopeLimit : 1;
  auto      at = [&](Flt s) { return Vec2(r.min.x + s * r.w(), r.min.y + (0.2f + 0.8f * s * s) * r.h()); };
  for (Int k = 0; k < 8; k++) {
    const Flt  s0 = from + (to - from) * Flt(k) / 8, s1 = from + (to - from) * Flt(k + 1) / 8;
    const Vec2 a = at(s0), b = at(s1);
    const Flt  low = Min(a.y, b.y);
    // Each segment is a rectangle up to its lower end plus a triangle up to the curve. With slopes
    // below 0.5 painted, a segment spans 1/16 of the width and the last ends at 0.2 + 0.8 · 0.25 =
    // 0.4 of the height.
    DisplayDraw::quad(GREY, Vec2(a.x, r.min.y), Vec2(a.x, low), Vec2(b.x, low), Vec2(b.x, r.min.y));
    DisplayDraw::tri(GREY, a, b, Vec2(b.x, low)); // the ramp rises: b is the higher end
  }
}

// The toggle callback and the slope control reach the brush through this object by name, so a
// second MaterialBrush would have controls that change this one.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) MaterialBrush MaterialBrushWindow;
} // namespace MV::Edit
