// The project file, opening and saving sources by path, the project-source
// update, re-parsing the project and the application file lists.
#include <utility>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/declarations.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/item_queries.h"
#include "edit/code/editor/path_key.h"
#include "edit/code/editor/project_file.h"
#include "edit/code/macro.h"
#include "edit/code/symbol_find.h"
#include "edit/shell/main_menu.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "file/xml.h"

namespace MV::Edit {
// --- project file ------------------------------------------------------------------------------
Bool CodeEditor::loadProject(const Str& path) {
  FileXml xml;
  if (path.is() && !xml.read(path)) {
    msg(u"Error", Str(u"Error loading \"") + path + u"\" project.");
    return false;
  }
  // As newProject, but the sources are brought up to date once, for the
  // project read: the empty project in between would only drop sources
  // that the new one loads again from disk.
  project_path = path;
  for (Int i = items.elms() - 1; i >= 0; i--)
    if (!items[i].constant) items.removeValid(i, true);
  dropRows();
  if (path.is()) ReadProjectItems(xml, items, GetPath(path));
  updateProjectSources(true);
  rebuildList();
  SetTitle();
  return true;
}

Bool CodeEditor::saveProject(const Str& path) {
  if (!SaveProjectFile(path, items)) {
    msg(u"Error", Str(u"Error saving to \"") + path + u"\" project.");
    return false;
  }
  project_path = path;
  SetTitle();
  return true;
}

void CodeEditor::saveProject() {
  if (project_path.is()) saveProject(project_path);
}

void CodeEditor::newProject(const Str& path) {
  project_path = path;
  for (Int i = items.elms() - 1; i >= 0; i--)
    if (!items[i].constant) items.removeValid(i, true);
  dropRows();
  updateProjectSources(true);
  rebuildList();
  SetTitle();
}

// --- sources by path ---------------------------------------------------------------------------
Bool CodeEditor::loadSource(const Str& path, Bool quiet, Bool read_only) {
  if (!SourceExt(GetExt(path))) return false;
  if (Source* s = findSource(path)) {
    s->read_only |= read_only;
    setCurrent(s);
    return true;
  }
  Source& s = sources.New();
  if (!s.load(path)) {
    removeSource(s);
    if (!quiet) msg(u"Error", Str(u"Can't load \"") + path + u"\" file.");
    return false;
  }
  s.read_only |= read_only;
  setCurrent(&s);
  return true;
}

Bool CodeEditor::saveSourceAs(Source& source, const Str& path) {
  for (Int i = sources.elms() - 1; i >= 0; i--) {
    Source& other = sources[i];
    if (&other == &source || !EqualPath(other.path, path)) continue;
    if (other.opened) {
      msg(u"Error", u"Destination file is currently being edited in another source and cannot be overwritten.");
      return false;
    }
    removeSource(other);
  }
  Bool ok = source.save(path);
  updateProjectSources(false);
  SetTitle();
  return ok;
}

// --- project sources ---------------------------------------------------------------------------
void CodeEditor::normalizeActive() {
  Bool found = false;
  for (Int i = 0; i < items.elms(); i++)
    if (items[i].active) {
      if (found) items[i].active = false;
      found = true;
    }
  if (!found)
    for (Int i = 0; i < items.elms(); i++)
      if (items[i].type == ITEM_APPLICATION) {
        items[i].active = true;
        break;
      }
}

namespace {
// Every file below `item` appended, folders walked with their names added
// to the prefix; duplicates are left for the caller.
void AppendAppFiles(Item& item, Memc<CodeEditor::AppFile>& list, Str prefix) {
  if (prefix.is() && !IsSlash(prefix.last())) prefix += u'\\';
  for (Int i = 0; i < item.children.elms(); i++) {
    Item& c = item.children[i];
    if (c.type == ITEM_FOLDER) {
      AppendAppFiles(c, list, prefix + c.base_name);
    } else if (c.type == ITEM_FILE) {
      CodeEditor::AppFile& f = list.New();
      CChar*               ext = GetExt(c.full_name());
      f.kind = !ext ? 0 : Equal(ext, u"lib") ? 1 : Equal(ext, u"pak") ? 2 : Equal(ext, u"ico") ? 3 : 0;
      f.project_path = prefix + c.base_name;
      f.full_path = c.full_name;
    }
  }
}

// The path names a file right inside `folder` (exactly as written; an
// empty folder holds nothing).
Bool InFolder(const Str& path, const Str& folder) {
  const Int n = folder.length();
  if (!n || path.length() <= n + 1 || !IsSlash(path[n])) return false;
  for (Int i = 0; i < n; i++)
    if (path[i] != folder[i]) return false;
  for (Int i = n + 1; i < path.length(); i++)
    if (IsSlash(path[i])) return false;
  return true;
}

// Records from `from` on whose path an earlier record has are dropped,
// the order kept.
void DropRepeatedPaths(Memc<CodeEditor::AppFile>& list, Int from) {
  // The paths are hashed where they lie (no key is built per path) into an
  // open table of record indexes (no allocation per path); the records
  // move only once every one was looked at.
  Int size = 16;
  while (size < list.elms() * 2) size *= 2;
  Memc<Int> table; // index + 1; 0 empty
  table.setNumZero(size);
  const PathViewHash  hash;
  const PathViewEqual equal;
  Memc<Bool>          keep;
  keep.setNum(list.elms());
  for (Int i = 0; i < list.elms(); i++) {
    const Str* path = &list[i].full_path;
    Int        at = Int(hash(path) & size_t(size - 1));
    while (table[at] && !equal(&list[table[at] - 1].full_path, path)) at = (at + 1) & (size - 1);
    keep[i] = !table[at] || i < from;
    if (!table[at]) table[at] = i + 1;
  }
  Int kept = 0;
  for (Int i = 0; i < list.elms(); i++) {
    if (!keep[i]) continue;
    if (kept != i) std::swap(list[kept], list[i]);
    kept++;
  }
  list.setNum(kept);
}
} // namespace

void CodeEditor::collectAppFiles(Item& item, Memc<AppFile>& list, Str prefix) {
  const Int from = list.elms();
  AppendAppFiles(item, list, prefix);
  DropRepeatedPaths(list, from);
}

void CodeEditor::collectAppFiles(Memc<AppFile>& list) {
  list.clear();
  if (Item* app = activeApp()) collectAppFiles(*app, list, Str());
  for (Int i = 0; i < items.elms(); i++)
    if (items[i].type == ITEM_LIBRARY && !items[i].constant) collectAppFiles(items[i], list, items[i].base_name);
}

void CodeEditor::updateProjectSources(Bool force) {
  normalizeActive();
  for (Int i = 0; i < sources.elms(); i++) {
    sources[i].was_active = sources[i].active;
    sources[i].active = false;
  }
  collectAppFiles(app_files);
  // The loaded sources by path (the last loaded one for a path, as
  // findSource finds it): a project of many files would otherwise walk
  // every source once per file.
  PathMap<Source*> loaded;
  for (Int i = 0; i < sources.elms(); i++) loaded[PathKey(sources[i].path)] = &sources[i];
  // A file cannot exist in a folder that does not: each folder is looked
  // up on disk once (a lookup that ignores case walks the folders).
  // Files of one folder mostly follow each other: the last folder's answer
  // is reused while the path starts with it, without a look-up.
  PathMap<Bool> folders;
  Str           last_folder;
  Bool          last_exists = false;
  for (Int i = 0; i < app_files.elms(); i++) {
    const AppFile& f = app_files[i];
    if (f.kind) continue;
    Source* s = null;
    if (!loaded.empty()) {
      auto found = loaded.find(PathKey(f.full_path));
      if (found != loaded.end()) s = found->second;
    }
    if (!s) {
      if (!InFolder(f.full_path, last_folder)) {
        last_folder = GetPath(f.full_path);
        auto [at, fresh] = folders.try_emplace(PathKey(last_folder), true);
        if (fresh && last_folder.is()) at->second = FExistStd(last_folder);
        last_exists = at->second;
      }
      if (last_exists) s = getSource(f.full_path);
    }
    if (s) s->active = true;
  }
  Bool changed = force;
  for (Int i = 0; i < sources.elms() && !changed; i++) changed = sources[i].active != sources[i].was_active;
  if (changed) reparse(force);
  for (Int i = sources.elms() - 1; i >= 0; i--) {
    Source& s = sources[i];
    if (!s.opened && !s.active && !s.header) removeSource(s);
  }
}

// --- re-parsing --------------------------------------------------------------------------------
void CodeEditor::reparse(Bool read_headers) {
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (!sources[i].header) sources[i].clearSymbols();
  MacroTables& m = CodeMacros();
  if (read_headers) {
    for (Int i = sources.elms() - 1; i >= 0; i--) {
      Source& s = sources[i];
      if (s.header && !s.constant) {
        s.header = false;
        s.clearSymbols();
      }
    }
    for (Int i = sources.elms() - 1; i >= 0; i--) sources[i].preproc_count = 0;
    working_symbols.clear();
    headers.clear();
    Memc<Macro> from_headers;
    if (Item* app = activeApp()) {
      Memc<Str> list = app->headerList();
      for (Int i = 0; i < list.elms(); i++) headers.parseHeader(list[i], from_headers);
    }
    m.formWorking(from_headers);
    for (Int i = 0; i < builtin_symbols.elms(); i++) {
      Bool known = false;
      for (Int k = 0; k < working_symbols.elms() && !known; k++) known = working_symbols[k] == builtin_symbols[i];
      if (!known) working_symbols.New() = builtin_symbols[i];
    }
    used_symbols = working_symbols;
  }
  for (Int i = sources.elms() - 1; i >= 0; i--) sources[i].preprocessLines(0, -1);
  const Bool was = CppMode;
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].active) {
      CppMode = sources[i].cpp;
      ParseTypeDeclarations(sources[i].decls, sources[i].symbols, sources[i].tokens, null);
    }
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].active) {
      CppMode = sources[i].cpp;
      ResolveTypedefsAndBases(sources[i].decls, sources[i].tokens);
    }
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].active) {
      CppMode = sources[i].cpp;
      ParseMemberDeclarations(sources[i].decls, sources[i].tokens);
    }
  CppMode = was;
}
} // namespace MV::Edit

// --- "Code Editor.dat" -------------------------------------------------------------------------
namespace MV::Edit {
Bool CodeEditor::loadData(const Str& name) {
  File f;
  if (!f.readTry(name)) return false;
  // Read beside what is there, so that a damaged file changes nothing.
  Memc<SymbolPtr> symbols;
  Memc<Macro>     macros;
  Memc<Source*> old_sources;
  Memc<Item*>   old_items;
  for (Int i = 0; i < sources.elms(); i++) old_sources.New() = &sources[i];
  for (Int i = 0; i < items.elms(); i++) old_items.New() = &items[i];
  if (!ReadCodeData(f, CodeData{sources, symbols, items, macros})) return false;
  dropRows();
  for (Int i = 0; i < old_items.elms(); i++) items.removeData(old_items[i], true);
  for (Int i = 0; i < old_sources.elms(); i++) removeSource(*old_sources[i]);
  builtin_symbols = symbols;
  CodeMacros().builtin = macros;
  return true;
}
} // namespace MV::Edit
