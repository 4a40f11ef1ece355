// The data browser's file operations on the focused list's current element:
// rename, touch, remove, replace and create folder, each asked for and then
// completed, and the copy of dropped files into the local folder.
//
// A user's rename never replaces an existing file; a removal only ever goes
// to the Trash; a copy never destroys what it would overwrite (the old file
// goes to the Trash) and reports every failure.
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "gui/gui.h"
#include "net/version_control_protocol.h"
#include "platform/fs.h"

namespace MV::Edit {
// Longer paths are refused, as the folder functions refuse them.
static constexpr Int PathLimit = 260;

static Str ErrorTitle() {
  return MLT(u"Error", LANG_GERMAN, u"Fehler", LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE,
             u"Erro");
}
// A typed name: a full path as it stands, else inside `folder`.
static Str TypedPath(const Str& folder, const Str& text) {
  if (FullPath(text) || IsSlash(text.first())) return text;
  return PathFix(folder + u"/" + text);
}
static Bool LinkAt(const Str& path) {
  Platform::FileStat st;
  return Platform::Stat(std::u16string_view(path(), size_t(path.length())), st) && st.link;
}

DataBrowser::File* DataBrowser::focusedElm() {
  File* f = localFocus ? localList() : serverList();
  return f && f->exists && f->type != FSTD_DRIVE ? f : null;
}

// --- rename --------------------------------------------------------------------------------
void DataBrowser::rename() {
  File* f = focusedElm();
  if (!f) return;
  renameLocal = localFocus;
  renamePath = f->fullPath();
  renameWindow.set(MLT(u"Rename \"", LANG_POLISH, u"Zmień nazwę \"") + f->name + u"\"");
  renameWindow.activate();
  renameLine.set(f->name, true).selectExtNot();
  renameLine.kbSet();
}

void DataBrowser::renameDone() {
  const Str text = renameLine();
  if (!text.is()) return;
  const Str to = TypedPath(GetPath(renamePath), text);
  if (!EqualPath(to, renamePath)) {
    if (renameLocal) {
      if (to.length() < PathLimit && FRenameNoReplace(renamePath, to)) {
        TouchPath(to);
        listLocal(GetBase(to));
      }
    } else if (browseLink.authorized()) {
      browseLink.send([from = renamePath, to](Connection& c) { VersionControlProtocol::SendRename(c, from, to); });
      requestServerList();
    }
  }
  renameWindow.hide();
  activateList();
  Kb.eat(KB_ENTER);
  Kb.eat(KB_NPENTER);
}

// --- touch ---------------------------------------------------------------------------------
void DataBrowser::touch() {
  if (!localFocus) return;
  File* f = localList();
  if (!f || !f->exists || f->type == FSTD_DRIVE) return;
  if (f->type == FSTD_FILE) {
    DateTime now;
    FSetTimeUTC(f->fullPath(), now.getUTC());
    wasActive = false;
    return;
  }
  touchPath = f->fullPath();
  touchWindow.set(Str(u"Touch \"") + f->name + u"\"");
  touchWindow.activate();
}

void DataBrowser::touchConfirmed() {
  TouchPath(touchPath);
  wasActive = false;
  touchWindow.hide();
  activateList();
}

// --- remove --------------------------------------------------------------------------------
void DataBrowser::remove() {
  File* f = focusedElm();
  if (!f) return;
  removeLocal = localFocus;
  removePath = f->fullPath();
  removeWindow.set(MLT(u"Remove \"", LANG_POLISH, u"Usuń \"") + f->name + u"\"");
  removeWindow.activate();
}

void DataBrowser::removeConfirmed() {
  if (removeLocal) {
    // Chosen before the list changes: the element after the removed one,
    // or the one before it when it was the last.
    Str select;
    if (StartsPath(localPath(), removePath()) || EqualPath(GetPath(removePath), localPath))
      if (File* cur = localList()) {
        if (EqualPath(cur->fullPath(), removePath)) {
          const Int at = localList.cur;
          if (File* next = localList(at + 1)) select = next->name;
          else if (File* prev = localList(at - 1)) select = prev->name;
        } else {
          select = cur->name;
        }
      }
    if (FRecycle(removePath, true)) listLocal(select);
    else
      Gui.msgBox(ErrorTitle(), Str(u"Can't move \"") + removePath + u"\" to the Recycle Bin.\nNothing was removed.");
  } else if (browseLink.authorized()) {
    browseLink.send(
        [path = removePath](Connection& c) { VersionControlProtocol::SendRemoveFile(c, path, null, false); });
    requestServerList();
  }
  removeWindow.hide();
  activateList();
}

// --- replace -------------------------------------------------------------------------------
void DataBrowser::replace() {
  File* f = focusedElm();
  if (!f) return;
  replaceLocal = localFocus;
  const Str dest = (localFocus ? serverPath : localPath) + u"/" + f->name;
  replaceLocalPath = localFocus ? f->fullPath() : dest;
  replaceServerPath = localFocus ? dest : f->fullPath();
  replaceWindow.set(MLT(u"Replace \"", LANG_POLISH, u"Zastąp \"") + f->name + u"\"");
  replaceWindow.activate();
}

void DataBrowser::replaceConfirmed() {
  {
    CritSectLock lock(linkLock); // the link thread compares the reply with them
    elmRequestUpload = replaceLocal;
    elmRequestLocal = replaceLocalPath;
    elmRequestServer = replaceServerPath;
  }
  if (browseLink.authorized())
    browseLink.send([server = elmRequestServer, local = elmRequestLocal](Connection& c) {
      VersionControlProtocol::SendElmContentsRequest(c, server, local);
    });
  replaceWindow.hide();
  activateList();
}

// --- create folder -------------------------------------------------------------------------
void DataBrowser::createFolder() {
  createLocal = localFocus;
  createFolderLine.clear(true);
  createFolderWindow.activate();
  createFolderLine.kbSet();
}

void DataBrowser::createFolderDone() {
  const Str text = createFolderLine();
  if (!text.is()) return;
  const Str dir = TypedPath(createLocal ? localPath : serverPath, text);
  if (createLocal) {
    if (FCreateDirs(dir)) listLocal(GetBase(dir));
  } else if (browseLink.authorized()) {
    browseLink.send([dir](Connection& c) { VersionControlProtocol::SendCreateDir(c, dir, null); });
    requestServerList();
  }
  createFolderWindow.hide();
  activateList();
  Kb.eat(KB_ENTER);
  Kb.eat(KB_NPENTER);
}

// --- copy from a drop -----------------------------------------------------------------------
namespace {
struct Copier {
  Memc<Str> errors;

  void fail(const Str& from, const Str& to) { errors.New() = Str(u"Can't copy \"") + from + u"\" to \"" + to + u"\""; }

  // Through a temporary name beside the destination; an existing
  // destination goes to the Trash only once the new data are complete.
  void file(const Str& from, const Str& to) {
    if (to.length() >= PathLimit) return fail(from, to);
    FileInfo old;
    const Bool exists = old.get(to);
    if (exists && old.type != FSTD_FILE) return fail(from, to);
    const Str temp = to + u"@new";
    if (!FCopy(from, temp, 0, null, true)) {
      FDel(temp);
      return fail(from, to);
    }
    if (exists && !FRecycle(to, true)) {
      FDel(temp);
      errors.New() = Str(u"Can't move \"") + to + u"\" to the Recycle Bin, so it was not overwritten";
      return;
    }
    if (!FRename(temp, to)) {
      FDel(temp);
      fail(from, to);
    }
  }

  void folder(const Str& from, const Str& to) {
    FileInfo dest;
    if (dest.get(to) ? dest.type != FSTD_DIR : !FCreateDirs(to)) return fail(from, to);
    FileFind find;
    find.find(from);
    while (find()) {
      const Str src = find.pathName(), dst = to + u"/" + find.name;
      if (find.type == FSTD_DIR) {
        if (!LinkAt(src)) folder(src, dst); // links may lead out of the tree or into a loop
      } else {
        file(src, dst);
      }
    }
  }
};
} // namespace

void DataBrowser::copyDropped() {
  Copier copy;
  for (Int i = 0; i < droppedNames.elms(); i++) {
    const Str& name = droppedNames[i];
    if (!localPath.is()) { // the list of drives is no folder
      copy.fail(name, localPath);
      continue;
    }
    const Str dest = localPath + u"/" + GetBase(name);
    FileInfo  info;
    if (info.get(name) && info.type == FSTD_FILE) {
      if (!EqualPath(name, dest)) copy.file(name, dest); // onto itself: nothing to do
      continue;
    }
    // A folder (or what cannot be inspected, which then fails).
    if (EqualPath(name, dest)) continue;
    if (StartsPath(dest(), name())) {
      copy.errors.New() = Str(u"Can't copy \"") + name + u"\" into its own sub-folder \"" + localPath + u"\"";
      continue;
    }
    FileInfo src;
    if (!src.get(name) || (src.type != FSTD_DIR && src.type != FSTD_DRIVE)) copy.fail(name, dest);
    else copy.folder(name, dest);
  }
  listLocal(droppedNames.elms() ? GetBase(droppedNames[0]) : Str());
  if (copy.errors.elms()) {
    Str text;
    for (Int i = 0; i < copy.errors.elms(); i++) {
      if (i) text += u'\n';
      text += copy.errors[i];
    }
    Gui.msgBox(ErrorTitle(), text);
  }
}
} // namespace MV::Edit
