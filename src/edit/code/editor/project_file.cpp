#include "edit/code/editor/project_file.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/file_text.h"
#include "file/fs_sys.h"
#include "file/xml.h"
#include "file/xml_data.h"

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

// Names compared without case; the length first, as most names differ in it.
template <Int N> Bool Named(const Str& s, const Char (&name)[N]) { return s.length() == N - 1 && Equal(s(), name); }

// The attributes of one element the reader looks at; the first of each
// name counts.
struct Attrs {
  Str  name, headers, libraries;
  Bool has_name = false, has_headers = false, has_libraries = false, has_opened = false, has_active = false;
  Bool opened = false, active = false;

  void take(FileXml& xml) {
    const Str& n = xml();
    auto       text = [&](Bool& has, Str& to) {
      if (!has) to = static_cast<Str&&>(xml.value), has = true; // the reader's copy is not needed again
    };
    auto flag = [&](Bool& has, Bool& to) {
      if (!has) to = TextBool(xml.param()()), has = true;
    };
    if (Named(n, u"Name")) text(has_name, name);
    else if (Named(n, u"opened")) flag(has_opened, opened);
    else if (Named(n, u"Active")) flag(has_active, active);
    else if (Named(n, u"Headers")) text(has_headers, headers);
    else if (Named(n, u"Libraries")) text(has_libraries, libraries);
  }
};

// One element being read. An element's attributes are all the ones the
// reader delivers while it is the innermost one (malformed markup can
// deliver some after its content has started), so what it makes is settled
// when it closes. Items are made when their element opens, so that their
// children go into them in document order; a folder that turns out to have
// no name is dropped with what it holds.
struct Frame {
  enum Kind : Byte { TOP, FOLDER, FILE, PROPERTIES };
  Kind  kind;
  Bool  reads_children; // its Folder, File and Properties elements are read
  Int   level;          // of its item: 1 for the top level
  Item* item;           // TOP and FOLDER: the item made; otherwise the owner's
  Item* parent;         // FOLDER: the item holding it
  Attrs a;
};

void Close(Frame& f, const Str& folder) {
  Attrs& a = f.a;
  switch (f.kind) {
    case Frame::TOP:
      if (f.item->type == ITEM_APPLICATION) {
        f.item->setApp(a.has_name ? a.name : Str(u"Application"));
        f.item->active = a.active;
      } else {
        f.item->setLib(a.has_name ? a.name : Str(u"Library"), false);
      }
      f.item->opened = a.opened;
      break;
    case Frame::FOLDER:
      if (!a.has_name) {
        f.parent->children.removeLast(); // the last child: its later siblings are not read yet
        break;
      }
      f.item->setFolder(a.name, false);
      f.item->opened = a.opened;
      break;
    case Frame::FILE:
      // `folder` ends in a backslash already.
      if (a.has_name) f.item->children.New().setFile(FullSysPath(a.name) ? static_cast<Str&&>(a.name) : folder + a.name, false);
      break;
    case Frame::PROPERTIES:
      if (a.has_headers) f.item->headers = a.headers;
      if (a.has_libraries) f.item->libraries = a.libraries;
      break;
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

void ReadProjectItems(FileXml& xml, Memx<Item>& items, const Str& project_folder) {
  const Str folder = project_folder + u'\\';
  // The open elements, outermost first, on the heap: nesting costs no
  // native recursion. Elements of no interest (and every element inside an
  // item at the depth limit) are not entered: the reader skips them whole.
  Memc<Frame> open;
  auto        enter = [&](Frame::Kind kind, Int level, Item* item, Item* parent) {
    Frame& f = open.New();
    f.kind = kind;
    f.level = level;
    f.reads_children = (kind == Frame::TOP || kind == Frame::FOLDER) && level < ProjectDepthLimit;
    f.item = item;
    f.parent = parent;
    xml.begin();
  };
  xml.begin();
  for (;;) {
    if (!xml.level()) {
      if (!open.elms()) break; // the document's end
      Close(open.last(), folder);
      open.removeLast();
      continue;
    }
    if (!open.elms()) { // the top level: only its elements count
      if (xml.type() != XML_NODE) continue;
      if (Named(xml(), u"Application")) enter(Frame::TOP, 1, &items.New().setApp(Str()), null);
      else if (Named(xml(), u"Library")) enter(Frame::TOP, 1, &items.New().setLib(Str(), false), null);
      continue;
    }
    Frame& f = open.last();
    if (xml.type() == XML_PARAM) {
      f.a.take(xml);
    } else if (xml.type() == XML_NODE && f.reads_children) {
      Item*      item = f.item;
      const Int  level = f.level;
      const Str& tag = xml();
      if (Named(tag, u"Properties")) enter(Frame::PROPERTIES, level, item, null);
      else if (Named(tag, u"Folder")) enter(Frame::FOLDER, level + 1, &item->children.New(), item);
      else if (Named(tag, u"File")) enter(Frame::FILE, level, item, null);
    }
  }
}

Bool WriteProjectText(FileText& f, const Memx<Item>& items, const Str& project_folder) {
  XmlData xml;
  for (Int i = 0; i < items.elms(); i++)
    if (!items[i].constant && (items[i].type == ITEM_LIBRARY || items[i].type == ITEM_APPLICATION))
      WriteItem(xml.nodes.New(), items[i], project_folder);
  return xml.save(f, false);
}

Bool SaveProjectFile(const Str& path, const Memx<Item>& items) {
  FileText f;
  f.writeMem(UTF_16);
  if (!WriteProjectText(f, items, GetPath(path))) return false;
  f.file.pos(0);
  return SafeOverwrite(f.file, path, null, u"@new");
}
} // namespace MV::Edit
