#include "edit/code/editor/project_file.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/file_text.h"
#include "file/fs_sys.h"

namespace MV::Edit {
namespace {
Str FullFixed(const Str& path) { return PathFix(FullSysPath(path) ? path : ExeDir() + u'\\' + path); }

CChar* BoolText(Bool b) { return b ? u"1" : u"0"; }

void WriteItem(XmlNode& node, const Item& item, const Str& folder) {
  switch (item.type) {
  case ITEM_LIBRARY:
    node.set(u"Library");
    node.getParam(u"Name").value = item.base_name;
    node.getParam(u"opened").value = BoolText(item.opened);
    break;
  case ITEM_APPLICATION: {
    node.set(u"Application");
    node.getParam(u"Name").value = item.base_name;
    node.getParam(u"Active").value = BoolText(item.active);
    node.getParam(u"opened").value = BoolText(item.opened);
    XmlNode& props = node.nodes.New().set(u"Properties");
    props.getParam(u"Headers").value   = item.headers;
    props.getParam(u"Libraries").value = item.libraries;
  } break;
  case ITEM_FOLDER:
    node.set(u"Folder");
    node.getParam(u"Name").value = item.base_name;
    node.getParam(u"opened").value = BoolText(item.opened);
    break;
  case ITEM_FILE:
    node.set(u"File");
    node.getParam(u"Name").value = RelativeItemPath(item.full_name, folder);
    return;
  default: return;
  }
  for (Int i = 0; i < item.children.elms(); i++) WriteItem(node.nodes.New(), item.children[i], folder);
}

Bool ParamBool(XmlNode& node, CChar* name) {
  XmlParam* p = node.findParam(name);
  return p && TextBool(p->value());
}

void ReadChildren(XmlNode& node, Item& item, const Str& folder, Int depth) {
  if (depth >= ProjectDepthLimit) return;
  for (Int i = 0; i < node.nodes.elms(); i++) {
    XmlNode& child = node.nodes[i];
    if (Equal(child.name(), u"Properties")) {
      if (XmlParam* p = child.findParam(u"Headers")) item.headers = p->value;
      if (XmlParam* p = child.findParam(u"Libraries")) item.libraries = p->value;
      continue;
    }
    XmlParam* name = child.findParam(u"Name");
    if (!name) continue;
    if (Equal(child.name(), u"Folder")) {
      Item& f = item.children.New().setFolder(name->value, false);
      f.opened = ParamBool(child, u"opened");
      ReadChildren(child, f, folder, depth + 1);
    } else if (Equal(child.name(), u"File")) {
      // `folder` ends in a backslash already.
      item.children.New().setFile(FullSysPath(name->value) ? name->value : folder + name->value, false);
    }
  }
}
} // namespace

Str RelativeItemPath(const Str& path, const Str& folder) {
  Str full = FullFixed(path), base = FullFixed(folder);
  if (base.is() && StartsPath(full(), base())) {
    Str rest = SkipStartPath(full, base);
    if (rest.is()) return rest;
  }
  return full;
}

void WriteProjectItems(XmlData& xml, const Memx<Item>& items, const Str& folder) {
  for (Int i = 0; i < items.elms(); i++)
    if (!items[i].constant && (items[i].type == ITEM_LIBRARY || items[i].type == ITEM_APPLICATION))
      WriteItem(xml.nodes.New(), items[i], folder);
}

void ReadProjectItems(XmlData& xml, Memx<Item>& items, const Str& project_folder) {
  const Str folder = project_folder + u'\\';
  for (Int i = 0; i < xml.nodes.elms(); i++) {
    XmlNode&  node = xml.nodes[i];
    XmlParam* name = node.findParam(u"Name");
    if (Equal(node.name(), u"Application")) {
      Item& app = items.New().setApp(name ? name->value : Str(u"Application"));
      app.opened = ParamBool(node, u"opened");
      app.active = ParamBool(node, u"Active");
      ReadChildren(node, app, folder, 1);
    } else if (Equal(node.name(), u"Library")) {
      Item& lib = items.New().setLib(name ? name->value : Str(u"Library"), false);
      lib.opened = ParamBool(node, u"opened");
      ReadChildren(node, lib, folder, 1);
    }
  }
}

Bool SaveProjectFile(const Str& path, const Memx<Item>& items) {
  XmlData xml;
  WriteProjectItems(xml, items, GetPath(path));
  FileText f;
  f.writeMem(UTF_16);
  if (!xml.save(f, false)) return false;
  f.file.pos(0);
  return SafeOverwrite(f.file, path, null, u"@new");
}
} // namespace MV::Edit
