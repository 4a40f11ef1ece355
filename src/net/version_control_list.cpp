// Listings of a folder's children and the pruning of old versions. Children
// are the element folders inside a folder's own: sub-folders named "D-" or
// "F-" and a name. Symbolic links are never children, so nothing outside the
// root is listed or walked.
#include <string>

#include "base/path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "net/version_control.h"
#include "net/version_control_index.h"
#include "net/version_control_wire.h"
#include "platform/fs.h"

namespace MV {
namespace {
struct Child {
  Byte type;
  Str  name, dir; // the element's name and its folder
};

// In the order the disk gives them.
Bool Children(const Str& dir, Memc<Child>& out) {
  out.clear();
  Platform::DirList list;
  if (!list.open(std::u16string_view(dir(), size_t(dir.length())))) return false;
  std::u16string     name;
  Platform::FileStat st;
  while (list.next(name, st)) {
    if (st.link || st.kind != Platform::FILE_KIND_DIR || name.size() < 3 || name[1] != u'-') continue;
    if (name[0] != u'D' && name[0] != u'F') continue;
    Child& c = out.New();
    c.type = name[0] == u'F' ? VC_ELM_FILE : VC_ELM_DIR;
    c.name = Str(name.c_str() + 2);
    c.dir = dir + u'/' + Str(name.c_str());
  }
  return true;
}

Bool IsDir(const Str& name) {
  FileInfo info;
  return info.get(name) && info.type == FSTD_DIR;
}

// Every child whose index holds a record, with its newest one.
template <typename T> void Histories(const Str& dir, Memc<T>& out) {
  Memc<Child> children;
  Children(dir, children);
  for (Int i = 0; i < children.elms(); i++) {
    VersionControl::History newest;
    if (!VcReadNewest(children[i].dir, newest)) continue;
    T& e = out.New();
    e.type = children[i].type;
    e.name = children[i].name;
    e.history = newest;
    e.size = -1;
  }
}

// depth + 1 levels at most.
void Tree(const Str& dir, Memc<VersionControl::ElementHistoryNode>& nodes, Int depth) {
  Histories(dir, nodes);
  if (depth <= 0) return;
  for (Int i = 0; i < nodes.elms(); i++)
    if (nodes[i].type == VC_ELM_DIR) Tree(dir + u"/D-" + nodes[i].name, nodes[i].children, depth - 1);
}

// Records older than the limit go, from the oldest to the second newest:
// never the newest, nor the last version before a final removal. The
// versions of the records that go are moved to the Trash.
void Prune(const Str& dir, Int days) {
  Memc<VersionControl::History> h;
  if (!VcReadIndex(dir, h)) return;
  DateTime now;
  now.getUTC();
  I64  limit = now.seconds() - I64(days) * 86400;
  Bool changed = false;
  for (Int i = h.elms() - 1; i >= 1; i--) {
    if (h[i].time.seconds() >= limit || (i == 1 && h[0].removed())) continue;
    if (!h[i].removed()) FRecycle(VcVersionFile(dir, h[i].time), true);
    h.remove(i, true);
    changed = true;
  }
  if (changed) VcWriteIndex(dir, h);
}

void PruneTree(const Str& dir, Int days, Int depth) {
  Memc<Child> children;
  Children(dir, children);
  for (Int i = 0; i < children.elms(); i++) {
    if (children[i].type == VC_ELM_FILE) Prune(children[i].dir, days);
    else if (depth > 0) PruneTree(children[i].dir, days, depth - 1);
  }
}
} // namespace

Bool VersionControl::list(const Str& path, Memc<Element>& elms, Bool all) const {
  elms.clear();
  Str dir;
  if (!_dir(path, false, dir) || !IsDir(dir)) return false;
  Memc<Child> children;
  Children(dir, children);
  for (Int i = 0; i < children.elms(); i++) {
    History newest;
    if (!all && (!VcReadNewest(children[i].dir, newest) || newest.removed())) continue;
    Element& e = elms.New();
    e.type = children[i].type;
    e.name = children[i].name;
  }
  return true;
}

Bool VersionControl::list(const Str& path, Memc<ElementHistory>& elms) const {
  elms.clear();
  Str dir;
  if (!_dir(path, false, dir) || !IsDir(dir)) return false;
  Histories(dir, elms);
  return true;
}

Bool VersionControl::list(const Str& path, Memc<ElementHistoryNode>& nodes) const {
  nodes.clear();
  Str dir;
  if (!_dir(path, false, dir) || !IsDir(dir)) return false;
  Tree(dir, nodes, VC_TREE_DEPTH_MAX - 2); // a level left for a reply that wraps the tree in its folder
  return true;
}

VersionControl& VersionControl::removeOldVersionsFile(const Str& path, Int days) {
  Str dir;
  if (days > 0 && _dir(path, true, dir)) Prune(dir, days);
  return *this;
}

VersionControl& VersionControl::removeOldVersionsDir(const Str& path, Int days) {
  Str dir;
  if (days > 0 && _dir(path, false, dir)) PruneTree(dir, days, VC_TREE_DEPTH_MAX);
  return *this;
}
} // namespace MV
