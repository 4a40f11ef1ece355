// The water parameters editor: its window, rows, "File" menu, files and
// dropped images.
#include "edit/world/water_params_editor.h"

#include "application/kb_codes.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "edit/shell/water_image_rows.h"
#include "edit/world/world_file_dialogs.h"
#include "file/data_path.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "mesh/water.h"

namespace MV::Edit {
namespace {
// A function rather than the object itself, because the captureless menu callbacks below need the
// editor by name; WaterParamsEdit is defined only at the end of the file and is declared in the
// header.
WaterParamsEditor& WPE() { return WaterParamsEdit; }

// A row bound to a member of the parameters given to toGui and fromGui.
template <typename T> Property& WaterRow(Memx<Property>& rows, CChar* label, const WaterParams& w, const T& member) {
  // Only the member's distance from the start of w is kept, not its address, so one set of rows
  // can serve whichever WaterParams object is passed to toGui and fromGui. The member must
  // therefore lie inside w.
  const UInt offset = UInt(reinterpret_cast<const Byte*>(&member) - reinterpret_cast<const Byte*>(&w));
  return rows.New().create<T>(offset, label);
}
// The text functions receive just the parameters, so the image index is baked into the function's
// type: one instance for each of the three image rows.
template <Int I> Str  WaterRowImage(CPtr p) { return WaterImageName(*static_cast<const WaterParams*>(p), I); }
template <Int I> void WaterRowImageSet(Ptr p, const Str& t) { WaterImageSet(*static_cast<WaterParams*>(p), I, t); }
template <Int I> Property& WaterImageRow(Memx<Property>& rows, CChar* label) {
  MemberDesc md(DATA_IMAGEPTR, 0, 0);
  md.asTextFunc = WaterRowImage<I>;
  md.fromTextFunc = WaterRowImageSet<I>;
  return rows.New().create(md, label);
}
// Must equal the number of WaterRow calls in create(), which take rows 0 to 14. Adding or removing
// a plain row there without changing this makes dropFile look at the wrong rows.
constexpr Int IMAGE_ROWS = 15; // the first image row

void WaterLoadChosen(Str name, Ptr) { WPE().loadFile(name); }
void WaterSaveChosen(Str name, Ptr) { WPE().saveFile(name); }
} // namespace

// --- creation ------------------------------------------------------------------------------------
void WaterParamsEditor::create() {
  // The window starts on its own copy of the main water object, so edits made before a file is
  // loaded don't reach that object.
  local = Water;
  cur = &local;
  cached.clear();
  // A placeholder size; the real one is set further down, once the rows have been laid out and
  // their extent is known.
  Window::create(Rect(0, 0, 1, 1), Str());
  barHeight(0.045f);
  Window::hide();

  // Emptied first, as the property rows are below, so that a second create() doesn't add the
  // entries twice.
  menuTree.children.del();
  Node<CMenuElm>& f = menuTree.New();
  f.create(MLT(u"File", LANG_GERMAN, u"Datei", LANG_POLISH, u"Plik", LANG_RUSSIAN, u"Файл", LANG_PORTUGUESE,
               u"Ficheiro"));
  (f += u"New")
      .create(u"New", [](Ptr) { WPE().newParams(); }, this)
      .display(MLT(Str(), LANG_GERMAN, u"Neu", LANG_POLISH, u"Nowy", LANG_RUSSIAN, u"Новый", LANG_PORTUGUESE, u"Novo"))
      .desc(MLT(u"Start editing new list", LANG_POLISH, u"Zacznij edytować nową listę"));
  (f += u"Save")
      .create(u"Save", [](Ptr) { WorldDialogs.water.save(); }, this)
      .display(MLT(Str(), LANG_GERMAN, u"Speichern", LANG_POLISH, u"Zapisz", LANG_RUSSIAN, u"Сохранить",
                   LANG_PORTUGUESE, u"Gravar"))
      .kbsc(KbSc(KB_F2))
      .desc(MLT(u"Save object list", LANG_POLISH, u"Zapisz listę obiektów"));
  (f += u"Load")
      .create(u"Load", [](Ptr) { WorldDialogs.water.load(); }, this)
      .display(MLT(Str(), LANG_GERMAN, u"Laden", LANG_POLISH, u"Wczytaj", LANG_RUSSIAN, u"Загрузить", LANG_PORTUGUESE,
                   u"Abrir"))
      .kbsc(KbSc(KB_F3))
      .desc(MLT(u"Load object list", LANG_POLISH, u"Wczytaj listę obiektów"));
  (f += u"Reload").create(u"Reload", [](Ptr) { WPE().menuReload(); }, this);
  (f += u"Overwrite")
      .create(u"Overwrite", [](Ptr) { WPE().menuOverwrite(); }, this)
      .display(MLT(Str(), LANG_GERMAN, u"Überschreibt", LANG_POLISH, u"Nadpisz", LANG_RUSSIAN, u"Перезаписать",
                   LANG_PORTUGUESE, u"Sobrescrever"))
      .desc(MLT(u"Overwrite changes", LANG_GERMAN, u"Änderungen überschreiben", LANG_POLISH, u"Nadpisz zmiany",
                LANG_RUSSIAN, u"Перезаписать изменения", LANG_PORTUGUESE, u"Sobrescrever alterações"));
  *this += menu.create(menuTree);

  // In the order of the TOOL enum, whose values are used as tab indices just below.
  CChar* tool_names[] = {u"Get From", u"Apply To", u"Set Default"};
  *this += tools.create(Rect(0.02f, -0.1f, 0.62f, -0.05f), 0, tool_names, 3);
  // Starts with no tool chosen, so that a click in the view selects.
  tools.set(-1, true);
  tools.tab(GET_FROM).desc(u"Enable \"Get From\" Button and then click on a Lake or River to get its material");
  tools.tab(APPLY_TO).desc(u"Enable \"Apply To\" Button and then click on a Lake or River to apply material");
  tools.tab(SET_DEFAULT)
      .desc(u"Enable \"Set Default\" Button and then click on a Lake or River to set its material to default one.\n\n"
            u"Default material is not taken from a file,\nbut from the main 'Water' class object (also known as "
            u"Ocean in Environment Options).");

  props.clear();
  // Serves only to measure member offsets; the rows are not tied to local.
  const WaterParams& w = local;
  WaterRow(props, u"Density Underwater", w, w.density_underwater).range(0, 1);
  WaterRow(props, u"Density Underwater Add", w, w.density_underwater_add).range(0, 1);
  WaterRow(props, u"Scale Diffuse", w, w.scale_diffuse).min(0).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  WaterRow(props, u"Scale Normal", w, w.scale_normal).min(0).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  WaterRow(props, u"Scale Bump", w, w.scale_bump).min(5).mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  WaterRow(props, u"Roughness", w, w.roughness).range(0, 3);
  WaterRow(props, u"Reflection Power (fake)", w, w.reflect_tex).range(0, 1).mouseEditSpeed(0.5f);
  WaterRow(props, u"Refraction of Underwater", w, w.refract_underwater).range(0, 0.04).mouseEditSpeed(0.02f);
  WaterRow(props, u"Specular", w, w.specular).min(0);
  WaterRow(props, u"Fresnel Term Power", w, w.fresnel_pow).min(0);
  WaterRow(props, u"Fresnel Term Roughness", w, w.fresnel_rough).min(0);
  WaterRow(props, u"Fresnel Term Color", w, w.fresnel_color).setColor();
  WaterRow(props, u"Color", w, w.color).setColor();
  WaterRow(props, u"Color of Underwater Surface", w, w.color_underwater0).setColor();
  WaterRow(props, u"Color of Underwater Depths", w, w.color_underwater1).setColor();
  WaterImageRow<0>(props, u"Diffuse");
  WaterImageRow<1>(props, u"Normal");
  WaterImageRow<2>(props, u"Fake Reflection");
  // The rows run downwards from the top, so used.min.y is negative and its negation is the height
  // they need.
  const Rect used = AddProperties(props, *this, Vec2(0.02f, -0.12f), null, null, 0.3f);
  // Sized to the rows, in the screen's bottom right corner.
  const Vec2 client(used.max.x + 0.02f, -used.min.y + 0.02f);
  // The difference between window and client size is what the frame and title bar take; adding it
  // leaves the full client area for the rows.
  const Vec2 size = client + (this->size() - clientSize());
  setRect(Rect(D.w() - size.x, -D.h(), D.w(), -D.h() + size.y));

  WorldDialogs.water.create(u"water", Str(DataPath()), S, WaterLoadChosen, WaterSaveChosen);
  toGui();
}

// --- the current parameters ----------------------------------------------------------------------
Str WaterParamsEditor::fileName() const { return isLocal() || !cur ? Str() : WaterParamsName(cached); }

// Must run after every change of cur. update() writes all rows into cur each frame, so rows still
// showing the former parameters would overwrite the new ones.
void WaterParamsEditor::toGui() {
  const Str file = fileName();
  Window::set(Str(u"Water Editor - ") + (file.is() ? file : Str(u"Temp")));
  if (cur)
    for (Int i = props.elms() - 1; i >= 0; i--) props[i].toGui(cur);
}

void WaterParamsEditor::newParams() {
  local = Water;
  cached.clear();
  cur = &local;
  toGui();
}

// Takes a pointer to local, to an element of the cache or to other parameters. For the last kind
// nothing is held here, so the caller has to keep them alive while they are current.
void WaterParamsEditor::set(WaterParams* params) {
  if (!params) return newParams();
  if (params != &local) {
    // Parameters of the cache are held by a counted pointer.
    CChar* n = WaterParamsCache.name(params);
    // Taking the counted pointer keeps the element loaded for as long as the editor shows it, and
    // gives fileName() its name.
    if (n) cached.find(n);
    else cached.clear();
  }
  cur = params;
  toGui();
}

// The counted pointer is stored before cur is taken from it, so cur points to an element that the
// editor itself holds.
void WaterParamsEditor::setCached(const WaterParamsPtr& params) {
  if (!params) return newParams();
  cached = params;
  cur = cached();
  toGui();
}

// After saving under a new name the editor moves on to that name's element; the parameters edited
// until then keep their values but are no longer current.
Bool WaterParamsEditor::saveFile(const Str& name) {
  if (!name.is() || !cur) return false;
  const WaterParams& p = *cur;
  if (!WriteReplace(name, [&](File& f) { return p.save(f); })) {
    Gui.msgBox(u"Error", Str(u"Can't save \"") + name + u"\"");
    return false;
  }
  // Reading the file back brings the cache's element in line with what was written, so water
  // already using that file shows the saved values.
  WaterParamsPtr saved = WaterParamsOf(name);
  if (!saved || !saved->load(name)) return false;
  setCached(saved);
  return true;
}

Bool WaterParamsEditor::loadFile(const Str& name) {
  // The file must read whole before the cache's element of it is touched.
  WaterParams read;
  if (!name.is() || !read.load(name)) {
    Gui.msgBox(u"Error", Str(u"Can't load \"") + name + u"\"");
    return false;
  }
  WaterParamsPtr p = WaterParamsOf(name);
  if (!p) return false;
  *p = read;
  // The element is overwritten in place, so pointers to it held elsewhere stay good; validate()
  // then brings what depends on the new values up to date before it is shown.
  p->validate();
  setCached(p);
  return true;
}

void WaterParamsEditor::menuReload() {
  const Str file = fileName();
  // fileName() is relative to the data folder while loadFile wants a full path. Unsaved edits are
  // lost here, since the element is read again from its file.
  if (file.is()) loadFile(MakeFullDataPath(file));
  else WorldDialogs.water.load();
}

void WaterParamsEditor::menuOverwrite() {
  const Str file = fileName();
  if (file.is()) saveFile(MakeFullDataPath(file));
  else WorldDialogs.water.save();
}

// --- per frame and drops -------------------------------------------------------------------------
void WaterParamsEditor::update(const GuiPC& gpc) {
  Window::update(gpc);
  if (!cur) return;
  // The rows are the source of truth each frame: a value changed directly in cur is overwritten
  // here unless toGui() has been called since.
  for (Int i = 0; i < props.elms(); i++) props[i].fromGui(cur);
  cur->validate();
}

// Changes only the text of the field under the cursor; the image reaches the parameters through
// fromGui in the next update(). False means that no image row was hit.
Bool WaterParamsEditor::dropFile(const Str& name) {
  for (Int i = IMAGE_ROWS; i < props.elms(); i++)
    if (Gui.ms() == &props[i].textline) {
      props[i].textline.set(name);
      return true;
    }
  return false;
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) WaterParamsEditor WaterParamsEdit;
} // namespace MV::Edit
