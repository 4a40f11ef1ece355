// The file dialog: building and laying it out, the listing, navigation,
// confirming, the rename / recycle / overwrite sub-windows and the
// per-frame keys. Names typed by the user are resolved ("." and "..")
// before they are compared with the root, so none can leave it.
//
// Sections: texts · names · life · layout · listing · navigation ·
// confirm and save · rename, recycle, folders · update.
#include "gui/window_io.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/mlt.h"
#include "base/os.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt  TAP_TIME = 0.25f;

// --- texts -----------------------------------------------------------------------------------
static Str T(CChar* english, CChar* polish) { return MLT(english, LANG_POLISH, polish); }

// The size column's text, worked out from the row. Kilobytes round up: 1 byte gives (1 + 1023) >>
// 10 = 1, 1024 bytes still give 1, and 1025 give 2. Drives and ordinary folders get an empty text.
Str WindowIO::SizeText(CPtr data) {
  const File& f = *static_cast<const File*>(data);
  if (f.type == 3) return TextInt(I64(U64(f.size + 1023) >> 10), -1, 3) + u" KB";
  if (f.type == 4) return u"Unknown";
  return Str();
}

// --- names -----------------------------------------------------------------------------------
// Full here: a drive, a remote name, or a name starting at the root.
static Bool FullName(const Str& t) { return FullPath(t) || IsSlash(t.first()); }

// t with backslashes, "." components dropped and ".." resolved against the
// component before it (never above the root or drive).
static Str Resolved(const Str& t) {
  // The first part is kept apart from the rest as the anchor. "C:\a\.\b\..\c" splits into C:, a,
  // ., b, .., c; "." is dropped, ".." takes b away again, and the result is "C:\a\c".
  Memc<Str> parts = Split(Replace(t, u'/', u'\\'), u'\\');
  Memc<Str> out;
  for (Int i = 0; i < parts.elms(); i++) {
    const Str& p = parts[i];
    if (i == 0) {
      out.New() = p; // "" for a name at the root, or a drive
      continue;
    }
    // Empty parts come from doubled or trailing slashes, so the result carries no trailing slash;
    // insideRoot relies on that.
    if (!p.is() || Equal(p(), u".")) continue;
    if (Equal(p(), u"..")) {
      // The anchor in out[0] is never removed, so "C:\..\x" becomes "C:\x".
      if (out.elms() > 1) out.removeLast();
      continue;
    }
    out.New() = p;
  }
  Str r;
  for (Int i = 0; i < out.elms(); i++) {
    if (i) r += u'\\';
    r += out[i];
  }
  // The root alone leaves a single empty part, which would join to an empty text; the slash is put
  // back.
  if (out.elms() == 1 && !out[0].is()) r = u"\\";
  return r;
}

// Without a root every name is allowed. The root loses its trailing slash for the comparison
// because Resolved yields none; otherwise the root folder itself would not count as inside.
Bool WindowIO::insideRoot(const Str& full) const {
  if (!_path.is()) return true;
  Str root = _path;
  root.tailSlash(false);
  return StartsPath(Resolved(full)(), root());
}

// --- life --------------------------------------------------------------------------------------
static void CallOk(Ptr p) { static_cast<WindowIO*>(p)->ok(); }
// hide() is virtual, so Cancel runs WindowIO::hide and closes the sub-windows along with the
// dialog.
static void CallHide(Ptr p) { static_cast<WindowIO*>(p)->hide(); }
static void CallMakeDir(Ptr p) { static_cast<WindowIO*>(p)->makeDir(); }
static void CallUp(Ptr p) { static_cast<WindowIO*>(p)->up(); }
static void CallRename(Ptr p) { static_cast<WindowIO*>(p)->renameBegin(); }
static void CallRemove(Ptr p) { static_cast<WindowIO*>(p)->removeBegin(); }
static void CallExplore(Ptr p) { static_cast<WindowIO*>(p)->explore(); }
static void CallTitle(Ptr p) { static_cast<WindowIO*>(p)->setTitle(); }
static void CallRemoveYes(Ptr p) { static_cast<WindowIO*>(p)->removeConfirmed(); }
static void CallRemoveNo(Ptr p) { static_cast<WindowIO*>(p)->removeCancelled(); }
static void CallSaveYes(Ptr p) { static_cast<WindowIO*>(p)->saveConfirmed(); }
static void CallSaveNo(Ptr p) { static_cast<WindowIO*>(p)->overwriteCancelled(); }

// The two list columns, made at the first create so that a language chosen
// at start-up names them.
static const ListColumn* Columns() {
  // The array is shared by all dialogs and filled once; a later change of language does not rename
  // the columns.
  static ListColumn* cols = [] {
    static ListColumn c[2];
    c[0] = ListColumn(&WindowIO::File::name, 0, T(u"Name", u"Nazwa")());
    c[1] = ListColumn(WindowIO::SizeText, 0.29f, T(u"Size", u"Rozmiar")());
    return c;
  }();
  return cols;
}

WindowIO::~WindowIO() {
  del();
  // The controls were given this object as the user pointer of their calls, so no such call may
  // outlive it.
  Gui.removeFuncCalls(this);
}

// Also the first step of create, so a dialog can be created again. Everything set before is lost,
// including the mode, dir_operate and a changed margin; set these after create.
GuiObj& WindowIO::del() {
  Window::del();
  rename_window.del();
  remove_window.del();
  overwrite_window.del();
  _ext.del();
  _dot_ext.del();
  _path.del();
  _sub_path.del();
  _target.del();
  files.del();
  mode = 0;
  dir_operate = false;
  user = null;
  load_func = save_func = null;
  // How much of the folder the title shows: 2 the root and the sub-path, 1 the sub-path, 0
  // neither.
  title_detail = 2;
  margin = 0.06f;
  return *this;
}

static Button& MakeButton(Button& b, GuiObj& parent, const Str& text, void (*func)(Ptr), Ptr user,
                          const Str& desc = S) {
  b.create(text).func(func, user);
  if (desc.is()) b.desc(desc);
  parent += b;
  return b;
}

// A yes/no question window of the dialog.
static void MakeQuestion(Window& w, Text& text, Button& yes, Button& no, const Str& question, void (*on_yes)(Ptr),
                         void (*on_no)(Ptr), Ptr user) {
  w.create(Rect(-0.5f, -0.2f, 0.5f, 0.2f), S);
  w.level(1);
  // Hidden before it joins the GUI, so it does not appear until something activates it.
  w.GuiObj::hide();
  Gui += w;
  // Client coordinates start at the top-left corner with y growing upwards, hence the negative
  // heights. The window is 1 wide, so the buttons centre on 0.25 and 0.75: Yes spans 0.11 to 0.39,
  // No 0.61 to 0.89.
  const Flt cw = w.clientSize().x;
  text.create(Vec2(cw * 0.5f, -0.1f), question);
  w += text;
  yes.create(Rect(cw * 0.25f - 0.14f, -0.285f, cw * 0.25f + 0.14f, -0.215f), T(u"Yes", u"Tak")).func(on_yes, user);
  no.create(Rect(cw * 0.75f - 0.14f, -0.285f, cw * 0.75f + 0.14f, -0.215f), T(u"No", u"Nie")).func(on_no, user);
  w += yes;
  w += no;
}

// Builds the dialog and leaves it hidden with nothing listed; load, save or activate shows it and
// reads the folder. The controls must exist before setRect lays them out.
WindowIO& WindowIO::create(const Str& ext_, const Str& path_, const Str& sub_path, void (*load)(Str, Ptr),
                           void (*save)(Str, Ptr), Ptr user_) {
  del();
  Window::create(S);
  GuiObj::hide();
  Gui += *this;
  // Window::create hides the three bar buttons; the dialog brings back the close button alone.
  button[2].show();
  flag |= WIN_RESIZABLE;

  region.create();
  *this += region;
  // In mode 2 the title contains the typed name, so the text line calls setTitle.
  name.create().func(CallTitle, this);
  name.desc(T(u"Name", u"Nazwa"));
  *this += name;

  MakeButton(button_ok, *this, u"OK", CallOk, this);
  MakeButton(button_cancel, *this, T(u"Cancel", u"Anuluj"), CallHide, this);
  MakeButton(button_make_dir, *this, T(u"Create Directory", u"Utwórz Katalog"), CallMakeDir, this,
             T(u"Create Directory using name specified above", u"Utwórz Katalog na podstawie podanej nazwy"));
  MakeButton(button_up, *this, T(u"Up", u"Wstecz"), CallUp, this);
  MakeButton(button_rename, *this, T(u"Rename", u"Zmień Nazwę"), CallRename, this,
             T(u"Rename (F2)", u"Zmień nazwę (F2)"));
  MakeButton(button_remove, *this, T(u"Delete", u"Usuń"), CallRemove, this,
             T(u"Move to Recycle Bin (Del)", u"Przenieś do kosza (Del)"));
  MakeButton(button_explore, *this, T(u"Explore", u"Eksploruj"), CallExplore, this,
             T(u"Open in Windows Explorer (F4)", u"Otwórz w Eksploratorze Windows (F4)"));

  list.create(Columns(), 2, false);
  region += list;
  // The list finds each row's type by its offset inside File, so type has to stay a plain data
  // member.
  list._List::setElmType(ListColumn::MemberOffset(&File::type));
  list.flags |= LIST_TYPE_SORT | LIST_SCALABLE;
  list.sortColumn[0] = 0;
  list.sortReverse[0] = false;
  list.zoomMin = 0.8333333f;
  list.zoomMax = 1.2f;
  list.curMode = 2;

  rename_window.create(Rect(-0.6f, -0.07f, 0.6f, 0.07f), S);
  rename_window.level(1);
  rename_window.GuiObj::hide();
  Gui += rename_window;
  rename_window.button[2].show();
  // The window is 0.14 high and its bar 0.055, which leaves a client height of 0.085; the text
  // line fills it from -0.075 to -0.01.
  const Vec2 rc = rename_window.clientSize();
  rename_line.create(Rect(0.01f, -rc.y + 0.01f, rc.x - 0.01f, -0.01f));
  rename_window += rename_line;

  MakeQuestion(remove_window, remove_text, remove_yes, remove_no,
               T(u"Are you sure you wish to recycle selected item?",
                 u"Czy jesteś pewien że chcesz przenieść\nwybrany element do kosza?"),
               CallRemoveYes, CallRemoveNo, this);
  MakeQuestion(overwrite_window, overwrite_text, overwrite_yes, overwrite_no,
               T(u"Are you sure you wish to overwrite selected item?",
                 u"Czy jesteś pewien że chcesz nadpisać\nwybrany element?"),
               CallSaveYes, CallSaveNo, this);

  // Comes after all controls are made, since the override places each of them and sizes the first
  // list column.
  setRect(Rect(-0.65f, -0.64f, 0.65f, 0.64f));
  ext(ext_);
  path(path_, sub_path);
  return funcs(load, save, user_);
}

WindowIO& WindowIO::funcs(void (*load)(Str, Ptr), void (*save)(Str, Ptr), Ptr user_) {
  load_func = load;
  save_func = save;
  user = user_;
  return *this;
}

WindowIO& WindowIO::ext(const Str& e) {
  // While dir_operate is on, the extension decides which folders count as items, so an empty one
  // is refused and the old one stays.
  if (dir_operate && !e.is()) return *this;
  _ext = e;
  _dot_ext = Str(u".") + e;
  return *this;
}

WindowIO& WindowIO::path(const Str& p, const Str& sub) {
  if (p.is()) {
    // A relative root is anchored at the current directory: "data/maps" under "C:\Game" becomes
    // "C:\Game\data\maps\". The copy also matters because ok and makeDir pass _path itself as p.
    Str full = FullName(p) ? p : CurDir() + u"\\" + p;
    _path = Replace(full, u'/', u'\\');
    _path.tailSlash(true);
  } else {
    _path.clear();
  }
  if (sub.is()) {
    _sub_path = Replace(sub, u'/', u'\\');
    // Both parts are empty or end in a slash, so root, sub-path and name can simply be joined. The
    // listing is not read again here; callers refresh.
    _sub_path.tailSlash(true);
  } else {
    _sub_path.clear();
  }
  return *this;
}

WindowIO& WindowIO::load() {
  // An overwrite question left from a save has no meaning for a load. Both load and save set the
  // mode, so a dialog in folder selection is shown with activate() instead.
  overwrite_window.hide();
  mode = 0;
  setTitle();
  activate();
  return *this;
}

WindowIO& WindowIO::save() {
  mode = 1;
  setTitle();
  activate();
  return *this;
}

WindowIO& WindowIO::modeDirSelect() {
  if (mode == 2) return *this;
  mode = 2;
  list.columnsHidden = true;
  if (list.columns() >= 2) {
    // The name column takes over the width of the size column, which is then hidden; setRect later
    // checks that visibility when it shares out the width.
    list.columnWidth(0, list.column(0)->width + list.column(1)->width);
    list.columnVisible(1, false);
  }
  list.curMode = 1;
  return *this;
}

WindowIO& WindowIO::modeDirOperate() {
  // Needs an extension to tell item folders from ordinary ones, so it must follow create or ext
  // with a non-empty one.
  if (!dir_operate && _ext.is()) dir_operate = true;
  return *this;
}

WindowIO& WindowIO::level(Int l) {
  Window::level(l);
  // One level above the dialog, so that the sub-windows sort over it.
  rename_window.level(l + 1);
  remove_window.level(l + 1);
  overwrite_window.level(l + 1);
  return *this;
}

GuiObj& WindowIO::hide() {
  // The dialog goes first: hiding an active sub-window activates the topmost visible window left,
  // which would otherwise be this dialog, with a fresh listing.
  Window::hide();
  rename_window.hide();
  remove_window.hide();
  overwrite_window.hide();
  return *this;
}

GuiObj& WindowIO::activate() {
  // The name is shown without its extension: "map.txt" becomes "map" when the extension is "txt".
  // ok() adds it again.
  if (_dot_ext.is() && Ends(name()(), _dot_ext())) name.set(SkipEnd(name(), _dot_ext));
  // Every activation reads the folder again, so rows and pointers to them do not survive it.
  refresh();
  return GuiObj::activate();
}

// The smallest width keeps the upper button row from overlapping: 1.15 less two margins of 0.06 is
// 1.03, and the four buttons take 1.0, leaving gaps of 0.01.
Rect WindowIO::sizeLimit() const { return Rect(1.15f, 0.6f, 2 * D.w(), 2 * D.h()); }

// --- layout --------------------------------------------------------------------------------------
GuiObj& WindowIO::setRect(const Rect& rect_) {
  // Runs first because it applies the size limits and sets the client area that clientSize
  // reports; the requested rectangle may not be the one used.
  Window::setRect(rect_);
  const Vec2 c = clientSize();
  const Flt  m = margin;
  Rect       r(m, -c.y + m, c.x - m, -m);
  r.max.y = -m + 0.01f;

  const Flt up_w = 0.16f, w = 0.28f, h = 0.06f;
  // Three gaps separate the four buttons. At the starting width of 1.3 the row is 1.18 wide, so
  // each gap is 0.06.
  const Flt gap = (r.w() - (up_w + 3 * w)) / 3;
  button_up.setRect(Rect(r.min.x, r.max.y - h, r.min.x + up_w, r.max.y));
  Button* row[3] = {&button_rename, &button_remove, &button_explore};
  Flt     x = button_up.rect.max.x;
  for (Button* b : row) {
    x += gap;
    b->setRect(Rect(x, r.max.y - h, x + w, r.max.y));
    x += w;
  }
  button_make_dir.setRect(Rect(r.min.x, r.min.y, r.min.x + 0.42f, r.min.y + 0.06f));
  button_cancel.setRect(Rect(r.max.x - 0.3f, r.min.y, r.max.x, r.min.y + 0.07f));
  const Rect& cancel = button_cancel.rect;
  button_ok.setRect(Rect(cancel.max.x - 0.3f, cancel.max.y + 0.02f, cancel.max.x, cancel.max.y + 0.09f));
  const Rect& okr = button_ok.rect;
  name.setRect(Rect(r.min.x, okr.min.y, okr.min.x - 0.05f, okr.max.y));
  // The list takes what is left between the name line and the upper buttons, so both must be
  // placed already. At the starting height of 1.28 it runs from y -0.965 up to -0.14.
  region.setRect(Rect(r.min.x, name.rect.max.y + 0.04f, r.max.x, button_rename.rect.min.y - 0.03f));
  if (list.columns() >= 2) {
    const Flt col1 = list.columnVisible(1) ? list.column(1)->width : 0;
    // The name column gets the region's width less the scroll bar and the size column, if that is
    // visible.
    list.columnWidth(0, region.rect.w() - region.barSize - col1);
  }
  return *this;
}

// --- listing -------------------------------------------------------------------------------------
void WindowIO::refresh() {
  // Rebuilds the rows from disk. Row types: 1 drive, 2 folder to enter, 3 file, 4 folder chosen
  // like a file because it ends in the extension.
  files.clear();
  FileFind ff;
  // With neither a root nor a sub-path the top level is the list of drives.
  if (_path.is() || _sub_path.is()) ff.find(_path + _sub_path);
  else ff.findDrives();
  while (ff()) {
    if (ff.attrib & 2) continue; // hidden
    switch (ff.type) {
      case FSTD_DRIVE:
        if (ff.driveType() == DRIVE_DISK) {
          File& f = files.New();
          f.type = 1;
          f.name = ff.name;
          if (f.name.length() > 1) f.name.tailSlash(false); // "C:"; the root "/" stays
        }
        break;
      case FSTD_DIR: {
        File& f = files.New();
        f.type = dir_operate && Ends(ff.name(), _dot_ext()) ? 4 : 2;
        f.name = ff.name;
      } break;
      case FSTD_FILE:
        // Files appear in neither of the folder modes; elsewhere an empty extension lets every
        // file through.
        if (!dir_operate && mode != 2 && (!_ext.is() || Ends(ff.name(), _dot_ext()))) {
          File& f = files.New();
          f.type = 3;
          f.size = ff.size;
          f.name = ff.name;
        }
        break;
      default: break;
    }
  }
  list.setData(files);
  // The highlighted index belonged to the previous rows.
  list.lit = -1;
  setTitle();
}

void WindowIO::setTitle() {
  Str t;
  if (mode == 2) {
    if (title_detail == 0) t = T(u"Select Directory", u"Wybierz Katalog");
    else if (FullName(name())) t = name();
    else t = (title_detail == 2 ? _path + _sub_path : _sub_path) + name();
  } else {
    // For extension "map" and root "C:\Game\", detail 2 gives "Load map - C:\Game\".
    t = (mode == 0 ? T(u"Load ", u"Wczytaj ") : T(u"Save ", u"Zapisz ")) + _ext;
    if (title_detail == 1) t += Str(u" - ") + _sub_path;
    else if (title_detail == 2) t += Str(u" - ") + _path + _sub_path;
  }
  set(t);
}

Str WindowIO::fullName() const {
  // The result is not resolved, and with no folder open a bare name stays relative.
  if (FullName(name())) return name();
  return _path + _sub_path + name();
}

// --- navigation ----------------------------------------------------------------------------------
void WindowIO::up() {
  // An empty sub-path means the root is already shown, so going up stops there. From "a\b\" the
  // slash is cut, "b" is remembered, the sub-path shrinks to "a\", and "b" is selected in the new
  // listing.
  if (!IsSlash(_sub_path.last())) return;
  Str removed = _sub_path.last();
  _sub_path.removeLast();
  Str base = GetBase(_sub_path);
  while (_sub_path.is() && !IsSlash(_sub_path.last())) _sub_path.removeLast();
  if (!base.is() && !_sub_path.is()) base = removed; // up from the root drive "/"
  refresh();
  selectByName(base);
}

void WindowIO::enter(const Str& n) {
  _sub_path += n;
  _sub_path.tailSlash(true);
  refresh();
  region.scrollToY(0, true);
}

void WindowIO::selectByName(const Str& n) {
  for (Int i = files.elms(); i--;)
    if (Equal(files[i].name(), n())) {
      // The cursor counts rows in displayed order, while i is an index into files. Without a match
      // the cursor stays as it is.
      const Int order = list.elmToOrder(i);
      list.cur = order;
      list.scrollTo(order, true);
      return;
    }
}

// --- confirm and save ----------------------------------------------------------------------------
void WindowIO::ok() {
  if (mode == 2) {
    // Hidden before the callback, so the callback may show the dialog again. An empty name is
    // accepted here and yields the open folder itself.
    hide();
    if (load_func) load_func(fullName(), user);
    return;
  }
  if (!name().is()) return;
  // A folder (or drive) typed for navigation, looked up in the dialog's own
  // folder; operable folders are chosen, not entered.
  const Str  full = Resolved(fullName());
  FileInfo   fi;
  const Bool operable = dir_operate && Ends(full(), _dot_ext());
  if (fi.get(full) && (fi.type == FSTD_DIR || fi.type == FSTD_DRIVE) && !operable) {
    // The press that opened the folder must not act again on the new listing.
    Kb.eat(KB_ENTER);
    Ms.eat(0);
    if (_path.is() && !insideRoot(full)) {
      name.clear();
      return;
    }
    // With a root only the part below it becomes the sub-path: "C:\Game\maps" under "C:\Game\"
    // gives "maps\". Without one the whole name does.
    path(_path, _path.is() ? SkipStartPath(full, _path) : full);
    refresh();
    region.scrollToY(0, true);
    name.clear();
    return;
  }
  Kb.eat(KB_ENTER);
  if (!insideRoot(full)) return; // refused silently
  Str n = fullName();
  // "map" becomes "map.txt", while a name that already ends so is left alone.
  if (_ext.is() && !Ends(n(), _dot_ext())) n += _dot_ext;
  if (mode == 0) {
    // The dialog is hidden after this call, so a callback that shows it again has no lasting
    // effect.
    if (load_func) load_func(n, user);
    hide();
  } else if (!saveRequest(n)) {
    hide();
  }
}

// Returns true while the overwrite question is open and the dialog has to stay; false means that
// nothing is left to ask and ok() hides it.
Bool WindowIO::saveRequest(const Str& n) {
  if (!save_func) return false;
  // Kept in a member because the answer arrives in a later call, through saveConfirmed.
  _target = n;
  FCreateDirs(GetPath(n));
  if (!FExistStd(n)) {
    saveConfirmed();
    return false;
  }
  overwrite_window.set(T(u"Overwrite \"", u"Nadpisz \"") + GetBase(n) + u"\"");
  overwrite_window.activate();
  // Yes gets the keyboard once its window is active.
  overwrite_yes.kbSet();
  return true;
}

void WindowIO::saveConfirmed() {
  if (save_func) save_func(_target, user);
  overwrite_window.hide();
  disabled(false);
  hide();
}

void WindowIO::subWindowDone(Window& w) {
  w.hide();
  // update() disables the dialog while a sub-window is visible. It is enabled here at once, before
  // the list takes the keyboard.
  disabled(false);
  list.kbSet();
}

void WindowIO::overwriteCancelled() { subWindowDone(overwrite_window); }

// --- rename, recycle, folders --------------------------------------------------------------------
void WindowIO::renameBegin() {
  const File* f = list();
  // Without a row under the cursor there is nothing to rename, and drives are excluded.
  if (!f || f->type == 1) return;
  // The full name is stored now, since the row may be gone by the time the user confirms.
  _target = _path + _sub_path + f->name;
  rename_window.set(T(u"Rename \"", u"Zmień nazwę \"") + f->name + u"\"");
  rename_window.activate();
  rename_line.set(f->name);
  rename_line.selectExtNot();
}

void WindowIO::renameConfirmed() {
  // Closing the sub-window can make the dialog active within the same update(), where an Enter
  // still pending would run ok().
  Kb.eat(KB_ENTER);
  const Str typed = rename_line();
  const Str n = FullName(typed) ? typed : _path + _sub_path + typed;
  // Hidden first: hiding it activates the dialog again, whose listing would
  // drop the cursor put on the renamed item.
  subWindowDone(rename_window);
  if (insideRoot(n) && FRename(_target, n)) {
    refresh();
    selectByName(typed);
  }
}

void WindowIO::removeBegin() {
  const File* f = list();
  if (!f || f->type == 1) return;
  _target = _path + _sub_path + f->name;
  remove_window.set(T(u"Move to Recycle Bin \"", u"Przenieś do kosza \"") + f->name + u"\"");
  remove_window.activate();
  remove_yes.kbSet();
}

void WindowIO::removeConfirmed() {
  if (FRecycle(_target, true)) {
    // The name line may still hold the recycled item; it is kept when recycling fails.
    name.clear();
    refresh();
  }
  subWindowDone(remove_window);
}

void WindowIO::removeCancelled() { subWindowDone(remove_window); }

void WindowIO::makeDir() {
  if (!name().is()) {
    Gui.msgBox(u"Information", u"Please first enter the folder name in the textline.");
    return;
  }
  const Str n = fullName();
  // In the drive list a bare name has no folder to go into, so nothing is made.
  if (!FullName(n)) return;
  const Str full = Resolved(n);
  if (!insideRoot(full)) return;
  if (FCreateDirs(full)) {
    // The dialog moves into the folder just made.
    path(_path, _path.is() ? SkipStartPath(full, _path) : full);
    refresh();
    name.clear();
  }
}

void WindowIO::explore() {
  if (_path.is() || _sub_path.is()) OSLaunch(_path + _sub_path);
}

// --- update --------------------------------------------------------------------------------------
static Bool CancelKeys() { return Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK) || Ms.bp(2); }
// Eaten so that one press closes one window: after a sub-window closes, the dialog may become
// active and test the same keys later in update().
static void EatCancelKeys() {
  Kb.eat(KB_ESC);
  Kb.eat(SCAN_NAV_BACK);
  Ms.eat(2);
}

// A touch on the list released as a tap, or a second tap.
static Bool TouchOn(const GuiObj& o, Bool double_tap) {
  for (Int i = 0; i < Touches.elms(); i++) {
    const Touch& t = Touches[i];
    if (t.guiObj() != &o) continue;
    if (double_tap ? t.db() : (t.tapped(TAP_TIME) || (t.pd() && t.rs()))) return true;
  }
  return false;
}

void WindowIO::update(const GuiPC& gpc) {
  // Taken before Window::update, which updates the list and may move its cursor; the difference is
  // used further down to fill the name line.
  const Int cur_before = list.cur;
  Window::update(gpc);

  GuiObj* active = Gui.window();
  if (active == &rename_window) {
    if (Kb.bp(KB_ENTER) && rename_line().is()) renameConfirmed();
    else if (CancelKeys()) {
      EatCancelKeys();
      subWindowDone(rename_window);
    }
  } else if (active == &remove_window) {
    if (CancelKeys()) {
      EatCancelKeys();
      removeCancelled();
    }
  } else if (active == &overwrite_window) {
    if (CancelKeys()) {
      EatCancelKeys();
      overwriteCancelled();
    }
  }
  // Makes the sub-windows modal: the dialog takes no input while one of them is visible.
  disabled(rename_window.visible() || remove_window.visible() || overwrite_window.visible());
  // The active window is asked for again, as the key handling above may have changed it.
  if (Gui.window() != this || disabled() || hidden()) return;

  if ((Kb.f() == KBF_BACK && Gui.kb() == &list) || ((Ms.bp(1) || Ms.bp(4)) && Gui.ms() == &list)) {
    Kb.eat(KB_BACK);
    Ms.eat(1);
    Ms.eat(4);
    // In mode 2 the result is folder plus name, so a name typed for the old folder must not carry
    // over.
    if (mode == 2) name.clear();
    up();
    return;
  }
  if (CancelKeys()) {
    EatCancelKeys();
    hide();
    return;
  }
  if (Kb.bp(KB_F2)) {
    Kb.eat(KB_F2);
    renameBegin();
    return;
  }
  // While the name line has the keyboard, Del is left to it for editing.
  if (Kb.bp(KB_DEL) && Gui.kb() != &name) {
    Kb.eat(KB_DEL);
    removeBegin();
    return;
  }
  if (Kb.bp(KB_F4)) {
    Kb.eat(KB_F4);
    explore();
    return;
  }

  const File* cur = list();
  // In folder selection a single click, a tap or Enter on a row enters it. An Enter not used up by
  // the list confirms the open folder.
  if (mode == 2) {
    const File* chosen = null;
    if (Ms.bp(0) && Gui.ms() == &list && cur) chosen = cur;
    else if (Kb.bp(KB_ENTER) && Gui.kb() == &list && (cur || list(list.lit))) {
      Kb.eat(KB_ENTER);
      chosen = cur ? cur : list(list.lit);
    } else if (cur && TouchOn(list, false)) {
      chosen = cur;
    }
    if (chosen) {
      // Copied because enter() reads the folder again and the row goes with the old listing.
      const Str n = chosen->name;
      name.clear();
      enter(n);
    }
    if (Kb.bp(KB_ENTER)) {
      Kb.eat(KB_ENTER);
      ok();
    }
    return;
  }

  if ((list.cur != cur_before || list.dataChanged) && cur && (cur->type == 3 || (dir_operate && cur->type == 4)))
    name.set(cur->name);
  // Enter with the keyboard in the list, a double click or a double tap. Folders and drives are
  // entered here; files and type 4 rows go on to ok().
  const Bool activated = cur && ((Kb.bp(KB_ENTER) && Gui.kb() == &list) || (Ms.bd(0) && Gui.ms() == &list) ||
                                 TouchOn(list, true));
  if (activated && (cur->type == 1 || cur->type == 2)) {
    Kb.eat(KB_ENTER);
    Ms.eat(0);
    const Str n = cur->name;
    enter(n);
    return;
  }
  // ok() works from the name line, not from the row, so the line must be filled from the cursor
  // before this. Enter confirms here wherever the keyboard is in the dialog.
  if (Kb.bp(KB_ENTER) || (Ms.bd(0) && Gui.ms() == &list && cur) || TouchOn(list, true)) ok();
}
} // namespace MV
