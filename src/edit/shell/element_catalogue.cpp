// The element catalogue: the data folder's element files as a sorted tree.
#include <initializer_list>

#include "base/path.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "edit/shell/element_files.h"
#include "file/data_path.h"

namespace MV::Edit {
// Keeps element files in a tree whose levels are sorted as they grow, so no separate sort is
// needed. ElementChanged filters a path and makes it relative, Insert files it one component per
// level, and CataloguePaths walks the tree back into paths. Nodes are only added here.
Memc<CatalogueNode> Catalogue;

namespace {
Bool ElementExt(const Str& ext) {
  for (CChar* e : {u"obj", u"mesh", u"mtrl", u"phys"})
    if (Equal(ext(), e)) return true;
  return false;
}

// Folders first, then names without case.
Int Order(Byte a_file, const Str& a_name, const CatalogueNode& b) {
  if (a_file != b.file) return a_file < b.file ? -1 : 1;
  return Compare(a_name(), b.name(), false);
}

void Insert(Memc<CatalogueNode>& level, const Str& rest) {
  Int at = 0;
  while (at < rest.length() && rest[at] != '/' && rest[at] != '\\') at++;
  const Str  name = Str(rest).clip(at);
  Int        next = at;
  while (next < rest.length() && (rest[next] == '/' || rest[next] == '\\')) next++;
  // "Obj//tree.obj" gives at = 3 and next = 5, so "Obj" is a folder and "tree.obj" continues below
  // it.
  const Bool last = next >= rest.length();
  // A leading separator gives an empty name; the remainder is then inserted at this same level.
  if (!name.is()) {
    if (!last) Insert(level, Str(rest() + next));
    return;
  }
  const Byte file = last ? 1 : 0;
  Int lo = 0, hi = level.elms();
  while (lo < hi) { // the first element not before (file, name)
    const Int mid = (lo + hi) / 2;
    if (Order(file, name, level[mid]) > 0) lo = mid + 1;
    else hi = mid;
  }
  CatalogueNode* node;
  // A known name is reused, keeping its first spelling, so repeating a path adds nothing.
  if (lo < level.elms() && Order(file, name, level[lo]) == 0) {
    node = &level[lo];
  } else {
    node = &level.NewAt(lo);
    node->file = file;
    node->name = name;
  }
  if (!last) Insert(node->children, Str(rest() + next));
}

void Paths(const Memc<CatalogueNode>& level, const Str& prefix, Memc<Str>& out) {
  for (Int i = 0; i < level.elms(); i++) {
    const Str path = prefix.is() ? prefix + u"/" + level[i].name : level[i].name;
    // Folders add no path of their own, only a prefix for their children.
    if (level[i].file) out.New() = path;
    Paths(level[i].children, path, out);
  }
}
} // namespace

void ElementChanged(const Str& path, Bool exists) {
  if (!exists || !ElementExt(GetExt(path))) return;
  const Str rel = SkipStartPath(path, DataPath());
  if (FullPath(rel) || (rel.is() && rel[0] == '/')) return; // outside the data folder
  Insert(Catalogue, rel);
}

void CataloguePaths(Memc<Str>& paths) {
  paths.clear();
  Paths(Catalogue, Str(), paths);
}
} // namespace MV::Edit
