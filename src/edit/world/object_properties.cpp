// The object properties window: its controls and layout, the refresh from
// the current parameters or the selection, the value setters with their
// protocol, and the per-frame checks.
//
// Section index: tables; construction; creation; layout; refresh; setter
// protocol; setters; per frame.
#include "edit/world/object_properties.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "application/cam_handle.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/box.h"
#include "mesh/mesh.h"

namespace MV::Edit {
// --- tables --------------------------------------------------------------------------------------
CChar* const ObjAccessNames[4] = {u"Dynamic", u"Constant", u"Embed into Terrain", u"Grass"};
// Indexed like the names table: the entry number is the access value itself, since refresh sets
// the box from p.access() and the callback hands the box's number back to access(). Reordering one
// table means reordering the other and the enumeration.
CChar* const ObjAccessDescs[4] = {
    u"Encouraged for all dynamic objects.\nThese objects can be accessed, modified, any change of their state will be "
    u"included in SaveGame.",
    u"Encouraged for all static objects which will not change during entire game,\nbut using a custom class with "
    u"methods (for example custom drawing method) is required.\nThese objects can be accessed, modified, however any "
    u"change of their state will not be included in SaveGame.\nUsage of Const Access Mode boosts game saving and "
    u"loading performance, it's faster and makes SaveGame files smaller.",
    u"Encouraged for all static objects which will not change during entire game, and using a custom class with "
    u"methods is not required.\nOnly this mode accepts objects of very big sizes (size greater than the size of a "
    u"single area chunk in X or Z dimensions - by default 64 meters).\nObjects in this mode will be embedded into the "
    u"terrain, which means that they can't be accessed or modified in the game.\nUsage of Embedded Access Mode "
    u"improves general performance and boosts game saving and loading performance, it's faster and makes SaveGame "
    u"files smaller.",
    u"Encouraged for all grass-based objects.\nWorks exactly as \"Embedded\" access mode,\nwith additional control "
    u"of displaying the objects (range, shadow rendering, rendering in mirrors/reflections).",
};
// The entry number is the stored path mode; path() refuses anything above OBJ_PATH_BLOCK, so an
// entry added here has no effect until the enumeration grows with it.
CChar* const ObjPathNames[3] = {u"Create", u"Ignore", u"Fully Block"};
CChar* const ObjPathDescs[3] = {u"Object will be included in Path Mesh generation.",
                                u"Object will not be included in Path Mesh generation.",
                                u"Object will fully block any passage at its location."};
CChar* const ObjQuickCreateNames[5] = {u"Create from Mesh as Box", u"Create from Mesh as Capsule",
                                       u"Create from Mesh as Convex (16 vertexes)",
                                       u"Create from Mesh as Convex (32 vertexes)", u"Create from Mesh as Static Mesh"};

namespace {
// Height of a control row. The y given to the row helpers is the row's top edge, measured
// downwards from the client area's top, so it is negative.
constexpr Flt ROW_H = 0.04f;
// Shown where selected objects differ. It is display text only: ParseScale refuses it because it
// doesn't start with a number, so leaving it in the scale line changes no object.
const Str     MULTIPLE = u"<Multiple Values>";

// In the order of the OVERRIDE enumeration, because OverrideBox looks the tip up by bit number.
CChar* const OverrideTips[ObjectProperties::OV_NUM] = {
    u"Override Scale", u"Override Mesh", u"Override Material", u"Override Align", u"Override Physical Body",
    u"Override Type",  u"Override Access Mode", u"Override Path Mode"};
// First index the axis, second the tab. Tab t stands for alignment value t + 1, so the order left
// to right is part of the data, not only of the look.
CChar* const AlignTips[3][3] = {{u"Align X to left", u"Align X to center", u"Align X to right"},
                                {u"Align Y to bottom", u"Align Y to center", u"Align Y to top"},
                                {u"Align Z to back", u"Align Z to center", u"Align Z to front"}};
CChar* const AlignTexts[3][3] = {{u"L", u"C", u"R"}, {u"B", u"C", u"T"}, {u"B", u"C", u"F"}};
const Str ScaleTip = u"Object Scale (Ctrl+MouseWheel)";
const Str MaterialTip = u"Material file\nUse this only if you want to override the default Material\nPress LMB to change";
const Str AccessGuide =
    u"Object Access Mode\n\nIn first priority Embedded access should be chosen.\n\nIf the object is a grass type then "
    u"Grass should be chosen.\n\nIf the object requires accessing or using custom class with methods (for example "
    u"custom drawing method),\nthen Const access should be chosen.\n\nIf the object is dynamic and requires to be "
    u"manually included in the SaveGame then Dynamic access should be chosen.";

// The control callbacks are plain functions that can't capture the window, so they reach it
// through the one global instance.
ObjectProperties& P() { return ObjProps; }

Int AlignOf(const Game::ObjParams& p, Int axis) { return axis == 0 ? p.alignX() : axis == 1 ? p.alignY() : p.alignZ(); }

// The three controls of a file row: its line, clear and quick select.
void FileRow(ObjectProperties& w, Flt y, Button& button, CChar* label, CChar* tip, TextLine& line, Button& clear,
             CChar* clear_tip, ComboBox& quick, Node<CMenuElm>& files) {
  // Measured from the right edge: the line ends 0.12 before it, then clear and quick select take
  // 0.04 each. The last 0.04 stays free, and the physical body row puts its quick create box
  // there.
  const Flt cw = w.clientSize().x;
  w += button.create(Rect(0.005f, y - ROW_H, 0.145f, y), label);
  button.desc(tip);
  w += line.create(Rect(0.21f, y - ROW_H, cw - 0.12f, y));
  // The name can't be typed. A press on the disabled line is picked up in updateObjMode, which
  // opens the matching file dialog.
  line.disabled(true);
  w += clear.create(Rect(cw - 0.12f, y - ROW_H, cw - 0.08f, y), u"C");
  clear.desc(clear_tip);
  w += quick.create(Rect(cw - 0.08f, y - ROW_H, cw - 0.04f, y), files);
}

void OverrideBox(ObjectProperties& w, Int bit, Flt y) {
  w += w.overrides[bit].create(Rect(0.15f, y - ROW_H, 0.19f, y));
  w.overrides[bit].desc(OverrideTips[bit]);
  // The callback receives only the box, so the bit is found by comparing addresses with the
  // overrides array. The box has already been switched when it is read, so box() is the wanted
  // state.
  w.overrides[bit].func([](Ptr u) {
    CheckBox& box = *static_cast<CheckBox*>(u);
    for (Int b = 0; b < ObjectProperties::OV_NUM; b++)
      if (&P().overrides[b] == &box) P().overrideValue(b, box());
  }, &w.overrides[bit]);
}

// A combo box over a table of names with one description per entry.
void TableBox(ComboBox& box, Node<CMenuElm>& menu, CChar* const* names, CChar* const* descs, Int n) {
  // The menus are namespace-scope objects that outlive the window, so a second create() would
  // append every entry again without this.
  menu.children.del();
  for (Int i = 0; i < n; i++) (menu += names[i]).create(names[i]).desc(descs ? Str(descs[i]) : Str());
  box.setData(menu);
}

Node<CMenuElm> AccessMenu, PathMenu, TypeMenu, QuickCreateMenu;

void OnBase(Ptr) {
  // Opens the base's own file in this window, asking about unsaved changes first. Without a
  // current set, as with several objects selected, or without a base, the button does nothing.
  if (P().cur && P().cur->base()) P().load(Str(Game::ObjParams::_Objs.name(P().cur->base()())), true);
}
// The current parameters in the model editor, in its mode m.
void ModelEdit(Int m) {
  // cur is null while several objects are selected, and the model editor's hooks are optional. The
  // object is loaded before the mode is chosen, so the mode applies to the newly loaded model.
  if (!P().cur || !Editors.model.loadObj) return;
  Editors.model.loadObj(*P().cur);
  if (Editors.model.mode) Editors.model.mode(m);
}
void OnMeshButton(Ptr) { ModelEdit(0); }
void OnScaleLine(Ptr) {
  Vec s;
  // Text that isn't a valid scale yet is ignored, so typing "2, 3, 4" changes nothing at "2, " or
  // "2, 3". The refresh is skipped because it would rewrite the line being typed in.
  if (ObjectProperties::ParseScale(P().scaleLine(), s)) P().scale(s, true);
}
// All three axes are sent whichever was pressed. Tabs count from 0 and alignments from 1, so the
// middle tab gives 2, and a row with no tab chosen (-1) gives 0.
void OnAlign(Ptr) { P().align(P().alignTabs[0]() + 1, P().alignTabs[1]() + 1, P().alignTabs[2]() + 1); }
} // namespace

// --- names ---------------------------------------------------------------------------------------
Str ObjectProperties::BaseFile(const Game::ObjParams& p) {
  return p.base() ? Str(Game::ObjParams::_Objs.name(p.base()())) : Str();
}
Str ObjectProperties::MeshFile(const Game::ObjParams& p) { return p.mesh() ? Str(_Meshes.name(p.mesh()())) : Str(); }
Str ObjectProperties::PhysFile(const Game::ObjParams& p) {
  return p.phys() ? Str(_PhysBodies.name(p.phys()())) : Str();
}
Str ObjectProperties::MaterialFile(const Game::ObjParams& p) {
  return p.material() ? Str(_Materials.name(p.material()())) : Str();
}
Str ObjectProperties::DataName(const Str& path) { return SkipStartPath(path, DataPath()); }

// --- construction --------------------------------------------------------------------------------
ObjectProperties::ObjectProperties() {}
ObjectProperties::~ObjectProperties() {}

// --- creation ------------------------------------------------------------------------------------
void ObjectProperties::create() {
  // 1.
  textStyle = TextDS();
  textStyle.scale *= 0.78f;
  // 2.
  const Flt top = MainMenu.rect.max.y;
  // Placed against the right screen edge under the main menu. The width of 0.86 is also the
  // minimum in sizeLimit.
  Window::create(Rect(D.w() - 0.86f, top - 0.8f, D.w(), top), Str());
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  // 3.
  const Flt cw = clientSize().x;
  FileRow(*this, -0.06f, baseButton, u"Base", u"Edit Base", baseLine, baseClear, u"Clear Base", baseQuick, baseFiles);
  baseButton.func(OnBase);
  baseClear.func([](Ptr) { P().base(Game::ObjParams::ObjParamsPtr()); });

  *this += typeText.create(Vec2(0.075f, -0.12f), u"Type", &textStyle);
  OverrideBox(*this, OV_TYPE, -0.1f);
  TypeMenu.children.del();
  // The type list has no count; the first null name ends it.
  for (Int i = 0; CChar8* n = Game::ObjTypeName(i); i++) (TypeMenu += Str(n)).create(Str(n));
  *this += typeBox.create(Rect(0.21f, -0.14f, cw - 0.04f, -0.1f), TypeMenu);
  typeBox.desc(u"Object Type");
  // The type is passed by its text, not by its entry number, so the order of the list carries no
  // meaning.
  typeBox.func([](Ptr) { P().type(P().typeBox.text()); });

  *this += scaleText.create(Vec2(0.075f, -0.16f), u"Scale", &textStyle);
  OverrideBox(*this, OV_SCALE, -0.14f);
  *this += scaleLine.create(Rect(0.21f, -0.18f, cw - 0.04f, -0.14f));
  scaleLine.desc(ScaleTip);
  scaleLine.func(OnScaleLine);

  FileRow(*this, -0.18f, meshButton, u"Mesh", u"Edit Mesh", meshLine, meshClear, u"Clear Mesh", meshQuick, meshFiles);
  OverrideBox(*this, OV_MESH, -0.18f);
  meshButton.func(OnMeshButton);
  meshClear.func([](Ptr) { P().mesh(MeshPtr()); });

  FileRow(*this, -0.22f, physButton, u"PhysBody", u"Edit Physical Body", physLine, physClear, u"Clear Physical Body",
          physQuick, physFiles);
  OverrideBox(*this, OV_PHYS, -0.22f);
  physButton.func([](Ptr) { ModelEdit(3); });
  physClear.func([](Ptr) { P().phys(PhysBodyPtr()); });
  QuickCreateMenu.children.del();
  for (CChar* n : ObjQuickCreateNames) (QuickCreateMenu += n).create(n);
  *this += quickCreate.create(Rect(cw - 0.04f, -0.26f, cw, -0.22f), QuickCreateMenu);
  quickCreate.desc(u"Quick create Physical Body");
  quickCreate.func([](Ptr) { P().quickCreatePhys(); });

  FileRow(*this, -0.26f, materialButton, u"Material", u"Edit Material", materialLine, materialClear,
          u"Clear Material", materialQuick, materialFiles);
  OverrideBox(*this, OV_MATERIAL, -0.26f);
  materialLine.desc(MaterialTip);
  materialButton.func([](Ptr) {
    if (!P().cur || !Editors.material.editList) return;
    // The set's material, else every part's of the mesh, each once.
    Memc<Str> list;
    // Collects names without repeats by a linear search, skipping parts without a material and
    // materials without a name. A mesh with three parts using materials A, B and A gives the list
    // A, B.
    auto      add = [&](const Material* m) {
      if (!m) return;
      const Str name = _Materials.name(m);
      for (Int j = 0; j < list.elms(); j++)
        if (list[j] == name) return;
      if (name.is()) list.New() = name;
    };
    // A material set on the parameters replaces the mesh's own, so the parts are looked at only
    // when there is none.
    if (P().cur->material()) add(P().cur->material()());
    else if (Mesh* m = P().cur->mesh())
      for (Int i = 0; i < m->parts.elms(); i++) add(m->parts[i].material(0)());
    Editors.material.editList(list);
  });
  materialClear.func([](Ptr) { P().material(MaterialPtr()); });

  *this += accessText.create(Vec2(0.075f, -0.32f), u"Access", &textStyle);
  OverrideBox(*this, OV_ACCESS, -0.3f);
  *this += accessBox.create(Rect(0.21f, -0.34f, cw - 0.04f, -0.3f));
  TableBox(accessBox, AccessMenu, ObjAccessNames, ObjAccessDescs, 4);
  accessBox.desc(AccessGuide);
  accessBox.func([](Ptr) { P().access(P().accessBox()); });

  *this += pathText.create(Vec2(0.075f, -0.36f), u"PathMesh", &textStyle);
  OverrideBox(*this, OV_PATH, -0.34f);
  *this += pathBox.create(Rect(0.21f, -0.38f, cw - 0.04f, -0.34f));
  TableBox(pathBox, PathMenu, ObjPathNames, ObjPathDescs, 3);
  pathBox.desc(u"Object Path Mesh Generation Mode.");
  pathBox.func([](Ptr) { P().path(P().pathBox()); });

  *this += alignText.create(Vec2(0.075f, -0.4f), u"Align", &textStyle);
  OverrideBox(*this, OV_ALIGN, -0.38f);
  const Flt ax[3] = {0.21f, 0.36f, 0.51f};
  for (Int a = 0; a < 3; a++) {
    CChar* texts[3] = {AlignTexts[a][0], AlignTexts[a][1], AlignTexts[a][2]};
    *this += alignTabs[a].create(Rect(ax[a], -0.42f, ax[a] + 0.12f, -0.38f), 0, texts, 3);
    for (Int t = 0; t < 3; t++) alignTabs[a].tab(t).desc(AlignTips[a][t]);
    alignTabs[a].func(OnAlign);
  }

  // Centres a button of width 0.27 at a fraction of the client width. With a width of 0.8, the
  // fraction 0.5 gives a button from 0.265 to 0.535.
  auto button = [&](Button& b, Flt at, CChar* text) {
    const Flt c = cw * at;
    *this += b.create(Rect(c - 0.135f, -0.47f, c + 0.135f, -0.43f), text);
  };
  button(addParamButton, 0.17f, u"Add Param");
  addParamButton.func([](Ptr) { P().addParam(); });
  button(addObjectButton, 0.5f, u"Add Object");
  addObjectButton.func([](Ptr) { P().addObject(); });
  button(previewButton, 0.83f, u"Preview");
  // As a toggle the button also holds the state: layoutBottom, sizeLimit and togglePreview all
  // read previewButton() to learn whether the preview is shown.
  previewButton.mode = BUTTON_TOGGLE;
  previewButton.func([](Ptr) { P().togglePreview(); });

  // 4.
  *this += region.create();
  region.barSize = 0.04f;
  {
    // Static because the region keeps only a pointer to the style, which has to outlive this call.
    // It is copied from the GUI's region style on the first create() and kept for later ones.
    static GuiStyle style = [] {
      GuiStyle s = Gui.regionStyle;
      s.back_color = Color(192, 192, 192, 255);
      return s;
    }();
    region.style = &style;
  }
  menuTree.children.del();
  Node<CMenuElm>& f = menuTree.New();
  f.create(u"File");
  (f += u"New").create(u"New", [](Ptr) { P().newObject(true); }, this).desc(u"Start editing new object");
  (f += u"Save").create(u"Save", [](Ptr) { P().menuSave(); }, this).kbsc(KbSc(KB_F2)).desc(u"Save object");
  (f += u"Load").create(u"Load", [](Ptr) { P().menuLoad(); }, this).kbsc(KbSc(KB_F3)).desc(u"Load object");
  (f += u"Reset").create(u"Reset", [](Ptr) { P().resetParams(); }, this).desc(u"Reset Object properties");
  (f += u"Overwrite")
      .create(u"Overwrite", [](Ptr) { P().menuOverwrite(); }, this)
      .kbsc(KbSc(KB_F2, KBSC_CTRL))
      .desc(u"Overwrite changes");
  *this += menu.create(menuTree);
  *this += preview.create(PreviewDraw);
  previewCam.setSpherical(Vec(0, 0, 0), 3.1415927f, 0, 0, 1);
  *this += physPreview.create();
  physPreview.desc(u"Enable Physical Body preview");
  createDialogs();
  rename.create();
  // 5.
  created = true;
  // The flag has to be set before these calls, because refresh and layoutBottom return at once
  // without it. Clearing the selection makes the own parameters current, and setRect then places
  // the region and the preview for the first time.
  World.objSelClear();
  selChanged();
  setRect(rect);
}

// --- layout --------------------------------------------------------------------------------------
GuiObj& ObjectProperties::del() {
  // Cleared first, so a refresh or a resize arriving during or after the teardown does nothing
  // with the deleted controls.
  created = false;
  params.clear();
  children.clear();
  // Back to the window's own parameters, so no pointer to a world object or a child object is kept
  // while the window doesn't exist.
  cur = &own;
  return Window::del();
}

GuiObj& ObjectProperties::hide() {
  rename.hide();
  return Window::hide();
}

GuiObj& ObjectProperties::setRect(const Rect& r) {
  Window::setRect(r);
  // After the base call, because the layout reads the client size that the new rectangle gives.
  layoutBottom();
  return *this;
}

void ObjectProperties::layoutBottom() {
  if (!created) return;
  const Vec2 c = clientSize();
  // The preview's height. togglePreview and sizeLimit use the same number, so all three have to
  // change together.
  const Flt  h = 0.74f;
  // When off, the preview keeps its size but is moved just below the client area, as well as being
  // hidden.
  if (previewButton()) preview.setRect(Rect(0.01f, -c.y, c.x - 0.01f, -c.y + h));
  else preview.setRect(Rect(0.01f, -c.y - h, c.x - 0.01f, -c.y));
  preview.visible(previewButton());
  const Flt bottom = previewButton() ? preview.rect.max.y + 0.01f : -c.y;
  // The region takes what is left between the button row and either the preview or the window's
  // bottom edge, so it is the part that grows and shrinks with the window.
  region.setRect(Rect(0.01f, bottom, c.x - 0.01f, addParamButton.rect.min.y - 0.01f));
  physPreview.setRect(Rect(preview.rect.min.x, preview.rect.max.y - 0.04f, preview.rect.min.x + 0.04f, preview.rect.max.y));
  physPreview.visible(previewButton());
  for (Int i = 0; i < params.elms(); i++) params[i].layout(i);
  region.setSize(null);
}

Rect ObjectProperties::sizeLimit() const {
  Rect r = Window::sizeLimit();
  // Without the preview the minimum height is 0.6. With it the minimum is 1.35: the same 0.6, the
  // preview's 0.74 and the gap of 0.01.
  r.min.set(0.86f, previewButton() ? 0.74f + 0.61f : 0.6f);
  r.max.set(2, 2 * D.h());
  return r;
}

void ObjectProperties::togglePreview() {
  // The top edge stays; the bottom follows the preview.
  Rect r = rect;
  const Flt h = 0.74f;
  // The button has already switched, so its state is the new one. Showing the preview moves the
  // bottom edge down by 0.75, from 0.2 to -0.55 for example, and hiding it moves it back, which
  // leaves the region's height as it was.
  if (previewButton()) r.min.y -= h + 0.01f;
  else r.min.y += h + 0.01f;
  setRect(r);
}

// --- refresh -------------------------------------------------------------------------------------
Str ObjectProperties::ScaleText(const Vec& s) {
  if (UniformScaleVec(s)) return Str() + s.x;
  return Str() + s.x + u", " + s.y + u", " + s.z;
}

Bool ObjectProperties::ParseScale(const Str& text, Vec& scale) {
  // One number, or three separated by commas, blanks allowed around them.
  std::string t;
  for (Int i = 0; i < text.length(); i++) {
    // The text is copied to plain chars for strtof. A character above 127 wouldn't survive the
    // cast, so it makes the whole text invalid.
    if (text[i] > 127) return false;
    t += char(text[i]);
  }
  Flt         v[3];
  Int         n = 0;
  const char* p = t.c_str();
  for (;;) {
    char*     end = nullptr;
    const Flt f = std::strtof(p, &end);
    // No number at this place, as in "1,," or after a trailing comma, or a fourth number. The
    // count is tested before the store below, which keeps v within its three elements.
    if (end == p || n == 3) return false;
    v[n++] = f;
    while (*end == ' ') end++;
    if (!*end) break;
    if (*end != ',') return false;
    p = end + 1;
  }
  // "2" becomes 2, 2, 2 and "1, 2, 3" is taken as it stands, but with two numbers the third axis
  // would be unknown.
  if (n == 2) return false;
  const Vec s = n == 1 ? Vec(v[0], v[0], v[0]) : Vec(v[0], v[1], v[2]);
  // strtof also accepts "inf" and "nan". One such component makes the sum non-finite, so testing
  // the sum covers all three. The output is written only after every check, so a failed parse
  // leaves the caller's vector alone.
  if (!(Min(s.x, Min(s.y, s.z)) > 0) || !std::isfinite(s.x + s.y + s.z)) return false;
  scale = s;
  return true;
}

Str ObjectProperties::titleText() const {
  const Int sel = World.objSel.elms();
  if (sel >= 2) return Str(u"World Objects (") + sel + u")";
  const Game::ObjParams* single = sel == 1 ? static_cast<const Game::ObjParams*>(World.objSel[0]) : null;
  // A current set that is neither the own one nor the selected object can only have come from
  // editChild. This is tested first, since a child can be edited with or without a world object
  // selected.
  if (cur != &own && cur != single) return u"Child Object";
  if (single) return u"World Object";
  if (!file.is()) return u"Temp Object";
  Str rel = file;
  // A file outside the data folder has no relative form, and its full path stays in the title.
  if (CChar* r = _SkipStartPath(file(), DataPath())) rel = r;
  return Str(u"File Object - ") + rel;
}

void ObjectProperties::selChanged() {
  const Int sel = World.objSel.elms();
  // Also ends the editing of a child object, since cur is always set anew from the selection.
  cur = sel == 0 ? &own : sel == 1 ? static_cast<Game::ObjParams*>(World.objSel[0]) : null;
  refresh();
  World.objListRefresh = true;
}

void ObjectProperties::refresh() {
  if (!created) return;
  // 1.
  params.clear();
  // The rows hold pointers into the parameter sets, so they are dropped before anything is rebuilt
  // from what may be a different set.
  children.clear();
  const Memc<Obj*>& sel = World.objSel;
  if (cur) {
    // 2.
    addObjectButton.show();
    quickCreate.show();
    const Game::ObjParams& p = *cur;
    baseLine.set(BaseFile(p), true);
    // One bit for each box: flags of 5 tick boxes 0 and 2, Scale and Material.
    for (Int b = 0; b < OV_NUM; b++) overrides[b].set((p.overrideFlags >> b) & 1, true);
    typeBox.setText(p.type(), true, true);
    scaleLine.set(ScaleText(p.scale3()), true);
    // For a single set the line can be edited only while it overrides the base's scale.
    scaleLine.disabled(!(p.overrideFlags & Game::ObjParams::OVR_SCALE));
    meshLine.set(MeshFile(p), true);
    physLine.set(PhysFile(p), true);
    materialLine.set(MaterialFile(p), true);
    // Alignments 1 to 3 become tabs 0 to 2, and an alignment of 0 becomes -1, no tab chosen.
    // OnAlign adds the 1 back.
    for (Int a = 0; a < 3; a++) alignTabs[a].set(AlignOf(p, a) - 1, true);
    accessBox.set(p.access(), true);
    pathBox.set(p.path(), true);
  } else if (sel.elms()) {
    // 3. Every value compared with the first selected object's.
    addObjectButton.hide();
    quickCreate.hide();
    // One pass against the first object is enough: if nothing differs from it, all objects are
    // equal and its values can be shown for the whole selection.
    const Game::ObjParams& f = *sel[0];
    Bool base = false, type = false, scale = false, mesh = false, phys = false, material = false, access = false,
         path = false, align[3] = {};
    Byte flags_differ = 0;
    for (Int i = 1; i < sel.elms(); i++) {
      const Game::ObjParams& o = *sel[i];
      base |= o.base() != f.base();
      type |= !Equal(o.type()(), f.type()());
      scale |= o.scale3() != f.scale3();
      mesh |= o.mesh() != f.mesh();
      phys |= o.phys() != f.phys();
      material |= o.material() != f.material();
      access |= o.access() != f.access();
      path |= o.path() != f.path();
      for (Int a = 0; a < 3; a++) align[a] |= AlignOf(o, a) != AlignOf(f, a);
      // XOR leaves a 1 where two objects disagree, and OR gathers these over the selection. With
      // flags 3 and 1 the result is 2, so only box 1, Mesh, is marked as mixed.
      flags_differ |= Byte(o.overrideFlags ^ f.overrideFlags);
    }
    baseLine.set(base ? MULTIPLE : BaseFile(f), true);
    for (Int b = 0; b < OV_NUM; b++) {
      overrides[b].set((f.overrideFlags >> b) & 1, true);
      if ((flags_differ >> b) & 1) overrides[b].setMulti();
    }
    typeBox.setText(type ? MULTIPLE : f.type(), true, true);
    scaleLine.set(scale ? MULTIPLE : ScaleText(f.scale3()), true);
    // Unlike with a single set, the line can be edited here whatever the override flags are, so
    // one scale can be given to the whole selection.
    scaleLine.disabled(false);
    meshLine.set(mesh ? MULTIPLE : MeshFile(f), true);
    physLine.set(phys ? MULTIPLE : PhysFile(f), true);
    materialLine.set(material ? MULTIPLE : MaterialFile(f), true);
    for (Int a = 0; a < 3; a++) alignTabs[a].set(align[a] ? -1 : AlignOf(f, a) - 1, true);
    // No entry of the table fits a mixed selection, so only the text is set.
    if (access) accessBox.setText(MULTIPLE, true, true);
    else accessBox.set(f.access(), true);
    if (path) pathBox.setText(MULTIPLE, true, true);
    else pathBox.set(f.path(), true);
  }
  // Has to run before the child rows are made, because their first row number follows from the
  // number of parameter rows.
  buildRows();
  // The child rows after the parameter rows and one empty row; one more
  // empty row after each set that had children.
  if (cur) {
    // With three parameters in rows 0 to 2, row 3 stays empty. Two children of the current set
    // take rows 4 and 5, row 6 is empty, and the first child found in a base gets row 7.
    Int row = params.elms() + 1;
    Int depth = 0;
    // Walks from the current set up through its bases. The depth limit ends the walk even if the
    // bases form a loop.
    for (Game::ObjParams* set = cur; set && depth < Game::ObjParams::BASE_DEPTH_MAX;
         set = set->base() ? set->base()() : null, depth++) {
      if (!set->subObjects.elms()) continue;
      // Only children of the current set itself count as its own. Those inherited from a base are
      // listed but can't be edited or removed here.
      for (Int i = 0; i < set->subObjects.elms(); i++) children.New().create(row++, set == cur, set->subObjects[i]);
      row++;
    }
  }
  region.setSize(null);
  // 5.
  Window::set(titleText());
}

// --- setter protocol -----------------------------------------------------------------------------
void ObjectProperties::setUndo() {
  World.delUndo();
  // Snapshots are taken of world objects only. With nothing selected, so that the window's own
  // parameters are edited, the loop does nothing; for a child of a selected object the whole
  // selected object is recorded.
  for (Int i = 0; i < World.objSel.elms(); i++) World.objSel[i]->setUndo();
}

void ObjectProperties::changedDone(Bool refresh_window) {
  // Runs backwards and tests the index again, because setChanged may shorten the selection while
  // the loop is running.
  for (Int i = World.objSel.elms() - 1; i >= 0; i--)
    if (i < World.objSel.elms()) World.objSel[i]->setChanged(false);
  if (refresh_window) refresh();
  // With no world object selected the change went to the own object file, and this flag marks it
  // as unsaved. Changes to selected objects are reported through setChanged instead.
  if (!World.objSel.elms()) changed = true;
  World.objListRefresh = true; // the list shows types and files
}

void ObjectProperties::applyToSelection(void (*change)(Game::ObjParams& p, Ptr user), Ptr user, Bool skip_refresh) {
  // Before the change, so that the snapshot holds the old values.
  setUndo();
  // cur may be a child object, which isn't in the selection itself; the snapshot and setChanged
  // still go to the selected object that holds it.
  if (cur) change(*cur, user);
  else
    for (Int i = World.objSel.elms() - 1; i >= 0; i--) change(*World.objSel[i], user);
  changedDone(!skip_refresh);
}

// --- setters -------------------------------------------------------------------------------------
void ObjectProperties::overrideValue(Int bit, Bool on) {
  // The change is a plain function with a single user pointer, so the mask and the state travel
  // together in one struct. It lives on this stack frame, which is enough because the change runs
  // before the call returns.
  struct A {
    Byte bit;
    Bool on;
  } a{Byte(1 << bit), on};
  applyToSelection([](Game::ObjParams& p, Ptr u) {
    const A& a = *static_cast<A*>(u);
    // For bit 3 the mask is 8: flags of 5 become 13 when switched on and 5 again when switched
    // off, with the other bits untouched.
    p.overrideFlags = Byte(a.on ? p.overrideFlags | a.bit : p.overrideFlags & ~a.bit);
    // After the flags are written, because they decide which values are the set's own and which
    // are the base's.
    p.updateBase();
  }, &a);
}

void ObjectProperties::base(const Game::ObjParams::ObjParamsPtr& b) {
  // The user pointer isn't const, so the argument can't be passed directly. The copy also stays
  // the same if the argument refers to a value that the change replaces. The setters below copy
  // for the same reasons.
  Game::ObjParams::ObjParamsPtr copy = b;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.base(*static_cast<Game::ObjParams::ObjParamsPtr*>(u)); }, &copy);
}

void ObjectProperties::type(const Str& name) {
  Str8 n = Str8(name);
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.type(true, *static_cast<Str8*>(u)); }, &n);
}

void ObjectProperties::mesh(const MeshPtr& m) {
  MeshPtr copy = m;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.mesh(true, *static_cast<MeshPtr*>(u)); }, &copy);
}

void ObjectProperties::material(const MaterialPtr& m) {
  MaterialPtr copy = m;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.material(true, *static_cast<MaterialPtr*>(u)); }, &copy);
}

void ObjectProperties::phys(const PhysBodyPtr& b) {
  PhysBodyPtr copy = b;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.phys(true, *static_cast<PhysBodyPtr*>(u)); }, &copy);
}

void ObjectProperties::access(Int a) {
  // Refuses the number of a box with no entry chosen, as well as values beyond the last mode,
  // before the cast to the enumeration.
  if (a < 0 || a > Game::OBJ_ACCESS_GRASS) return;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.access(true, Game::OBJ_ACCESS(*static_cast<Int*>(u))); }, &a);
}

void ObjectProperties::path(Int m) {
  if (m < 0 || m > Game::OBJ_PATH_BLOCK) return;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.path(true, Game::OBJ_PATH(*static_cast<Int*>(u))); }, &m);
}

void ObjectProperties::scale(const Vec& s, Bool skip_refresh) {
  Vec copy = s;
  applyToSelection([](Game::ObjParams& p, Ptr u) { p.scale(true, *static_cast<Vec*>(u)); }, &copy, skip_refresh);
}

void ObjectProperties::align(Int x, Int y, Int z) {
  // Limited to 0 to 3 before the cast, where 0 comes from an axis with no tab chosen and 1 to 3
  // are the tabs.
  Int a[3] = {Mid(x, 0, 3), Mid(y, 0, 3), Mid(z, 0, 3)};
  applyToSelection([](Game::ObjParams& p, Ptr u) {
    const Int* a = static_cast<Int*>(u);
    p.align(true, ALIGN_TYPE(a[0]), ALIGN_TYPE(a[1]), ALIGN_TYPE(a[2]));
  }, a);
}

void ObjectProperties::addParam() {
  auto add = [](Game::ObjParams& p) {
    MV::Param& n = p.params.New();
    n.type = PARAM_FLT;
    // Sorting may move the new element, so n must not be used after this.
    p.sortParams();
  };
  if (cur) add(*cur);
  else
    for (Int i = World.objSel.elms() - 1; i >= 0; i--) {
      Game::ObjParams& p = *World.objSel[i];
      Bool has = false;
      // In a selection, an object that already has an unnamed number parameter doesn't get
      // another, so repeated presses don't pile up blank ones. A single current set gets a new one
      // on each press.
      for (Int j = 0; j < p.params.elms() && !has; j++) has = p.params[j].type == PARAM_FLT && !p.params[j].name.is();
      if (!has) add(p);
    }
  changedDone();
}

void ObjectProperties::addObject() {
  if (!cur) return;
  cur->subObjects.New();
  changedDone();
}

void ObjectProperties::resetParams() {
  auto reset = [](Game::ObjParams& p) {
    // del() resets everything including the matrix, so that is kept aside. Normalizing the axes
    // removes the scale: an object at (10, 0, 5) with scale 2 keeps its place and rotation but
    // returns to scale 1.
    Matrix m = p.matrix;
    m.orn().normalize();
    p.del();
    p.matrix = m;
  };
  if (cur) reset(*cur);
  else
    for (Int i = World.objSel.elms() - 1; i >= 0; i--) reset(*World.objSel[i]);
  changedDone();
}

void ObjectProperties::removeChild(ChildObj& row) {
  if (!cur) return;
  // Found by address, because a row's number also counts parameter rows and empty rows. A child
  // inherited from a base matches nothing here and stays.
  for (Int i = 0; i < cur->subObjects.elms(); i++)
    if (&cur->subObjects[i] == row.params) {
      cur->subObjects.remove(i, true);
      break;
    }
  // The refresh inside destroys all child rows, including the one passed in, so row must not be
  // used after this line.
  changedDone();
}

void ObjectProperties::editChild(ChildObj& row) {
  // The pointer is read before refresh destroys the row. The child stays current until the
  // selection changes or another set is made current.
  cur = row.params;
  refresh();
}

void ObjectProperties::ChildObj::create(Int i, Bool own_row, Game::ObjParams& child) {
  // Points into the owner's list of child objects, so it holds only until that list changes; the
  // refresh after such a change makes the rows anew.
  params = &child;
  Str caption;
  // The caption uses the first of these that exists: a non-empty text parameter called "name", the
  // base's file, the mesh's file. A newly added child has none of them and gets a blank caption.
  const MV::Param* name = child.findParam(u"name");
  if (name && name->type == PARAM_STR && name->text.is()) caption = Str(u"Name \"") + name->text + u"\"";
  else if (child.base()) caption = Str(u"Base \"") + Game::ObjParams::_Objs.name(child.base()()) + u"\"";
  else if (child.mesh()) caption = Str(u"Mesh \"") + _Meshes.name(child.mesh()()) + u"\"";
  // The top edge of row i: row 4 starts at -0.168 and ends at -0.21.
  const Flt y = -0.042f * Flt(i);
  ObjProps.region += remove.create(Rect(0, y - 0.042f, 0.05f, y), u"R");
  remove.desc(u"Remove this object");
  remove.visible(own_row);
  // The row passes its own address to its buttons, so it must stay at that address for as long as
  // they exist.
  remove.func([](Ptr u) { ObjProps.removeChild(*static_cast<ChildObj*>(u)); }, this);
  ObjProps.region += edit.create(Rect(0.05f, y - 0.042f, 0.8f, y), caption);
  if (own_row) edit.desc(u"Edit this object");
  else edit.disabled(true);
  edit.func([](Ptr u) { ObjProps.editChild(*static_cast<ChildObj*>(u)); }, this);
}

// --- per frame -----------------------------------------------------------------------------------
void ObjectProperties::updateObjMode() {
  if (!created) return;
  // 1. The preview camera under the mouse.
  if (Gui.ms() == &preview) {
    // CamHandle works on the global camera, so the preview's camera is put in its place for the
    // call. The result has to be copied back before the saved camera is restored, or the movement
    // would be lost.
    const Camera saved = Cam;
    previewCam.set();
    // Zooming needs no button; button 0 adds rotation and button 1 adds movement.
    UInt f = CAMH_ZOOM;
    if (Ms.b(0)) f |= CAMH_ROT;
    if (Ms.b(1)) f |= CAMH_MOVE;
    CamHandle(0.1f, 10, f);
    previewCam = Cam;
    saved.set();
  }
  const Bool active = Gui.window() == this;
  if (cur) {
    // 2.
    if (active && Kb.bp(KB_ENTER))
      for (Int i = 0; i < params.elms(); i++)
        if (Gui.kb() == &params[i].name) {
          // Enter in a name line rebuilds the rows. That clears the list this loop runs over, so
          // the loop has to end right after it.
          refresh();
          break;
        }
    // The scale check.
    Box    b;
    Bool   big = false;
    const Flt area = World.areaSize();
    // Embedded objects may have any size, so they are exempt, and a set that gives no box can't be
    // measured.
    if (cur->access() != Game::OBJ_ACCESS_EMBED && GetObjBox(*cur, b)) {
      const Matrix m = cur->matrixFinal();
      b *= m;
      const Vec c = m.pos;
      // The box must stay within half an area of the object's position on X and Z; height doesn't
      // matter. With areas of 64 and the object at x = 100, a box reaching 131.9 passes and one
      // reaching 132 is too big.
      big = b.min.x <= c.x - area / 2 || b.max.x >= c.x + area / 2 || b.min.z <= c.z - area / 2 ||
            b.max.z >= c.z + area / 2;
    }
    // Set on every frame, so the colour and the tip return to normal by themselves once the cause
    // is gone. The size error hides the scale warning when both apply.
    if (big) {
      scaleLine.textColor = Color(255, 128, 128, 255);
      scaleLine.desc(ScaleTip + u"\n\nError: Big objects should be set to ACCESS_EMBED (Embed into Terrain) Access Mode!");
    } else if (!UniformScale(cur->matrix.orn())) {
      scaleLine.textColor = Color(255, 255, 128, 255);
      scaleLine.desc(ScaleTip + u"\n\nWarning: Non-Uniform Scale is not supported on all Object Types!");
    } else {
      scaleLine.textColor = WHITE;
      scaleLine.desc(ScaleTip);
    }
    // The material check.
    Bool bad = false;
    // Compared with each mesh part that has a material: both must have or lack each of the two
    // base textures, whichever textures they are, and must use the same technique. The first
    // mismatch ends the search.
    if (const Material* m = cur->material()())
      if (Mesh* mesh = cur->mesh())
        for (Int i = 0; i < mesh->parts.elms() && !bad; i++)
          if (const Material* pm = mesh->parts[i].material(0)())
            bad = !!pm->base_0 != !!m->base_0 || !!pm->base_1 != !!m->base_1 || pm->technique != m->technique;
    materialLine.textColor = bad ? Color(255, 128, 128, 255) : WHITE;
    materialLine.desc(bad ? MaterialTip + u"\n\nMaterial is not compatible with default mesh material,\ntexture count or "
                                          u"technique doesn't match!"
                          : MaterialTip);
  } else if (World.objSel.elms() && active && Ms.bp(0)) {
    // 3. A press on a (disabled) name line of a merged row renames it.
    for (Int i = 0; i < params.elms(); i++)
      if (Gui.ms() == &params[i].name) {
        // Name and type are passed together, because they are what identifies the parameter in the
        // other selected objects.
        rename.set(params[i].param.name, params[i].param.type);
        break;
      }
  }
  // 4. The file lines open their dialogs.
  if (active && Ms.bp(0)) {
    // Compares the control under the mouse, not the one with the keyboard focus, as these lines
    // are disabled. A press anywhere else leaves io null.
    WindowIO* io = Gui.ms() == &baseLine ? &ioBase
                   : Gui.ms() == &meshLine ? &ioMesh
                   : Gui.ms() == &physLine ? &ioPhys
                   : Gui.ms() == &materialLine ? &ioMaterial
                   : null;
    if (io) {
      // Keeps the dialog's first path and renews only the second, so each opening starts from the
      // current browse path.
      io->path(io->path(), browsePath());
      io->load();
    }
  }
}

// C++ leaves the order of constructing globals in different source files open, so the macro gives
// this one a fixed place among the editor's tool windows.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ObjectProperties ObjProps;
} // namespace MV::Edit
