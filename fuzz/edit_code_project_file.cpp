// Code editor project files: any bytes are read straight into items without
// fault and without unbounded nesting; the items are the ones a reading of
// the whole XML document gives (the reference below, the reader's earlier
// form); what was read writes and reads back as the same tree (a second
// round gives the same text as the first).
#include <string>

#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/code/editor/project_file.h"
#include "file/fs_sys.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "fuzz_util.h"

using namespace MV;

namespace edit_code_project_file_fuzz {
// The tree as one text: the fields the file holds, ids left out (random).
void Dump(const Memx<Edit::Item>& items, std::u16string& out) {
  auto str = [&](const Str& t) {
    out += char16_t(t.length() & 0xFFFF);
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  for (Int i = 0; i < items.elms(); i++) {
    const Edit::Item& it = items[i];
    out += u'<';
    out += char16_t(it.type | (it.opened << 8) | (it.active << 9) | (it.constant << 10));
    str(it.base_name), str(it.full_name), str(it.headers), str(it.libraries);
    Dump(it.children, out);
    out += u'>';
  }
}

std::u16string Dump(const Memx<Edit::Item>& items) {
  std::u16string out;
  Dump(items, out);
  return out;
}

// The reading over a whole document, element by element.
Bool RefBool(XmlNode& node, CChar* name) {
  XmlParam* p = node.findParam(name);
  return p && TextBool(p->value());
}

void RefChildren(XmlNode& node, Edit::Item& item, const Str& folder, Int depth) {
  if (depth >= Edit::ProjectDepthLimit) return;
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
      Edit::Item& f = item.children.New().setFolder(name->value, false);
      f.opened = RefBool(child, u"opened");
      RefChildren(child, f, folder, depth + 1);
    } else if (Equal(child.name(), u"File")) {
      item.children.New().setFile(FullSysPath(name->value) ? name->value : folder + name->value, false);
    }
  }
}

void RefRead(XmlData& xml, Memx<Edit::Item>& items, const Str& project_folder) {
  const Str folder = project_folder + u'\\';
  for (Int i = 0; i < xml.nodes.elms(); i++) {
    XmlNode&  node = xml.nodes[i];
    XmlParam* name = node.findParam(u"Name");
    if (Equal(node.name(), u"Application")) {
      Edit::Item& app = items.New().setApp(name ? name->value : Str(u"Application"));
      app.opened = RefBool(node, u"opened");
      app.active = RefBool(node, u"Active");
      RefChildren(node, app, folder, 1);
    } else if (Equal(node.name(), u"Library")) {
      Edit::Item& lib = items.New().setLib(name ? name->value : Str(u"Library"), false);
      lib.opened = RefBool(node, u"opened");
      RefChildren(node, lib, folder, 1);
    }
  }
}

void Read(const void* data, size_t size, const Str& folder, Memx<Edit::Item>& items) {
  FileXml xml;
  xml.readMem(data, UInt(size));
  Edit::ReadProjectItems(xml, items, folder);
}

std::u16string RoundTrip(const Memx<Edit::Item>& items, const Str& folder, Memx<Edit::Item>& back) {
  FileText f;
  f.writeMem(UTF_16);
  FUZZ_CHECK(Edit::WriteProjectText(f, items, folder));
  std::string bytes(size_t(f.file.size()), '\0');
  f.file.pos(0);
  f.file.get(bytes.data(), Int(bytes.size()));
  Read(bytes.data(), bytes.size(), folder, back);
  return Dump(back);
}
} // namespace edit_code_project_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace edit_code_project_file_fuzz;
  MVFuzz::Setup();
  const Str        folder = u"/project";
  Memx<Edit::Item> items;
  Read(data, size, folder, items);
  {
    XmlData doc;
    doc.loadMem(data, UInt(size));
    Memx<Edit::Item> ref;
    RefRead(doc, ref, folder);
    FUZZ_CHECK(Dump(items) == Dump(ref));
  }
  // Paths are made full and fixed on the first read; from then on a round
  // trip must change nothing.
  Memx<Edit::Item>     once, twice;
  const std::u16string a = RoundTrip(items, folder, once);
  const std::u16string b = RoundTrip(once, folder, twice);
  FUZZ_CHECK(a == b);
  return 0;
}
