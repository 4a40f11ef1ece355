// The "Object Brush" window: its menu, list and radius field, the entries
// kept sorted without repeats, and the preset files.
//
// Section index: the preset record; entries; the window; per frame.
#include "edit/world/obj_brush.h"


#include "application/mouse.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/world/brush.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "file/file_replace.h"
#include "file/file_text.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/msg_box.h"
#include "gui/text_ds.h"

namespace MV::Edit {
// --- the preset record ---------------------------------------------------------------------------
namespace {
// The text between the first two double quotes (all after the first when
// there is no second; nothing without a quote).
Str Quoted(const Str& t) {
  Int a = -1, b = t.length();
  for (Int i = 0; i < t.length(); i++)
    if (t[i] == u'"') {
      if (a < 0) a = i;
      else {
        b = i;
        break;
      }
    }
  // An unclosed quote leaves b at the length, and a line without a quote leaves a at -1, which
  // skips the copy.
  Str out;
  if (a >= 0)
    for (Int i = a + 1; i < b; i++) out += t[i];
  return out;
}
// Works on the half-open range from..to and strips spaces and tabs alone; a range of nothing but
// blanks gives an empty text.
Str Trimmed(const Str& t, Int from, Int to) {
  while (from < to && (t[from] == u' ' || t[from] == u'\t')) from++;
  while (to > from && (t[to - 1] == u' ' || t[to - 1] == u'\t')) to--;
  Str out;
  for (Int i = from; i < to; i++) out += t[i];
  return out;
}
} // namespace

// Both fields are emptied first, so a record used twice doesn't add the second file's entries to
// the first's.
void ObjBrushPreset::read(FileText& f) {
  radius.clear();
  names.clear();
  while (!f.end()) {
    const Str line = f.fullLine(); // up to and including the line's end
    // The first "=" is the separator; later ones belong to the value, so a file name containing
    // "=" comes through whole.
    Int eq = -1;
    for (Int i = 0; i < line.length() && eq < 0; i++)
      if (line[i] == u'=') eq = i;
    if (eq < 0) continue;
    // Trimming the key makes "Obj=" and "Obj = " equal. For an entry, Quoted then drops whatever
    // follows the closing quote, the line end included.
    const Str name = Trimmed(line, 0, eq);
    if (Equal(name(), u"CollisionRadius")) radius = Trimmed(line, eq + 1, line.length());
    else if (Equal(name(), u"Obj")) names.New() = Quoted(Trimmed(line, eq + 1, line.length()));
  }
}

void ObjBrushPreset::write(FileText& f) const {
  // The field's text goes through a number, so ".5" is written as 0.500 and that is what the field
  // shows after the preset is loaded again.
  f.putLine(Str(u"CollisionRadius = ") + TextReal(TextFlt(radius()), 3));
  for (Int i = 0; i < names.elms(); i++) f.putName(u"Obj = ", names[i]);
}

namespace {
// A name with its place in the input, which breaks ties between equal paths so that the earliest
// one sorts first.
struct Named {
  Str name;
  Int order;
};
Int CompareNamed(const Named& a, const Named& b) {
  if (Int c = ComparePath(a.name(), b.name())) return c;
  return a.order < b.order ? -1 : a.order > b.order ? 1 : 0;
}
} // namespace

// With the data folder in front, "obj\tree.obj" becomes "obj/tree.obj". The result can be empty,
// which callers have to check.
Str ObjBrushName(const Str& name) {
  Str n = Replace(SkipStartPath(name, DataPath()), u'\\', u'/');
  while (n.is() && n.last() == u'/') n.removeLast();
  return n;
}

// Rewrites the caller's list. For "b", "A", "a" the sort gives A (1), a (2), b (0); "a" equals the
// name kept before it and is dropped, leaving "A", "b".
void ObjBrushSortedNames(Memc<Str>& names) {
  Memc<Named> all;
  for (Int i = 0; i < names.elms(); i++) {
    Str n = ObjBrushName(names[i]);
    if (n.is()) all.New() = {n, i};
  }
  all.sort(CompareNamed);
  names.clear();
  // Sorting has put equal paths side by side, so comparing with the last kept name finds every
  // repeat.
  for (Int i = 0; i < all.elms(); i++)
    if (!names.elms() || ComparePath(names.last()(), all[i].name()) != 0) names.New() = all[i].name;
}

// --- entries -------------------------------------------------------------------------------------
ObjBrush::~ObjBrush() { objs.del(); }

// Rebuilds the entries in a second list while the old ones can still be searched for their
// parameters; objs is replaced only at the end. The names passed in are sorted and reduced in
// place.
void ObjBrush::setNames(Memc<Str>& names) {
  ObjBrushSortedNames(names);
  // Entries already listed keep their parameters.
  Memc<Obj> next;
  for (Int i = 0; i < names.elms(); i++) {
    Obj& e = next.New();
    e.name = names[i];
    // An entry whose file failed to load earlier copies a null here, so the test below tries that
    // file again.
    for (Int k = 0; k < objs.elms(); k++)
      if (ComparePath(objs[k].name(), e.name()) == 0) {
        e.params = objs[k].params;
        break;
      }
    if (!e.params) {
      // Null for a file that cannot be loaded, not the editor's dummy: such
      // an entry stays listed and is never placed.
      const UInt mode = Game::ObjParams::_Objs.mode(CACHE_NULL);
      e.params.get(e.name());
      // The cache is shared with the rest of the editor, so the mode it had before goes back as
      // soon as this one lookup is done.
      Game::ObjParams::_Objs.mode(mode);
    }
  }
  objs.clear();
  for (Int i = 0; i < next.elms(); i++) {
    Obj& e = objs.New();
    e.name = next[i].name;
    e.params = next[i].params;
  }
  // The elements the list control showed have been replaced, so it needs the data again.
  refreshList();
}

// Goes through setNames instead of appending, which keeps objs sorted. The comparison uses the
// normalized name, so another spelling of a listed path is caught before any rebuilding.
void ObjBrush::add(const Str& name) {
  const Str n = ObjBrushName(name);
  if (!n.is()) return;
  for (Int i = 0; i < objs.elms(); i++)
    if (ComparePath(objs[i].name(), n()) == 0) return;
  Memc<Str> names;
  for (Int i = 0; i < objs.elms(); i++) names.New() = objs[i].name;
  names.New() = n;
  setNames(names);
}

void ObjBrush::addSelected() {
  Memc<Str> names;
  // The present entries go in first, so when a selected object's file is already listed, the
  // listed spelling wins. Several objects of one file shrink to one entry in setNames.
  for (Int i = 0; i < objs.elms(); i++) names.New() = objs[i].name;
  const WorldEditor& w = World;
  for (Int i = 0; i < w.objSel.elms(); i++)
    if (const Game::ObjParams::ObjParamsPtr& b = w.objSel[i]->base())
      if (CChar* file = Game::ObjParams::_Objs.name(b())) names.New() = file;
  setNames(names);
}

// Entries may change before create() has built the list control; create() calls this again once it
// has.
void ObjBrush::refreshList() {
  if (created) list.setData(objs);
}

// paint() halves this value. With the text "1", two 2 x 2 boxes have a reach of 2 each and collide
// up to a distance of (2 + 2) * 0.5 = 2, where they sit side by side.
Flt ObjBrush::collisionScale() const { return TextFlt(collisionRadius()()); }

void ObjBrush::setTitle() {
  const Str base(u"Object Brush");
  if (presetName.is()) title = base + u" - " + SkipStartPath(presetName, DataPath());
  else title = base;
}

// The radius field keeps its text; only the entries and the preset name go.
void ObjBrush::newList() {
  presetName.clear();
  setTitle();
  objs.clear();
  refreshList();
}

Bool ObjBrush::load(const Str& name) {
  // Clears presetName, so name must not refer to that member. A failed read leaves the new name in
  // the title, with no entries and the former radius.
  newList();
  presetName = name;
  setTitle();
  FileText f;
  if (!f.read(name)) return false;
  ObjBrushPreset p;
  p.read(f);
  collisionRadius.set(p.radius);
  setNames(p.names);
  return true;
}

Bool ObjBrush::save(const Str& name) {
  presetName = name;
  setTitle();
  ObjBrushPreset p;
  p.radius = collisionRadius();
  for (Int i = 0; i < objs.elms(); i++) p.names.New() = objs[i].name;
  FileText f;
  // The text is composed in memory first, so the file replacement below has only to copy finished
  // bytes.
  f.writeMem(UTF_16);
  p.write(f);
  // Whole or not at all: a failed write keeps the old preset.
  const Bool ok = WriteReplace(name, [&](File& out) {
    // Writing left the position at the end; without the rewind there would be nothing left to
    // copy.
    f.file.pos(0);
    return f.file.copy(out);
  });
  if (!ok) Gui.msgBox(u"Error", Str(u"Can't save \"") + name + u"\"");
  return ok;
}

void ObjBrush::reload() {
  // Passes a copy, because load() clears presetName through newList() before it uses its argument.
  if (presetName.is()) load(Str(presetName));
}

void ObjBrush::overwrite() {
  if (presetName.is()) save(Str(presetName));
}

// --- the window ----------------------------------------------------------------------------------
namespace {
// The menu and button callbacks capture nothing and ignore their pointer argument; they reach the
// window through this.
ObjBrush& B() { return ObjBrushWindow; }

const ListColumn ObjBrushColumns[] = {ListColumn(&ObjBrush::Obj::name, 0.6f, u"name")};
} // namespace

void ObjBrush::create() {
  const Flt right = D.w();
  Window::create(Rect(right - 0.7f, -0.3f, right, 0.3f), u"Object Brush");
  barHeight(0.045f);
  button[2].show();
  // The base version on purpose: this class's hide() would also hide the brush window and set the
  // world's shader.
  Window::hide();
  Gui += *this;
  // 1.
  menuTree.children.del();
  Node<CMenuElm>& f = menuTree.New();
  f.create(MLT(u"File", LANG_POLISH, u"Plik", LANG_GERMAN, u"Datei", LANG_RUSSIAN, u"Файл", LANG_PORTUGUESE,
               u"Ficheiro"));
  (f += u"New").create(u"New", [](Ptr) { B().newList(); }, this).desc(u"Start editing new list");
  (f += u"Save").create(u"Save", [](Ptr) { B().presetIO.save(); }, this).kbsc(KbSc(KB_F2)).desc(u"Save object list");
  (f += u"Load").create(u"Load", [](Ptr) { B().presetIO.load(); }, this).kbsc(KbSc(KB_F3)).desc(u"Load object list");
  f += Str();
  (f += u"Reload").create(u"Reload", [](Ptr) { B().reload(); }, this);
  (f += u"Overwrite").create(u"Overwrite", [](Ptr) { B().overwrite(); }, this).desc(u"Overwrite changes");
  f += Str();
  (f += u"New from selection")
      .create(u"New from selection",
              [](Ptr) {
                // Emptying first matters, since addSelected() adds to whatever is listed.
                B().newList();
                B().addSelected();
              },
              this)
      .desc(u"Create new list from selected objects");
  *this += menu.create(menuTree);
  const Vec2 c = clientSize();
  // 2.
  const Flt top = menu.rect.min.y;
  *this += region.create(Rect(0.01f, top - 0.01f - 0.43f, c.x - 0.01f, top - 0.01f));
  region += list.create(ObjBrushColumns, 1);
  list.elmHeight(0.04f);
  list.desc(u"Object List\nPress 2xLMB to edit object\nPress RMB to remove object");
  // 3.
  *this += addButton.create(Rect(0.01f, -c.y + 0.01f, 0.12f, -c.y + 0.08f), u"Add");
  addButton.desc(u"Add object from file to the current list");
  addButton.func([](Ptr) { B().addIO.load(); });
  // 4.
  const Flt cy = addButton.rect.centerY();
  *this += collisionRadius.create(Rect(c.x - 0.16f, cy - 0.025f, c.x - 0.01f, cy + 0.025f), u"0.0");
  collisionRadius.desc(u"Collision Radius Scale (0..1)\nused for detecting collision before inserting new objects.\n"
                       u"Collision is tested only on world objects which are also in the current Object List.\n\n"
                       u"When enabled (>0) may slow down inserting lots of objects!");
  static TextDS label = [] {
    TextDS s;
    s.scale *= 0.8f;
    s.align.set(-1, 0);
    return s;
  }();
  *this += collisionText.create(Vec2(collisionRadius.rect.min.x - 0.01f, cy), u"Collision Radius", &label);
  // 5.
  const Str data = DataPath();
  presetIO.create(u"obj_list.txt", data, S, [](Str name, Ptr) { B().load(name); }, [](Str name, Ptr) { B().save(name); });
  addIO.create(u"obj", data, data + u"obj", [](Str name, Ptr) { B().add(name); }, [](Str name, Ptr) { B().add(name); });
  // Has to be set before the call below, which does nothing until then.
  created = true;
  refreshList();
}

// The test makes a repeated call harmless: the brush window and the world's shader follow only a
// real change from hidden to shown. hide() mirrors it.
GuiObj& ObjBrush::show() {
  if (hidden()) {
    ClosableWindow::show();
    Brush.show();
    World.setShader();
  }
  return *this;
}

GuiObj& ObjBrush::hide() {
  if (visible()) {
    ClosableWindow::hide();
    Brush.hide();
    World.setShader();
  }
  return *this;
}

// --- per frame -----------------------------------------------------------------------------------
void ObjBrush::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  // Clicks count only while the mouse is over the list itself, not the rest of the window.
  if (Gui.ms() != &list) return;
  const Int at = list.lit;
  if (Ms.bp(1)) {
    if (Obj* e = list(at)) {
      // e points into objs, so it must not be used after the removal, and the list control needs
      // the changed data.
      objs.removeData(e, true);
      refreshList();
    }
  } else if (Ms.bd(0)) {
    if (Obj* e = list(at)) ObjProps.load(MakeFullDataPath(e->name), true);
  }
}

namespace WorldCmd {
void ObjectBrush() { ObjBrushWindow.visibleToggleActivate(); }
} // namespace WorldCmd

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ObjBrush ObjBrushWindow;
} // namespace MV::Edit
