// The material editor's window: the slider mappings, the two windows and
// their controls, and the copies between the material and the controls.
//
// Section index: slider mappings; texts; creation; controls and material.
#include "edit/asset/material_editor.h"

#include "application/kb_codes.h"
#include "base/app.h"
#include "base/enum.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/scalar.h"
#include "math/tube.h"
#include "mesh/mesh_base.h"

namespace MV::Edit {
// --- slider mappings -----------------------------------------------------------------
namespace {
// Builds the material editor's two windows and carries values between the edited material and the
// controls. create() makes the widgets from the tables below, then starts on ownMaterial and calls
// toGui(). From there `edited` is the shared state: toGui() shows it in the controls, and
// fromGui() writes the controls back into it and validates it. The combo boxes and the cull flag
// go through afterChange(), while a slider's callback just sets `unsaved`. The tables are matched
// by index alone, so their order must follow the SLOT and BUTTON enumerations and the rows of
// MaterialParam().
constexpr Flt MTRL_BUMP_MAX = 0.09f;
}

// Bump is scaled, so s = 0.5 gives 0.045. Rows without a case of their own hold the slider
// position itself as their value.
Flt MaterialParamValue(Int row, Flt s) {
  if (row == MATERIAL_PARAM_BUMP) return MTRL_BUMP_MAX * s;
  // Squaring leaves more of the slider's travel to small scales: s = 0.5 gives Sqr(4) = 16, well
  // below the midpoint of 25.
  if (row == MATERIAL_PARAM_DET_SCALE) return Sqr(6 * s + 1); // 1 to 49
  return s;
}

// Inverse of MaterialParamValue(): a detail scale of 16 gives (4 - 1) / 6 = 0.5. The Max keeps a
// negative value out of the square root. The result is not clamped (a scale of 0 gives -1/6), so
// toGui() does that.
Flt MaterialParamSlider(Int row, Flt v) {
  if (row == MATERIAL_PARAM_BUMP) return v / MTRL_BUMP_MAX;
  if (row == MATERIAL_PARAM_DET_SCALE) return (Sqrt(Max(v, 0.0f)) - 1) / 6;
  return v;
}

// Returns a reference into m, so toGui() reads and fromGui() writes through the same mapping.
// Cases 11 and 12 must stay in step with MATERIAL_PARAM_BUMP and MATERIAL_PARAM_DET_SCALE, which
// pick the two special slider mappings. Row 14, and any number without a case, ends at reflect.
Flt& MaterialParam(Material& m, Int row) {
  switch (row) {
    case 0: return m.color.x;
    case 1: return m.color.y;
    case 2: return m.color.z;
    case 3: return m.color.w;
    case 4: return m.ambient.x;
    case 5: return m.ambient.y;
    case 6: return m.ambient.z;
    case 7: return m.specular;
    case 8: return m.sss;
    case 9: return m.glow;
    case 10: return m.rough;
    case 11: return m.bump;
    case 12: return m.det_scale;
    case 13: return m.det_power;
    default: return m.reflect;
  }
}

// --- texts ---------------------------------------------------------------------------
namespace {
// The pointer must have been registered as a MaterialEditor*, as `this` is in create(), because
// the cast from an untyped pointer checks nothing.
MaterialEditor& MtrlEditor(Ptr user) { return *static_cast<MaterialEditor*>(user); }

// The texts of one slider row; the row number is the index in the table.
struct MtrlParamRow {
  CChar* caption;
  CChar* tip;
};
// Same order as the cases of MaterialParam(). A row moved in one place alone would put a caption
// beside a slider that edits another value.
const MtrlParamRow MtrlParamRows[MATERIAL_PARAMS] = {
    {u"Red", u"Color Red"},
    {u"Green", u"Color Green"},
    {u"Blue", u"Color Blue"},
    {u"Alpha", u"Color Alpha"},
    {u"AmbRed", u"Ambient Red"},
    {u"AmbGreen", u"Ambient Green"},
    {u"AmbBlue", u"Ambient Blue"},
    {u"Specular", u"Specular"},
    {u"Sub-Surf", u"Sub-Surface Scattering"},
    {u"Glow", u"Glow"},
    {u"Rough", u"Roughness"},
    {u"Bump", u"Bumpiness"},
    {u"DetScale", u"Detail Scale"},
    {u"DetPower", u"Detail Power"},
    {u"Reflect", u"Reflection Power"},
};
// Indexed by SLOT, like slotImage and slotLabel.
CChar* const MtrlSlotNames[MaterialEditor::SLOTS] = {u"Base 0", u"Base 1",  u"Detail",
                                                     u"Macro",  u"Reflect", u"LightMap"};

// One button's text, place and starting state. Rectangles are relative to the window, with y
// running from 0 at the top to negative values below. `tip` may be null, and create() then sets no
// description.
struct MtrlButtonRow {
  CChar* text;
  Rect   rect;
  Int    mode;
  Bool   on;
  CChar* tip;
};
// Indexed by BUTTON and parallel to MtrlButtonFuncs, so a new button needs an entry at the same
// place in all three. The two toggles that start on are those read by compress() and pow2().
const MtrlButtonRow MtrlButtonRows[MaterialEditor::BUTTONS] = {
    {u"Get", Rect(0.01f, -0.11f, 0.17f, -0.06f), BUTTON_DEFAULT, false, u"Get Material from current selection"},
    {u"Set", Rect(0.01f, -0.17f, 0.17f, -0.12f), BUTTON_DEFAULT, false, u"Apply Material to current selection"},
    {u"Reload", Rect(0.18f, -0.11f, 0.46f, -0.06f), BUTTON_DEFAULT, false,
     u"Reload Material from file, discarding any changes made"},
    {u"Overwrite", Rect(0.18f, -0.17f, 0.46f, -0.12f), BUTTON_DEFAULT, false,
     u"Overwrite changes made to material file"},
    {u"New", Rect(0.47f, -0.11f, 0.59f, -0.06f), BUTTON_DEFAULT, false, u"Create new material for editing"},
    {u"X", Rect(0.47f, -0.17f, 0.525f, -0.12f), BUTTON_DEFAULT, false,
     u"Flip Normal Texture X channel\nWarning: This automatically resaves the GFX texture file!"},
    {u"Y", Rect(0.535f, -0.17f, 0.59f, -0.12f), BUTTON_DEFAULT, false,
     u"Flip Normal Texture Y channel\nWarning: This automatically resaves the GFX texture file!"},
    {u"Compress", Rect(0.01f, -0.93f, 0.24f, -0.88f), BUTTON_TOGGLE, true,
     u"Use texture compression when applying new textures"},
    {u"Power of 2", Rect(0.01f, -0.99f, 0.24f, -0.94f), BUTTON_TOGGLE, true,
     u"Automatically resize newly applied textures to power of 2 size.\nThis is needed for old video cards which "
     u"don't support other texture sizes."},
    {u"Preview", Rect(0.25f, -0.93f, 0.49f, -0.88f), BUTTON_TOGGLE, false, null},
    {u"Make Bump", Rect(0.25f, -0.99f, 0.49f, -0.94f), BUTTON_DEFAULT, false,
     u"Automatically generate a bump map basing on the color map.\nWarning: This automatically modifies and resaves "
     u"the GFX texture files and Material MTRL file, pressing Undo won't work!\nPrevious textures can be only "
     u"restored by re-applying external BMP, PNG, JPG, TGA, DDS, PSD images."},
    {u"<<", Rect(0.5f, -0.96f, 0.59f, -0.91f), BUTTON_TOGGLE, false, null},
};
// A null entry gets no callback. Compress and Power of 2 need none, since their `on` state is read
// at the moment textures are imported or merged.
void (*const MtrlButtonFuncs[MaterialEditor::BUTTONS])(Ptr) = {
    [](Ptr u) { MtrlEditor(u).mtrlGet(); },
    [](Ptr u) { MtrlEditor(u).mtrlSet(); },
    [](Ptr u) { MtrlEditor(u).reloadCmd(); },
    [](Ptr u) { MtrlEditor(u).overwriteCmd(); },
    [](Ptr u) { MtrlEditor(u).from(MaterialPtr(), true); },
    [](Ptr u) { MtrlEditor(u).flip(0); },
    [](Ptr u) { MtrlEditor(u).flip(1); },
    null,
    null,
    [](Ptr u) {
      // Goes by the window's own visibility and not by the button's state, so a click still does
      // the right thing after the window was hidden in another way, such as by hide().
      MaterialEditor& e = MtrlEditor(u);
      if (e.previewWindow.hidden()) e.previewWindow.activate();
      else e.previewWindow.hide();
    },
    [](Ptr u) { MtrlEditor(u).makeBump(); },
    [](Ptr u) { MtrlEditor(u).collapse(MtrlEditor(u).buttons[MaterialEditor::B_COLLAPSE].on); },
};

CChar* const MtrlViewportTip = u"Press LMB to rotate the camera\nPress RMB to move the light";

// Writes just the first three entries, which are the ones create() leaves null in its longer list
// of tabs. The texts are literals, so the pointers stay valid.
void MtrlShapeNames(CChar* names[3]) {
  switch (App.lang) {
    case LANG_POLISH: names[0] = u"Kula", names[1] = u"Walec", names[2] = u"Sześcian"; break;
    case LANG_GERMAN: names[0] = u"Ball", names[1] = u"Röhre", names[2] = u"Box"; break;
    case LANG_RUSSIAN: names[0] = u"Мяч", names[1] = u"Труба", names[2] = u"Коробка"; break;
    case LANG_PORTUGUESE: names[0] = u"Bola", names[1] = u"Tubo", names[2] = u"Caixa"; break;
    default: names[0] = u"Ball", names[1] = u"Tube", names[2] = u"Box"; break;
  }
}

// Drawing callback of both viewports. The tag is the editor that create() passes along with the
// callback.
void MtrlPreviewDraw(Viewport& v) { static_cast<MaterialEditor*>(v.tag)->drawPreview(); }

// The element names of an enumeration, for a combo box (empty without one).
void MtrlEnumNames(const Enum* e, Memc<CChar8*>& names) {
  // Cleared first, so filling again does not append to old names. The list holds pointers and not
  // copies of the texts, so the enumeration's names must outlive it.
  names.clear();
  if (e)
    for (Int i = 0; i < e->elms(); i++) names.New() = e->elm(i).name;
}
} // namespace

// --- creation ------------------------------------------------------------------------
MaterialEditor::~MaterialEditor() = default;

// The order matters: the sliders take their right edge from the viewport, the large preview copies
// the small one's depth range, and toGui() at the end needs the finished controls and a valid
// `edited`.
void MaterialEditor::create() {
  // The main window, at the screen's bottom left.
  ClosableWindow::create(Rect(-D.w(), -D.h(), -D.w() + 1.36f, -D.h() + 1.05f),
                         MLT(u"Material Editor", LANG_GERMAN, u"Material Editieren", LANG_POLISH,
                             u"Edytor Materiału", LANG_RUSSIAN, u"Редактирование материала", LANG_PORTUGUESE,
                             u"Editar Material"));
  barHeight(0.045f);
  Window::hide();

  labelStyle = Gui.textStyles[0];
  labelStyle.align = Vec2(1, 0);
  labelStyle.scale = Vec2(0.0352f, 0.0352f);
  // Copied after alignment and scale are set, so the lit label differs from the plain one in
  // colour alone.
  labelLitStyle = labelStyle;
  labelLitStyle.color = Color(31, 96, 181, 255);
  slotStyle = Text_ds;
  slotStyle.scale *= 0.41f;
  slotStyle.color = BLACK;
  slotStyle.shadow = 0;
  comboStyle = Text_ds;
  comboStyle.scale *= 0.48f;
  comboStyle.color = BLACK;
  comboStyle.shadow = 0;

  // The preview: tabs and viewport.
  CChar* tabs[TABS] = {null, null, null, u"RGB", u"A", u"Spec", u"Bump", u"Normal"};
  // Must run before the tabs are created, since it fills the three null entries.
  MtrlShapeNames(tabs);
  *this += previewTabs.create(Rect(0.6f, -0.105f, 1.345f, -0.06f), 0, tabs, TABS);
  previewTabs.valid(true).set(TAB_BALL, true);
  *this += viewport.create(MtrlPreviewDraw, this);
  viewport.setRect(Rect(0.6f, -0.86f, 1.345f, -0.12f));
  viewport.from = 0.005f;
  viewport.range = 100;
  viewport.desc(MtrlViewportTip);

  // The texture slots.
  for (Int i = 0; i < SLOTS; i++) {
    // Slots start 0.125 apart and are 0.12 wide, so the sixth runs from 1.225 to 1.345 and ends
    // flush with the viewport.
    const Flt  x = 0.6f + 0.125f * i;
    // Image and label share this rectangle, which is why slotUnderMouse() accepts either of them.
    const Rect r(x, -0.99f, x + 0.12f, -0.87f);
    *this += slotImage[i].create(r);
    *this += slotLabel[i].create(r, MtrlSlotNames[i], &slotStyle);
  }

  // The buttons.
  for (Int i = 0; i < BUTTONS; i++) {
    const MtrlButtonRow& b = MtrlButtonRows[i];
    *this += buttons[i].create(b.rect, b.text);
    buttons[i].mode = b.mode;
    buttons[i].set(b.on, true);
    if (b.tip) buttons[i].desc(b.tip);
    if (MtrlButtonFuncs[i]) buttons[i].func(MtrlButtonFuncs[i], this);
  }

  // The parameter rows, of equal height from -0.18 down to -0.71.
  const Flt row_h = (0.71f - 0.18f) / MATERIAL_PARAMS, slider_right = viewport.rect.min.x - 0.01f;
  // A row is 0.53 / 15, about 0.0353, high. The viewport starts at 0.6, so the sliders end at
  // 0.59.
  for (Int i = 0; i < MATERIAL_PARAMS; i++) {
    const Flt top = -0.18f - row_h * i;
    *this += paramLabel[i].create(Vec2(0.01f, top - row_h / 2), MtrlParamRows[i].caption, &labelStyle);
    *this += param[i].create(Rect(0.16f, top - row_h, slider_right, top));
    param[i].setLengths(0.1f, 1.1f);
    param[i].desc(MtrlParamRows[i].tip);
    // Just marks the change; unlike the controls below, a slider does not run fromGui() or
    // changed() from its callback.
    param[i].func([](Ptr u) { MtrlEditor(u).unsaved = true; }, this);
  }

  // The combo boxes and the cull flag.
  *this += comboLabel[0].create(Vec2(0.06f, -0.75f), u"Tech", &comboStyle);
  *this += comboLabel[1].create(Vec2(0.06f, -0.8f), u"Shader", &comboStyle);
  *this += comboLabel[2].create(Vec2(0.06f, -0.85f), u"Type", &comboStyle);
  *this += comboLabel[3].create(Vec2(0.5f, -0.75f), u"Cull", &comboStyle);
  techniqueTree.children.del();
  // The entry's index doubles as the MATERIAL_TECHNIQUE value: toGui() selects by Int(technique)
  // and fromGui() casts the index back. Skipping or sorting entries here would break both.
  for (Int i = 0; i < Int(MATERIAL_TECH_NUM); i++)
    (techniqueTree += MaterialTechniques[i].name).desc(MaterialTechniques[i].desc);
  *this += technique.create(Rect(0.12f, -0.77f, 0.46f, -0.73f), techniqueTree);
  technique.desc(u"Technique");
  *this += cull.create(Rect(0.54f, -0.77f, 0.58f, -0.73f), true);
  cull.desc(u"Specify whether mesh can be 2 sided or not");
  // Both lists must be filled before the combo boxes are created from their data and counts.
  MtrlEnumNames(MaterialUserShader, shaderNames);
  MtrlEnumNames(MaterialUserType, typeNames);
  *this += userShader.create(Rect(0.12f, -0.82f, 0.58f, -0.78f), shaderNames.data(), shaderNames.elms());
  userShader.desc(u"Material User Shader Enum");
  *this += userType.create(Rect(0.12f, -0.87f, 0.58f, -0.83f), typeNames.data(), typeNames.elms());
  userType.desc(u"Material User Type Enum");
  // A choice in one box writes back the whole set of controls through afterChange(), not just that
  // box's value.
  for (ComboBox* c : {&technique, &userShader, &userType}) c->func([](Ptr u) { MtrlEditor(u).afterChange(); }, this);
  cull.func([](Ptr u) { MtrlEditor(u).afterChange(); }, this);

  // The "File" menu.
  menuTree.children.del();
  // The entries hang on this node of menuTree, so they are added before the menu is created from
  // the tree.
  Node<CMenuElm>& f = menuTree.New();
  f.create(u"File");
  (f += u"New").create(u"New", [](Ptr u) { MtrlEditor(u).from(MaterialPtr(), true); }, this);
  (f += u"Save").create(u"Save", [](Ptr u) { MtrlEditor(u).detectPath(), MtrlEditor(u).io.save(); }, this)
      .kbsc(KbSc(KB_F2))
      .desc(u"Save material");
  (f += u"Load").create(u"Load", [](Ptr u) { MtrlEditor(u).loadCmd(); }, this).kbsc(KbSc(KB_F3)).desc(u"Load material");
  f.New(); // a separator
  (f += u"Reload").create(u"Reload", [](Ptr u) { MtrlEditor(u).reloadCmd(); }, this);
  (f += u"Overwrite").create(u"Overwrite", [](Ptr u) { MtrlEditor(u).overwriteCmd(); }, this);
  *this += menu.create(menuTree);

  // Loads with `ask` false, because loadCmd() has asked about unsaved changes before it opens this
  // dialog. The result of save() can be dropped here, since save() reports a failed write itself.
  io.create(u"mtrl", Str(DataPath()), S, [](Str name, Ptr u) { MtrlEditor(u).load(name, false); },
            [](Str name, Ptr u) { MtrlEditor(u).save(name); }, this);

  // The separate large preview at the screen's right edge.
  previewWindow.create(Rect(D.w() - 1.8f, -0.9f, D.w(), 0.9f),
                       MLT(u"Material Preview", LANG_GERMAN, u"Material Vorschau", LANG_POLISH,
                           u"Podgląd Materiału", LANG_RUSSIAN, u"Предпросмотр материала", LANG_PORTUGUESE,
                           u"Pré-visualizaçăo do Material"));
  previewWindow.hide();
  previewWindow += previewViewport.create(MtrlPreviewDraw, this);
  // Read after the window exists, to inset the viewport by 0.01 on all four sides; y is negated
  // because it runs downwards from the top.
  const Vec2 client = previewWindow.clientSize();
  previewViewport.setRect(Rect(0.01f, -client.y + 0.01f, client.x - 0.01f, -0.01f));
  previewViewport.from = viewport.from;
  previewViewport.range = viewport.range;
  previewViewport.desc(MtrlViewportTip);
  Gui += previewWindow;

  // The preview shapes, camera and light.
  const UInt flags = VTX_NRM | VTX_TAN | VTX_TEX0;
  // The index of a shape is its tab number, TAB_BALL to TAB_BOX. The shapes are centred on the
  // origin, the point the camera below looks at.
  previewMesh[0].create(1).parts[0].base.create(Ball(0.3f, Vec(0, 0, 0)), flags, 16);
  previewMesh[1].create(1).parts[0].base.create(Tube(0.15f, 0.6f, Vec(0, 0, 0), Vec(0, 1, 0)), flags, 16);
  previewMesh[2].create(1).parts[0].base.create(Box(Vec(-0.2f, -0.2f, -0.2f), Vec(0.2f, 0.2f, 0.2f)), flags, -1);
  // Their render data waits for the first preview the display can render
  // (it chooses shaders, which need the display's shader files).
  for (Mesh& m : previewMesh) m.setBox();
  // Until this becomes true, setShader() leaves the preview meshes alone.
  previewRendered = false;
  // At 0.51 from the centre the camera stays outside the ball, whose radius is 0.3.
  camera.setFromAt(Vec(0, 0, -0.51f), Vec(0, 0, 0));
  lightAngle[0] = lightAngle[1] = PI / 4;

  Gui += *this;
  // The starting state: the own material is edited, so no cache element is held. It is reset
  // before toGui() reads it.
  edited = &ownMaterial;
  editedRef.clear();
  ownMaterial.reset();
  unsaved = false;
  toGui();
}

GuiObj& MaterialEditor::hide() {
  // The preview window is added to Gui by itself and is not a child of this one, so it has to be
  // hidden explicitly.
  previewWindow.hide();
  return ClosableWindow::hide();
}

void MaterialEditor::setShader() {
  if (previewRendered)
    for (Mesh& m : previewMesh) m.setShader();
}

void MaterialEditor::collapse(Bool on) {
  // The viewport is 0.745 wide, so d is 0.76 and the 1.36 wide window shrinks to 0.60, just the
  // column left of the viewport. The change is relative to the current width, so calls must
  // alternate between on and off, as the toggle button makes them; two calls with true would
  // narrow it twice.
  const Flt d = viewport.rect.w() + 0.015f;
  Rect      r = rect;
  r.max.x += on ? -d : d;
  setRect(r);
}

// --- controls and material -----------------------------------------------------------
Str MaterialEditor::materialName() const {
  // The own material is not a cache element. Callers take the empty name to mean that there is no
  // file to reread or overwrite.
  if (isOwn()) return Str();
  CChar* n = _Materials.name(edited);
  return n ? Str(n) : Str();
}

// The reference points into the material edited right now, so assigning to it changes that
// material. Fetch it again after `edited` switches.
ImagePtr& MaterialEditor::slotTexture(Int slot) {
  Material& m = *edited;
  switch (slot) {
    case SLOT_BASE0: return m.base_0;
    case SLOT_BASE1: return m.base_1;
    case SLOT_DETAIL: return m.detail_map;
    case SLOT_MACRO: return m.macro_map;
    case SLOT_REFLECT: return m.reflection_map;
    default: return m.light_map;
  }
}

void MaterialEditor::toGui() {
  // The own material has no cache name, so its title uses the file it was loaded from, which is
  // empty after "New".
  Str shown = isOwn() ? ownFile : materialName();
  // A file below the data folder is shown relative to it; with an empty data path the name stays
  // whole.
  if (shown.is() && DataPath()[0] && StartsPath(shown(), DataPath())) shown = SkipStartPath(shown, DataPath());
  set(MLT(u"Material - ", LANG_POLISH, u"Materiał - ") + shown);
  const Material& m = *edited;
  // Clamped because a material can hold values beyond the slider's range: a bump of 0.18 maps to 2
  // and is shown at 1.
  for (Int i = 0; i < MATERIAL_PARAMS; i++)
    param[i].set(Mid(MaterialParamSlider(i, MaterialParam(*edited, i)), 0.0f, 1.0f), true);
  technique.set(Int(m.technique), true);
  cull.set(m.cull, true);
  userShader.setText(Str(m.user_shader_name), true, true);
  userType.setText(Str(m.user_type_name), true, true);
  for (Int i = 0; i < SLOTS; i++) slotImage[i].set(slotTexture(i));
}

void MaterialEditor::fromGui() {
  Material& m = *edited;
  // A negative index means that no technique is selected, and the material then keeps the one it
  // has.
  if (technique() >= 0) m.technique = MATERIAL_TECHNIQUE(technique());
  m.cull = cull();
  // Writes the fifteen rows together, whichever control was touched, so the sliders must already
  // show this material.
  for (Int i = 0; i < MATERIAL_PARAMS; i++) MaterialParam(m, i) = MaterialParamValue(i, param[i]());
  m.user_shader_name = Str8(userShader.text());
  m.user_type_name = Str8(userType.text());
  // Comes last, so that it sees the complete set of new values.
  m.validate();
}

void MaterialEditor::afterChange() {
  // Runs before changed(), so the hook finds the new values in the material.
  fromGui();
  changed();
  unsaved = true;
}
} // namespace MV::Edit
