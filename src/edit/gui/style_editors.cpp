// Index: rows · File menu · GUI style editor · text style editor · hooks.
#include "edit/gui/style_editors.h"

#include "application/kb_codes.h"
#include "application/kbsc.h"
#include "base/mlt.h"
#include "base/path.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "graphics/color.h"
#include "graphics/font.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- rows --------------------------------------------------------------------------------------
static CChar* const STYLE_IMAGE_TIP =
    u"Drag and Drop a file, or type its full path\n(GFX and external formats are accepted)";

// Describes one field by its place in the record. The record that the rows really read and write
// is handed over apart, through toGui and autoData, so the member must belong to the record given
// here.
template <typename R, typename M> static MemberDesc StyleMember(R& record, M& member) {
  MemberDesc md;
  md.set(member, &record);
  return md;
}

// An image row of the GUI style: an empty name clears the image; a name whose
// image cannot be loaded is reported and changes nothing.
template <ImagePtr GuiStyle::*M> static Str StyleImageText(CPtr d) {
  // A row's text function receives only a pointer to the record, so the image it stands for is
  // fixed by the template argument, giving one function per image field.
  return GuiImageName(static_cast<const GuiStyle*>(d)->*M);
}
template <ImagePtr GuiStyle::*M> static void SetStyleImage(Ptr d, const Str& t) {
  ImagePtr& cur = static_cast<GuiStyle*>(d)->*M;
  if (!t.is()) {
    cur.clear();
    return;
  }
  // External formats are converted first, so from here on the name is that of the converted image,
  // and the error message shows this name rather than the typed one.
  const Str gfx = ConvertImageToGfx(t);
  ImagePtr  img;
  // Loading goes into a local pointer, and the style takes it over only after the checks below, so
  // a failed load leaves the old image in place.
  img.get(gfx());
  if (!img || !img->is()) { // the editor's cache keeps an empty image for a failed load
    Gui.msgBox(u"Error", Str(u"Can't load \"") + gfx + u"\"");
    return;
  }
  cur = img;
}
template <ImagePtr GuiStyle::*M> static void StyleImageRow(PropWin& w, CChar* caption) {
  // No Str is stored in the style. Offset 0 makes the pointer passed to both functions the
  // GuiStyle itself, which is what they cast it to; another offset would break those casts.
  MemberDesc md(DATA_STR, 0, Int(sizeof(Str)));
  md.asTextFunc = StyleImageText<M>;
  md.fromTextFunc = SetStyleImage<M>;
  w.add(caption, md).desc(STYLE_IMAGE_TIP);
}

static Str FontText(CPtr d) {
  // The name is null when no font is set, and the row then shows an empty text.
  CChar* n = Fonts.name(static_cast<const TextDS*>(d)->font);
  return n ? Str(n) : Str();
}
// A font file that exists: an unknown name gives the default font.
static void SetFont(Ptr d, const Str& t) {
  File f;
  // The file is opened only to test that it exists. The font itself is asked for by the typed
  // name, not by the full path, and empty text skips the test.
  static_cast<TextDS*>(d)->font = t.is() && f.readTry(MakeFullDataPath(t)) ? Fonts.get(t()) : null;
}

// --- File menu ---------------------------------------------------------------------------------
// "File" with "New", "Save" (F2) and "Load" (F3), captions by language.
template <typename E> static void FileMenu(E& e) {
  // The old entries go first, so that building the menu again does not double them. The editor
  // must be a created window by now, since the finished menu is added to it as a child at the end.
  e.menuTree.children.del();
  Node<CMenuElm>& file = e.menuTree.New();
  file.create(u"File").display(MLT(u"File", LANG_POLISH, u"Plik", LANG_GERMAN, u"Datei", LANG_RUSSIAN, u"Файл",
                                   LANG_PORTUGUESE, u"Ficheiro"));
  (file += u"New")
      .create(u"New", [](Ptr u) {
        // The callbacks are plain functions without captures, so the editor travels as the user
        // pointer. It must therefore keep its address for as long as the menu exists.
        static_cast<E*>(u)->newStyle();
      }, &e)
      .display(MLT(u"New", LANG_POLISH, u"Nowy", LANG_GERMAN, u"Neu", LANG_RUSSIAN, u"Новый", LANG_PORTUGUESE, u"Novo"));
  (file += u"Save")
      .create(u"Save", [](Ptr u) { static_cast<E*>(u)->win_io.save(); }, &e)
      .kbsc(KbSc(KB_F2))
      .display(MLT(u"Save", LANG_POLISH, u"Zapisz", LANG_GERMAN, u"Speichern", LANG_RUSSIAN, u"Сохранить",
                   LANG_PORTUGUESE, u"Gravar"));
  (file += u"Load")
      .create(u"Load", [](Ptr u) { static_cast<E*>(u)->win_io.load(); }, &e)
      .kbsc(KbSc(KB_F3))
      .display(MLT(u"Load", LANG_POLISH, u"Wczytaj", LANG_GERMAN, u"Laden", LANG_RUSSIAN, u"Загрузить",
                   LANG_PORTUGUESE, u"Abrir"));
  // The menu is made from the tree, so this comes after the last entry has been added.
  e.menu.create(e.menuTree);
  e += e.menu;
}

// Writes through a temporary file and a rename; a failure is shown.
template <typename S> static Bool SaveStyle(const S& style, const Str& name) {
  File f;
  f.writeMem(65536);
  // The style is first written whole to memory, then the file is rewound so that the copy starts
  // at its first byte. The chain stops at the first failing step, so a style that fails to
  // serialise never reaches the target file.
  const Bool ok = style.save(f, GetPath(name)) && f.pos(0) && SafeOverwrite(f, name, null, u"@new");
  if (!ok) Gui.msgBox(u"Error", Str(u"Can't save \"") + name + u"\"");
  return ok;
}

// --- GUI style editor --------------------------------------------------------------------------
static void StyleLoadCall(Str name, Ptr user) { static_cast<GuiStyleEditor*>(user)->load(name); }
// The result can be dropped here because SaveStyle has already shown the message for a failure.
static void StyleSaveCall(Str name, Ptr user) { static_cast<GuiStyleEditor*>(user)->save(name); }

// Builds the window in a fixed order: the rows are described, the window is created, the preview
// and buttons are added as its children, and only then is gs filled and bound to the rows. Rows,
// preview and callbacks keep pointers into this object, so it must not be moved or copied
// afterwards.
GuiStyleEditor& GuiStyleEditor::create() {
  // 1.
  props.del();
  add(u"Shadow", StyleMember(gs, gs.shadow)).desc(u"Shadow Intensity");
  add(u"Back Fit", StyleMember(gs, gs.back_fit)).desc(u"If rescale background texture to fit the whole rectangle");
  add(u"Back Color", StyleMember(gs, gs.back_color)).setColor();
  add(u"Border Color", StyleMember(gs, gs.border_color)).setColor();
  add(u"Blur Color", StyleMember(gs, gs.blur_color)).setColor();
  add(u"Shadow Offset", StyleMember(gs, gs.shadow_offset));
  add(u"Shadow Width", StyleMember(gs, gs.shadow_size)).min(0).mouseEditSpeed(0.05f);
  // Unlike the shadow width, this has no lower limit, because a border size may be negative: the
  // text editor's preview uses -0.01, and MatchBorder takes the absolute value.
  add(u"Border Width", StyleMember(gs, gs.border_size)).mouseEditSpeed(0.05f);
  add(u"Back Scale", StyleMember(gs, gs.back_scale));
  add(u"Corner Scale", StyleMember(gs, gs.corner_scale)).mouseEditSpeed(0.05f);
  add(u"Corner Offset", StyleMember(gs, gs.corner_offset)).mouseEditSpeed(0.05f);
  add(u"Top Scale", StyleMember(gs, gs.top_scale)).mouseEditSpeed(0.05f);
  add(u"Top Offset", StyleMember(gs, gs.top_offset)).mouseEditSpeed(0.05f);
  StyleImageRow<&GuiStyle::image_back>(*this, u"Image Back");
  StyleImageRow<&GuiStyle::image_border>(*this, u"Image Border");
  StyleImageRow<&GuiStyle::image_corner>(*this, u"Image Corner");
  StyleImageRow<&GuiStyle::image_top>(*this, u"Image Top");
  // 2.
  PropWin::create(u"Gui Style Editor", Vec2(0.02f, -0.07f));
  // Button 2 is the close button. ClosableWindow::update ignores the closing keys while it is
  // hidden.
  button[2].show();
  // The window is 1.7 wide and 1.07 high. The children are placed from its upper left corner with
  // y falling downwards, so the preview, ending at x 1.6 and y -0.87, keeps inside it.
  setRect(Rect(-0.85f, -0.535f, 0.85f, 0.535f));
  // 3.
  style.create(Rect(0.8f, -0.87f, 1.6f, -0.17f), u"Style");
  style.barVisible(false);
  // The preview points at gs instead of copying it, so each edit shows without further work.
  style.style = &gs;
  // Clears the one bit that lets the preview be dragged and leaves the other flags alone. The cast
  // is needed because the operators widen the value to an int.
  style.flag = Byte(style.flag & ~WIN_MOVABLE);
  *this += style;
  // 4.
  corner.create(Rect(0.035f, -0.9215f, 0.685f, -0.8785f), u"Set Corner Size to match Border Pixel Ratio");
  corner.func([](Ptr u) { static_cast<GuiStyleEditor*>(u)->cornerToBorder(); }, this);
  *this += corner;
  top.create(Rect(0.035f, -0.9915f, 0.685f, -0.9485f), u"Set Top Size to match Border Pixel Ratio");
  top.func([](Ptr u) { static_cast<GuiStyleEditor*>(u)->topToBorder(); }, this);
  *this += top;
  // 5.
  win_io.create(u"gstl", S, DataPath(), StyleLoadCall, StyleSaveCall, this);
  // One more than the level 202 that the shell's Init gives the video options and the save-changes
  // dialog.
  win_io.level(203);
  // 6.
  newStyle();
  // gs already holds the default style here, so the rows are bound to a filled record.
  autoData(&gs);
  // 7.
  FileMenu(*this);
  return *this;
}

// Works on a copy, so clearing the background image leaves the GUI's own window style untouched.
// The edits held in gs are replaced without a question, and toGui is needed because the rows do
// not follow a change made directly to gs.
void GuiStyleEditor::newStyle() {
  gs = Gui.windowStyle;
  gs.image_back.clear();
  toGui(&gs);
}

void GuiStyleEditor::load(const Str& name) {
  gs.load(name);
  toGui(&gs);
  // Also brings up the window when it was hidden, as it is after start-up.
  activate();
}

Bool GuiStyleEditor::save(const Str& name) {
  if (!SaveStyle(gs, name)) return false;
  // Runs only after a successful write, so the style in use does not get ahead of its file.
  // Assigning into the found object keeps its address, which is why its users see the change; a
  // style that is not found needs nothing.
  if (GuiStyle* used = GuiStyles.find(name())) *used = gs;
  return true;
}

Bool GuiStyleEditor::drop(const Str& name) {
  const Bool taken = PropWin::drop(name, &gs);
  // SetStyleImage may have converted or refused the dropped file, so the rows are read back from
  // gs to show the image it really holds.
  if (taken) toGui(&gs);
  return taken;
}

// The scale that draws the image's pixels as large as the border's.
static void MatchBorder(Flt& scale, const ImagePtr& image, const GuiStyle& gs) {
  // Without both images, or with a border image of height 0, the scale keeps its value; the last
  // test also guards the division below.
  if (!gs.image_border || !image || !gs.image_border->y()) return;
  // An image 64 pixels high beside a border image of 16 pixels drawn at size 0.01 gets 64 * 0.01 /
  // 16 = 0.04. A border size of -0.01 gives the same scale.
  scale = Abs(Flt(image->y()) * gs.border_size / Flt(gs.image_border->y()));
}
void GuiStyleEditor::cornerToBorder() {
  MatchBorder(gs.corner_scale, gs.image_corner, gs);
  toGui(&gs);
}
void GuiStyleEditor::topToBorder() {
  MatchBorder(gs.top_scale, gs.image_top, gs);
  toGui(&gs);
}

// --- text style editor -------------------------------------------------------------------------
static void TextLoadCall(Str name, Ptr user) { static_cast<TextDSEditor*>(user)->load(name); }
static void TextSaveCall(Str name, Ptr user) { static_cast<TextDSEditor*>(user)->save(name); }

// Follows the same order as GuiStyleEditor::create, and for the same reason must stay at its
// address: the sample text and the callbacks point into it.
TextDSEditor& TextDSEditor::create() {
  // 1.
  props.del();
  add(u"Shadow", StyleMember(tds, tds.shadow)).desc(u"Shadow Intensity");
  add(u"Shade", StyleMember(tds, tds.shade)).desc(u"Shading");
  add(u"Color", StyleMember(tds, tds.color)).setColor();
  add(u"Align", StyleMember(tds, tds.align)).range(-1, 1);
  add(u"Scale", StyleMember(tds, tds.scale)).min(0).mouseEditSpeed(0.3f);
  add(u"Space", StyleMember(tds, tds.space)).min(0);
  {
    // As in StyleImageRow, offset 0 hands the whole TextDS to the two functions; the font field
    // itself holds no text.
    MemberDesc md(DATA_STR, 0, Int(sizeof(Str)));
    md.asTextFunc = FontText;
    md.fromTextFunc = SetFont;
    add(u"Font", md).setFile(u"font").desc(u"Drag and Drop a file, or type its full path");
  }
  // 2.
  PropWin::create(u"Text Draw Settings Editor", Vec2(0.02f, -0.07f));
  button[2].show();
  setRect(Rect(-0.85f, -0.535f, 0.85f, 0.535f));
  // 3.
  sample.create(Rect(0.8f, -0.87f, 1.6f, -0.17f), u"Sample Text\nNew Line", &tds);
  *this += sample;
  sample_style = GuiStyle();
  sample_style.border_color = BLACK;
  sample_style.border_size = -0.01f;
  // The text keeps a pointer, so the style is a member that lives as long as the preview and not a
  // local of this method.
  sample.style = &sample_style;
  // 4.
  win_io.create(u"txds", S, DataPath(), TextLoadCall, TextSaveCall, this);
  win_io.level(203);
  // 5.
  newStyle();
  autoData(&tds);
  // 6.
  FileMenu(*this);
  return *this;
}

void TextDSEditor::newStyle() {
  tds = TextDS();
  toGui(&tds);
}

void TextDSEditor::load(const Str& name) {
  tds.load(name);
  toGui(&tds);
  activate();
}

Bool TextDSEditor::save(const Str& name) {
  if (!SaveStyle(tds, name)) return false;
  // Overwrites the loaded style in place once the file is written, as GuiStyleEditor::save does.
  if (TextDS* used = TextDSs.find(name())) *used = tds;
  return true;
}

Bool TextDSEditor::drop(const Str& name) {
  const Bool taken = PropWin::drop(name, &tds);
  if (taken) toGui(&tds);
  return taken;
}

// --- hooks -------------------------------------------------------------------------------------
void RegisterStyleEditors() {
  // The hooks must be filled before Init, which calls make once and skips it when null. The window
  // returned is owned by the shell, and load and drop cast it back without a check, so each record
  // may be given only the window its own make produced.
  Editors.textStyle.make = []() -> Window* { return &(new TextDSEditor)->create(); };
  Editors.textStyle.load = [](Window& w, const Str& name) { static_cast<TextDSEditor&>(w).load(name); };
  Editors.textStyle.drop = [](Window& w, const Str& name) { return static_cast<TextDSEditor&>(w).drop(name); };
  Editors.guiStyle.make = []() -> Window* { return &(new GuiStyleEditor)->create(); };
  Editors.guiStyle.load = [](Window& w, const Str& name) { static_cast<GuiStyleEditor&>(w).load(name); };
  Editors.guiStyle.drop = [](Window& w, const Str& name) { return static_cast<GuiStyleEditor&>(w).drop(name); };
}
} // namespace MV::Edit
