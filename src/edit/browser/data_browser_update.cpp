// The data browser's frame: the throttling before it, the hand-over of the
// link threads' results, the reload of transferred files, the controls the
// connection state shows, the keys and buttons of the lists and of the
// auxiliary windows, the host window, and drops.
//
// Index: throttling · update · host window · drops.
#include <initializer_list>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "application/window_helpers.h"
#include "application/window_proc.h"
#include "base/app.h"
#include "base/cache.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/browser/data_browser.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- throttling ------------------------------------------------------------------------
void UpdateDataBrowser(Bool active) {
  DataBrowser& b = Browser;
  if (active) {
    if (!App.active()) Time.wait(50);
    else if (b.uploadsDone != b.uploadsTotal || b.downloadsDone != b.downloadsTotal) Time.wait(2);
    if (Ms.bp(3)) WindowToggle(App.hwnd(), false);
  }
  // Runs even while the browser is not shown, since the file server and the results of the link
  // threads need handling in the background too.
  b.update(active);
}

// --- update ----------------------------------------------------------------------------------
// Moves a received listing into a store (received rows carry no thumbnail).
static void TakeAll(Memb<DataBrowser::File>& to, Memb<DataBrowser::File>& from) {
  // The rows change owner through take() one at a time. Clearing the source at the end leaves the
  // arrival buffer empty for the next listing.
  to.clear();
  for (Int i = 0; i < from.elms(); i++) to.New().take(from[i]);
  from.clear();
}

static Bool Pressed(Int k) { return Kb.bp(k); }
// While a text line has the focus its keys are text editing, not commands.
static Bool Typing() { return Gui.kb() && Gui.kb()->type() == GO_TEXTLINE; }

// The steps fall into two halves. Serving clients, taking thread results and reloading files run
// every frame; everything after the test of active reads input or sets controls and runs only
// while the browser is shown.
void DataBrowser::update(Bool active) {
  if (!created) return;
  fileServer.update(); // accepts, and drops the clients that ended
  // 1.
  const Bool focused = App.active() && active;
  // True only in the frame where the focus comes back. Files may have changed on disk in the
  // meantime, so the folder is listed again, with the name under the cursor passed along.
  if (!wasActive && focused) {
    const File* cur = localList();
    listLocal(cur ? cur->name : Str());
  }
  wasActive = focused;

  // 3. Results of the link threads.
  {
    // One lock covers both hand-overs, because the link threads fill the arrival buffers and raise
    // the flags that are read here.
    CritSectLock lock(linkLock);
    if (listingArrived) {
      // The list goes first: its rows refer to elements of server, which TakeAll() is about to
      // replace.
      serverList.clear();
      TakeAll(server, serverListing);
      applyFilter(serverList, server, true);
      serverListed = true;
      compare();
      // Dropped under the same lock as the rows were taken, so a listing that arrives afterwards
      // raises the flag anew and is not lost.
      listingArrived = false;
    }
    if (historyArrived) {
      historyList.clear();
      TakeAll(history, historyListing);
      historyList.setData(history);
      historyArrived = false;
    }
  }
  updateProgress();
  // 4.
  {
    const File* cur = localList();
    requestHistory(cur ? localPath + u"/" + cur->name : Str());
  }
  // 5. Files that transfers replaced, a little each frame.
  if (uploadsDone == uploadsTotal && downloadsDone == downloadsTotal && updatedFiles.elms()) {
    // Start of this frame's time budget for reloading.
    const Flt start = Time.curTime();
    for (;;) {
      Str name;
      {
        // Held only while one name is taken, not during the reload, so the link threads are not
        // kept waiting by slow resources.
        CritSectLock lock(linkLock);
        if (!updatedFiles.elms()) break;
        name = updatedFiles.last();
        updatedFiles.removeLast();
      }
      if (name.is()) ReloadResource(name);
      // Tested after the reload, so each frame gets through at least one name. With reloads of
      // 0.06 s the loop stops after the third, at 0.18 s; the remaining names wait for the next
      // frame.
      if (Time.curTime() - start >= 0.15f) break;
    }
  }
  // 6. A link thread sets it when its login went through.
  Bool just_authorized = false;
  {
    CritSectLock lock(linkLock);
    // Read and cleared in one locked step, so a login is handled once. The window work follows
    // outside the lock.
    just_authorized = authorized;
    authorized = false;
  }
  if (just_authorized) {
    if (Window* w = Of(Editors.connect.window)) w->hide();
    activateList();
  }
  // 7.
  if (!active) return;

  // 8. The previewed particles run while the browser is shown, again when they end.
  if (previewParticles.is() && !previewParticles.update()) previewParticles.resetFull();

  // 9. Focus.
  if (Gui.kb() == &localList || !connected() || dataServer) localFocus = true;
  else if (Gui.kb() == &serverList) localFocus = false;

  // 10. The controls of the connection state.
  const Bool editor = editorConnected(), data_server = dataServerConnected();
  // Syncing needs a data server and a local folder inside the data folder; SyncPressed() tests the
  // same two conditions.
  syncButton.visible(data_server && StartsPath(localPath(), DataPath()));
  replaceButton.visible(editor);
  serverUp.visible(editor);
  connectServerButton.visible(!connected());
  connectEditorButton.visible(!connected());
  disconnectButton.visible(connected());
  // Indices into the columns that create() gives this list: 2 is Size, 4 is User. They must follow
  // any change of the column order there.
  serverList.columnVisible(2, editor);
  serverList.columnVisible(4, data_server);
  // Both cursors get the same opacity first. With an editor connected, the list that localFocus
  // does not name then loses its cursor, so one cursor shows which side is current.
  localList.curColor.a = serverList.curColor.a = 112;
  if (editor) (localFocus ? serverList : localList).curColor.a = 0;

  // 11. Opening.
  const Bool enter = Pressed(KB_ENTER) || Pressed(KB_NPENTER), dbl = Ms.bd(0);
  GuiObj*    tapped = null;
  for (Int i = 0; i < Touches.elms() && !tapped; i++)
    if (Touches[i].db()) tapped = Touches[i].guiObj();
  if (enter || dbl || tapped) {
    // Enter acts on the object with the keyboard focus, a double click on the one under the mouse,
    // a double tap on the one touched. Enter wins when several happen in one frame.
    GuiObj* target = enter ? Gui.kb() : dbl ? Gui.msLit() : tapped;
    Bool    acted = true;
    if (target == &localList && localList()) {
      File& f = *localList();
      if (f.type == FSTD_FILE) OpenFile(f.fullPath(), true);
      else setPath(localPath.is() ? localPath + u"/" + f.name : f.name);
    } else if (target == &serverList && serverList()) {
      // A file here does nothing, yet the key still counts as used. With an editor the server has
      // a path of its own; otherwise the folder is entered through the local path.
      File& f = *serverList();
      if (f.type != FSTD_FILE) {
        if (editor) setServerPath(serverPath + u"/" + f.name);
        else setPath(localPath + u"/" + f.name);
      }
    } else if (target == &pakList && pakList()) {
      File& f = *pakList();
      if (f.type != FSTD_FILE) setPakPath(pakPath.is() ? pakPath + u"/" + f.name : f.name);
    } else if (target == &listingList && listingList()) {
      File& f = *listingList();
      // Goes to the folder of the found row and pushes the toggle, which closes the recursive
      // listing again.
      setPath(f.path, f.name);
      listAllButton.push();
    } else if (enter && target == &filterLine && !listAllButton()) {
      listAllButton.push();
    } else {
      acted = false;
    }
    // Without this, the same Enter would also reach the auxiliary windows further down, which test
    // it again.
    if (acted && enter) Kb.eat(KB_ENTER), Kb.eat(KB_NPENTER);
  }

  // 12. Going up.
  if (Pressed(KB_BACK) || Pressed(SCAN_NAV_BACK) || Ms.bp(1) || Ms.bp(4)) {
    GuiObj* kb = Gui.kb();
    if (kb == &serverList && editor) {
      if (serverPath.is()) setServerPath(GetPath(serverPath));
    } else if (kb == &localList || kb == &serverList ||
               (kb == &listingList && !EqualPath(localPath, Str(DataPath())))) {
      // A copy, because setPath() changes localPath while the old path is still needed.
      const Str from = localPath;
      // The parent of a root is the list of drives.
      const Str up = from.length() <= 1 || (from.length() <= 3 && from[1] == u':') ? Str() : GetPath(from);
      // From "D:" the length is 2 and the second character a colon, so up is empty and the whole
      // "D:" is passed as the name. Deeper folders pass just their last part.
      setPath(up, up.is() ? GetBase(from) : from);
    } else if (kb == &pakList) {
      setPakPath(GetPath(pakPath), GetBase(pakPath));
    }
    if (kb == &localList || kb == &serverList || kb == &listingList || kb == &pakList) {
      // Eaten even when there was nothing above to go to, so the same press does not also close an
      // auxiliary window below.
      Kb.eat(KB_BACK), Kb.eat(SCAN_NAV_BACK);
      Ms.eat(1), Ms.eat(4);
    }
  }
  if (Ms.bp(2)) {
    GuiObj* kb = Gui.kb();
    if (kb == &localList || kb == &serverList || kb == &listingList) listAllButton.push();
    else if (Gui.msLit() == &preview || kb == &pakList) previewBig.push();
  }

  // 13. One shortcut a frame.
  if (!Typing()) {
    // Each key is eaten before its action runs. F6 counts only while its button is visible, which
    // means while an editor is connected.
    if (Pressed(KB_F2)) Kb.eat(KB_F2), rename();
    else if (Pressed(KB_F4)) Kb.eat(KB_F4), touch();
    else if (Pressed(KB_DEL)) Kb.eat(KB_DEL), remove();
    else if (Pressed(KB_F6) && replaceButton.visible()) Kb.eat(KB_F6), replace();
    else if (Pressed(KB_F7)) Kb.eat(KB_F7), createFolder();
  }

  // 14. The auxiliary windows.
  if (GuiObj* w = Gui.window()) {
    // Read again, since the opening step may have eaten the key by now.
    const Bool enter_now = Pressed(KB_ENTER) || Pressed(KB_NPENTER);
    if (enter_now && w == &renameWindow) renameDone();
    else if (enter_now && w == &createFolderWindow) createFolderDone();
    else if (enter_now && w == &connectWindow) connectButton.push(), Kb.eat(KB_ENTER), Kb.eat(KB_NPENTER);
    else if (enter_now && w == &hostWindow && (Gui.kb() == &shareFolder || Gui.kb() == &hostPassword)) {
      // Flips the toggle as a click would, so hostToggled() starts or stops the server.
      hostToggle.set(!hostToggle());
      Kb.eat(KB_ENTER), Kb.eat(KB_NPENTER);
    } else if (Pressed(KB_ESC) || Pressed(SCAN_NAV_BACK) || Ms.bp(2)) {
      for (Window* aux : {&renameWindow, &replaceWindow, &removeWindow, &createFolderWindow, &touchWindow,
                          &connectWindow, &hostWindow})
        if (w == aux) {
          aux->hide();
          // The host window does not belong to a file operation, so closing it leaves the keyboard
          // focus alone.
          if (aux != &hostWindow) activateList();
          Kb.eat(KB_ESC), Kb.eat(SCAN_NAV_BACK), Ms.eat(2);
          break;
        }
    }
  }

  // 15.
  pollListing();
  // 16.
  takeIcons();
}

// --- filter tabs --------------------------------------------------------------------------
void DataBrowser::FilterTabs::update(const GuiPC& gpc) {
  Tabs::update(gpc);
  if (gpc.hidden || gpc.disabled || hidden() || disabled() || !Ms.bp(1) || !browser) return;
  for (Int i = tabs() - 1; i >= 0; i--)
    if (Gui.msLit() == &tab(i)) {
      Button& all = browser->listAllButton;
      // A right click on the chosen tab while the full listing is open undoes both. With nothing
      // chosen, a click on tab 2 selects it and opens the listing; a second click closes the
      // listing and sets the tab to -1.
      if (i == (*this)() && all()) {
        all.set(false);
        set(-1);
      } else {
        set(i);
        all.set(true);
      }
      Ms.eat(1); // taken here: the list with the focus does not also go up a folder
      break;
    }
}

// --- host window --------------------------------------------------------------------------
void DataBrowser::hostToggled() {
  if (hostToggle()) {
    FileInfo info;
    // Both a failed lookup and a plain file end here, before any control has changed, so the
    // folder and password stay editable.
    if (!(info.get(shareFolder()) && (info.type == FSTD_DRIVE || info.type == FSTD_DIR))) {
      Gui.msgBox(u"Error", u"Specified path is not a folder or drive.");
      hostToggle.set(false, true);
      return;
    }
    // A server that cannot be created turns the toggle back off silently.
    if (!fileServer.create(shareFolder(), hostPassword(), -1)) {
      hostToggle.set(false, true);
      return;
    }
    localAddress.set(Str(u"Local Address: ") + fileServer.addressLocal().asText());
    for (GuiObj* o : std::initializer_list<GuiObj*>{&localAddress, &copyLocal, &resolveButton}) o->show();
    // The server was created from these two values, so they are locked until hosting stops.
    shareFolder.disabled(true);
    hostPassword.disabled(true);
    return;
  }
  fileServer.del();
  for (GuiObj* o : std::initializer_list<GuiObj*>{&localAddress, &globalAddress, &copyLocal, &copyGlobal,
                                                  &resolveButton})
    o->hide();
  shareFolder.disabled(false);
  hostPassword.disabled(false);
}

void DataBrowser::hostPressed() {
  if (hostWindow.hidden()) {
    hostWindow.activate();
    // A disabled line means hosting is on; then the shared folder stays shown instead of being
    // overwritten with the current path.
    if (!shareFolder.disabled()) shareFolder.set(localPath, true);
  } else {
    hostWindow.hide();
  }
}

// --- drops ---------------------------------------------------------------------------------
Bool DataBrowser::drop(const Str& name) {
  if (!created || main.hidden()) return false;
  GuiObj* at = Gui.msLit();
  if (!at) return false;
  if (at == &pathLine || at == &preview) {
    while (DropName()) {} // the drop is taken whole
    setPath(GetPath(name), GetBase(name));
    return true;
  }
  // The regions are tested besides the lists, so a drop on the empty space around the rows counts
  // as well.
  for (GuiObj* o : std::initializer_list<GuiObj*>{&localList, &serverList, &historyList, &listingList,
                                                  &localRegion, &serverRegion, &historyRegion, &listingRegion})
    if (o->contains(at)) {
      // The names are kept in a member because the menu's functions run later, when the drop
      // itself is over.
      droppedNames.clear();
      droppedNames.New() = name;
      while (CChar* more = DropName()) droppedNames.New() = Str(more);
      dropMenu.pos(Ms.pos());
      dropMenu.activate();
      return true;
    }
  return false;
}
} // namespace MV::Edit
