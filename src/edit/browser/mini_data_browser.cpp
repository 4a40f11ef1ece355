// The mini data browser: its window and layout, the folder level, the
// listing taken from the background finder every 0.15 s at most, the
// filter, drags, opening, drops on the path line and its thumbnails.
//
// Index: window · folders · listing and filter · frame · icons · hooks.
#include "edit/browser/mini_data_browser.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/browser/preview_render.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// Two sources fill the window: a direct scan of the current folder gives the folder list, and a
// background finder started on the same folder gives the element files below it. setPath restarts
// both; while the window is shown, update moves found files into elms and takes finished
// thumbnails back. updateIcons, reached through a hook, renders model icons itself and sends the
// rest to the IconLoader worker. A request is tied to its element by its index in elms, and its
// path is compared on return because elms may have been refilled meanwhile. create must run before
// the rest, and the hooks act on this one instance.
MiniDataBrowser MiniBrowser;

// --- window ---------------------------------------------------------------------------
static MiniDataBrowser& MiniSelf(Ptr user) { return *static_cast<MiniDataBrowser*>(user); }
static void MiniPathTyped(Ptr user) { MiniSelf(user).setPath(MiniSelf(user).pathLine()); }
static void MiniUpPressed(Ptr user) {
  MiniDataBrowser& b = MiniSelf(user);
  Str p = b.path;
  while (p.is() && (p.last() == u'/' || p.last() == u'\\')) p.removeLast();
  // From "a/b/" the cut leaves "a/b", so "a" opens with "b" selected and the user stays on the
  // folder just left. With an empty path nothing changes in setPath but the scroll position.
  b.setPath(GetPath(p), GetBase(p));
}
static void MiniFilterChanged(Ptr user) { MiniSelf(user).refresh(); }

MiniDataBrowser::~MiniDataBrowser() {
  // The worker reaches the queue through a raw pointer, so it is ended before the members start to
  // be destroyed.
  icons.thread.del();
  finder.del();
}

MiniDataBrowser& MiniDataBrowser::create() {
  Window::create(u"Mini Data Browser").barHeight(0.045f);
  button[2].show();
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  *this += pathLine.create().func(MiniPathTyped, this);
  pathLine.desc(u"Data Path");
  *this += up.create(u"Up").func(MiniUpPressed, this);
  *this += dirRegion.create();
  {
    ListColumn c[2];
    c[0] = ListColumn(&Dir::icon, 0.03f, u"");
    c[1] = ListColumn(&Dir::name, -1, u"");
    dirRegion += dirList.create(c, 2, true);
  }
  dirList.elmHeight(0.035f);
  dirList.zoomMin = 1 / 1.2f, dirList.zoomMax = 1.2f;
  dirList.flags |= LIST_SCALABLE;
  dirList.desc(u"Press LMB to enter folder\nPress RMB to go back");
  static CChar* const tabs[] = {u"Images", u"Materials", u"Meshes", u"Objects", u"PhysBodies"};
  *this += filterTabs.create(Rect(0, -0.04f, 1, 0), 0, const_cast<CChar**>(tabs), 5);
  // Chosen before func attaches the handler, so this initial choice cannot run a refresh on a
  // half-built window.
  filterTabs.set(TAB_OBJECTS, true);
  filterTabs.func(MiniFilterChanged, this);
  *this += filterLine.create().func(MiniFilterChanged, this);
  filterLine.desc(u"Custom filter");
  *this += elmRegion.create();
  {
    ListColumn c[4];
    // The column reads the raw pointer in shown, so setShown has to follow each change of an
    // element's image or icon. As shown may point at the element's own image, an Elm must not be
    // moved in memory without calling it again.
    c[0] = ListColumn(DATA_IMAGE_PTR, ListColumn::MemberOffset(&Elm::shown), sizeof(Image*), 0.08f, u"Icon");
    c[1] = ListColumn(&Elm::name, 0.2f, u"Name");
    c[2] = ListColumn(&Elm::relFolder, 0.2f, u"Path");
    c[3] = ListColumn(&Elm::ext, 0.1f, u"Ext");
    elmRegion += elmList.create(c, 4);
  }
  elmList.setElmDesc(&Elm::desc);
  elmList.elmHeight(0.035f).imageSize(0.1f, 0);
  elmList.zoomMin = 1 / 1.2f;
  // Seven steps of 1.2 allow about 3.58 times the normal size, for a close look at thumbnails; the
  // folder list above gets a single step either way.
  elmList.zoomMax = 1.2f * 1.2f * 1.2f * 1.2f * 1.2f * 1.2f * 1.2f;
  elmList.flags |= LIST_SCALABLE;
  dirRegion.barSize = elmRegion.barSize = 0.04f;
  // Made here, before a request can start the worker, because load copies this pixel on the worker
  // thread for materials without a first base texture.
  icons.createWhite();
  // Comes last since setRect lays out the children created above.
  setRect(Rect(-D.w(), -D.h(), -D.w() + 0.88f, -D.h() + 1.2f));
  return *this;
}

Rect MiniDataBrowser::sizeLimit() const { return Rect(0.4f, 0.7f, 2 * D.w(), 2 * D.h()); }

GuiObj& MiniDataBrowser::setRect(const Rect& r) {
  // y falls from 0 at the client top, and each row is placed from the rectangle of the one above,
  // so the order of these calls matters. The folder list spans -0.09 to -0.34, the tabs -0.35 to
  // -0.39, the filter line -0.40 to -0.44, and the element list takes what remains from -0.45
  // down.
  ClosableWindow::setRect(r);
  const Vec2 s = clientSize();
  up.setRect(Rect(0.02f, -0.07f, 0.08f, -0.02f));
  pathLine.setRect(Rect(up.rect.max.x, -0.07f, s.x - 0.02f, -0.02f));
  dirRegion.setRect(Rect(0.02f, pathLine.rect.min.y - 0.02f - 0.25f, s.x - 0.02f, pathLine.rect.min.y - 0.02f));
  filterTabs.setRect(Rect(0.02f, dirRegion.rect.min.y - 0.01f - 0.04f, s.x - 0.02f, dirRegion.rect.min.y - 0.01f));
  filterLine.setRect(Rect(0.02f, filterTabs.rect.min.y - 0.01f - 0.04f, s.x - 0.02f, filterTabs.rect.min.y - 0.01f));
  elmRegion.setRect(Rect(0.02f, -s.y + 0.02f, s.x - 0.02f, filterLine.rect.min.y - 0.01f));
  return *this;
}

GuiObj& MiniDataBrowser::show() {
  if (!hidden()) return *this;
  ClosableWindow::show();
  activate(); // to the top; its show finds the window shown
  // The first listing waits until the window is first shown. The del hook resets initialised, so a
  // show after it lists again.
  if (!initialised) setPath(S);
  return *this;
}

// --- folders --------------------------------------------------------------------------
void MiniDataBrowser::setPath(const Str& p, const Str& select) {
  // The same path again skips the rescan and just scrolls and selects. Testing initialised lets
  // the very first call through even when p equals the still empty path.
  if (!initialised || !EqualPath(p, path)) {
    path = p;
    pathLine.set(p, true);
    // A path with a drive or a leading slash is used as it stands; anything else is taken as
    // relative to the data folder.
    fullPath = FullPath(p) || p[0] == u'/' ? p : Str(DataPath()) + p;
    initialised = true;
    // The view is emptied before the records it shows, here and for the elements below.
    dirList.clear();
    dirs.clear();
    for (FileFind f(fullPath); f();)
      if (f.type == FSTD_DIR) {
        Dir& d = dirs.New();
        d.icon = FileIcon(FSTD_DIR);
        d.name = f.name;
      }
    dirList.setData(dirs);
    // Drops waiting requests, but the one the worker has in hand still finishes; takeIcons
    // discards its result by the path check.
    icons.clear();
    finder.find(fullPath);
    elmList.clear();
    elms.clear();
    visible.clear();
    // Lets the next update take the new folder's first files without waiting out the old interval.
    listingTimer = 0;
  }
  dirRegion.scrollToY(0, true);
  if (select.is())
    for (Int i = 0; i < dirList.elms(); i++)
      if (Equal(dirList(i)->name(), select())) {
        dirList.cur = i;
        // The folder with up to four of its neighbours on each side in view.
        dirList.scrollTo(Min(i + 4, dirList.elms() - 1), true).scrollTo(Max(i - 4, 0), true);
        break;
      }
}

// --- listing and filter ------------------------------------------------------------------
// Elements whose thumbnails are neither rendered nor loaded.
static Bool MiniHasThumbnail(const Str& ext) {
  // Has to agree with the branches of updateIcons and IconLoader::load: an extension missing here
  // gets its default icon at once and is never queued.
  return Equal(ext(), u"mesh") || Equal(ext(), u"obj") || Equal(ext(), u"mtrl") || Equal(ext(), u"gfx") ||
         ExtType(ext) == EXT_IMAGE;
}

void MiniDataBrowser::takeFound() {
  listingTimer -= Time.ad();
  // The timer is set again only after a non-empty batch, so an idle finder is asked each frame
  // while the costly refresh runs at most once per 0.15 s.
  if (listingTimer > 0) return;
  Memc<BackgroundFileFind::Elm> found;
  if (!finder.get(found) || !found.elms()) return;
  listingTimer = 0.15f;
  for (Int i = 0; i < found.elms(); i++) {
    const BackgroundFileFind::Elm& f = found[i];
    if (f.info.type != FSTD_FILE) continue;
    Elm& e = elms.New();
    e.name = GetBase(f.name);
    e.folder = GetPath(f.name);
    e.relFolder = SkipStartPath(e.folder, Str(DataPath()));
    // Lower case here gives the extension column and later tests one spelling.
    e.ext = CaseDown(GetExt(e.name));
    e.desc = f.name + u"\nPress and hold LMB to drag and drop\nPress 2xLMB to open\nPress Ctrl+MouseWheel to zoom";
    e.kind = Int(f.info.type);
    if (!MiniHasThumbnail(e.ext)) {
      e.icon = FileIcon(e.kind);
      // Marks the element finished so that updateIcons passes over it.
      e.iconDone = true;
    }
    e.setShown();
  }
  // Runs the filter over the whole list, because the view must be given the enlarged container and
  // a mask of matching length.
  refresh();
}

Bool MiniDataBrowser::shows(const Elm& e) const {
  const Int tab = filterTabs();
  const Str words = filterLine();
  if (tab < 0 && !words.is()) return true;
  // Name and folder are searched separately, so the words must all be found in one of them: "oak
  // trees" does not match a file "oak.mesh" in a folder "trees".
  if (words.is() && !ContainsAll(e.name(), words()) && !ContainsAll(e.relFolder(), words())) return false;
  switch (tab) {
    case TAB_IMAGES: return ExtType(e.ext) == EXT_IMAGE;
    case TAB_MATERIALS: return ExtType(e.ext) == EXT_MATERIAL;
    // Objects have a tab of their own, so they are kept out of this one whatever kind ExtType
    // gives them.
    case TAB_MESHES: return ExtType(e.ext) == EXT_MESH && !Equal(e.ext(), u"obj");
    case TAB_OBJECTS: return Equal(e.ext(), u"obj");
    case TAB_PHYS_BODIES: return ExtType(e.ext) == EXT_PHYS;
    // Reached with no tab selected, when the words alone decide and have already matched.
    default: return true;
  }
}

void MiniDataBrowser::refresh() {
  // Emptying the queue and resetting iconQueued below belong together: an element whose request
  // was dropped but stayed marked would never be requested again. Requests are then made anew for
  // the elements that pass the filter.
  icons.clear();
  visible.setNum(elms.elms());
  for (Int i = 0; i < elms.elms(); i++) {
    elms[i].iconQueued = false;
    visible[i] = shows(elms[i]);
  }
  elmList.setData(elms, visible.data(), true);
}

// --- frame --------------------------------------------------------------------------------
void MiniDataBrowser::goUp() { MiniUpPressed(this); }

Bool MiniDataBrowser::drop(const Str& p) {
  // False tells the caller that the drop was not taken here.
  if (hidden() || Gui.msLit() != &pathLine) return false;
  FileInfo info;
  // Anything not confirmed as a file, a missing path included, goes to setPath as a folder.
  if (info.get(p) && info.type == FSTD_FILE) setPath(GetPath(p), GetBase(p));
  else setPath(p);
  return true;
}

void MiniDataBrowser::update(const GuiPC& gpc) {
  // The else chain allows one navigation per frame, as each rebuilds the list the next test would
  // read. An empty path is joined without a slash: "/a" would count as a full path in setPath,
  // whereas "a" stays inside the data folder.
  ClosableWindow::update(gpc);
  // 1. The folder list.
  if (Gui.msLit() == &dirList && (Ms.bp(1) || Ms.bp(4))) goUp();
  else if (Gui.kb() == &dirList && Kb.bp(KB_BACK)) goUp();
  else if (Gui.msLit() == &dirList && Ms.bp(0) && dirList()) setPath(path.is() ? path + u"/" + dirList()->name : dirList()->name);
  else if (Gui.kb() == &dirList && Kb.bp(KB_ENTER) && dirList())
    setPath(path.is() ? path + u"/" + dirList()->name : dirList()->name);
  // 2.-3. Opening and dragging an element.
  if (Gui.msLit() == &elmList && elmList()) {
    // The double press is tested first so that it opens the file instead of starting another drag;
    // touches below follow the same order.
    if (Ms.bd(0)) OpenFile(elmList()->fullPath(), true);
    else if (Ms.bp(0)) Gui.drag(elmList()->fullPath());
  }
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == &elmList && elmList()) {
      if (Touches[i].db()) OpenFile(elmList()->fullPath(), true);
      else if (Touches[i].pd()) Gui.drag(elmList()->fullPath());
    }
  // 4.
  if (hidden()) return;
  // 5.-6.
  takeFound();
  // Results survive the queue clearing that takeFound may cause, so thumbnails finished before it
  // are still used.
  takeIcons();
}

// --- icons ---------------------------------------------------------------------------------
void MiniDataBrowser::updateIcons() {
  if (hidden()) return;
  // Requests are gathered first so that the queue's lock is taken once for the whole batch.
  Memc<IconLoader::Request> batch;
  const Flt                 began = Time.curTime();
  for (Int i = 0; i < elmList.elms(); i++) {
    Elm* e = elmList(i);
    if (!e || e->iconDone || e->iconQueued) continue;
    // Past the budget a model is skipped with continue, not break, so pictures and materials after
    // it are still queued, and the model is tried again on the next call. With models of 60 ms
    // each, two start (at 0 and 60 ms) and the third, at 120 ms, waits.
    if (Equal(e->ext(), u"mesh") || Equal(e->ext(), u"obj")) {
      // Models are rendered here, while the frame's icon work is under its budget.
      if (Time.curTime() - began >= IconFrameBudget) continue;
      if (RenderElementIcon(e->fullPath(), e->image)) {
        e->icon.clear();
        e->alpha = false;
      } else {
        e->image.del();
        e->icon = FileIcon(e->kind);
      }
      // Set after a failure too, so a model that cannot be rendered keeps the default icon and is
      // not retried each frame.
      e->iconDone = true;
      e->setShown();
      continue;
    }
    IconLoader::Request& r = batch.New();
    // i counts rows of the filtered, sorted view, while takeIcons looks in elms, so the index is
    // converted.
    r.index = elmList.orderToElm(i);
    r.path = e->fullPath();
    e->iconQueued = true;
  }
  if (batch.elms()) icons.request(batch);
}

void MiniDataBrowser::takeIcons() {
  Memc<IconLoader::Request> done;
  if (!icons.take(done)) return;
  for (Int i = 0; i < done.elms(); i++) {
    IconLoader::Request& r = done[i];
    if (r.index < 0 || r.index >= elms.elms()) continue; // dropped: its references go with it
    Elm& e = elms[r.index];
    // iconDone rejects a second result, which arises when refresh requeues an element the worker
    // already had in hand. The path rejects results from an earlier folder.
    if (e.iconDone || !EqualPath(e.fullPath(), r.path)) continue;
    e.iconDone = true;
    e.alpha = r.alpha, e.color = r.color;
    if (r.image.is()) {
      // Swapping hands the pixels over without a copy; the element's former image leaves with the
      // batch.
      Swap(e.image, r.image);
      e.icon.clear();
    } else {
      e.image.del();
      e.icon = r.icon;
    }
    e.setShown();
  }
}

void MiniDataBrowser::releaseThumbnails() {
  for (Int i = 0; i < elms.elms(); i++) {
    Elm& e = elms[i];
    // Picks out the model icons, which RenderIcon creates as render targets; the loader's
    // thumbnails have another mode and stay. Clearing both flags makes updateIcons render them
    // again.
    if (e.image.mode() == IMAGE_RT_TEXTURE && e.image.is()) {
      e.icon.clear();
      e.image.del();
      e.iconDone = e.iconQueued = false;
      e.setShown();
    }
  }
}

// --- hooks -----------------------------------------------------------------------------------
void RegisterMiniDataBrowser() {
  MiniDataBrowserHooks& h = Editors.miniDataBrowser;
  h.create = [] { MiniBrowser.create(); };
  h.window = []() -> Window* { return &MiniBrowser; };
  h.drop = [](const Str& name) { return MiniBrowser.drop(name); };
  h.updateIcons = [] { MiniBrowser.updateIcons(); };
  h.releaseThumbnails = [] { MiniBrowser.releaseThumbnails(); };
  h.del = [] {
    // The worker has to be gone before white is freed, since load may be copying from it.
    MiniBrowser.icons.stop();
    MiniBrowser.icons.white.del();
    {
      CritSectLock lock(MiniBrowser.icons.lock);
      MiniBrowser.icons.results.del();
      MiniBrowser.icons.requests.del();
    }
    // The finder goes before the lists, the views before their records, and the window itself
    // last.
    MiniBrowser.finder.del();
    MiniBrowser.elmList.clear(), MiniBrowser.dirList.clear();
    MiniBrowser.elms.clear(), MiniBrowser.dirs.clear();
    MiniBrowser.initialised = false, MiniBrowser.path.clear();
    MiniBrowser.del();
  };
}
} // namespace MV::Edit
