// XML: the pull reader walked over the input, entering elements as its
// first byte's bits say; the document loaded, which must give the tree the
// pull reader's items make, saved (UTF-16 in both layouts, and UTF-8 when
// its texts are whole UTF-16) and loaded again, which must give the same
// tree.
#include <string>
#include <vector>

#include "base/mems.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
void Walk(const uint8_t* data, size_t size) {
  FileXml x;
  x.readMem(data, UInt(size));
  uint8_t bits = size ? data[0] : 0;
  x.begin();
  for (size_t step = 0, depth = 0; step < 4 * size + 16; step++) {
    if (!x.level()) {
      if (!depth--) break;
      continue;
    }
    x.param(), x.paramInt(), x.paramReal(), x.cur(u"a");
    if (x.type() == XML_NODE && (bits >> (step % 8)) & 1) {
      x.begin();
      depth++;
    }
  }
}

// The tree as one text, each string with its length before it.
void Dump(const XmlNode& n, std::u16string& out) {
  auto str = [&](const Str& t) {
    out += char16_t(t.length() & 0xFFFF);
    out += char16_t(t.length() >> 16);
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  out += u'<';
  str(n.name);
  for (Int i = 0; i < n.params.elms(); i++) out += u'@', str(n.params[i].name), str(n.params[i].value);
  for (Int i = 0; i < n.data.elms(); i++) out += u'#', str(n.data[i]);
  for (Int i = 0; i < n.nodes.elms(); i++) Dump(n.nodes[i], out);
  out += u'>';
}

std::u16string Tree(const XmlData& d) {
  std::u16string out;
  for (Int i = 0; i < d.nodes.elms(); i++) Dump(d.nodes[i], out);
  return out;
}

Bool WholePairs(const Str& s) {
  for (Int i = 0; i < s.length(); i++) {
    if (s[i] >= 0xD800 && s[i] < 0xDC00) {
      if (s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return false; // past the end: 0
      i++;
    } else if (s[i] >= 0xDC00 && s[i] < 0xE000) {
      return false;
    }
  }
  return true;
}

// Every text of the tree is whole UTF-16, so that UTF-8 can hold it.
Bool WholePairs(const XmlNode& n) {
  if (!WholePairs(n.name)) return false;
  for (Int i = 0; i < n.params.elms(); i++)
    if (!WholePairs(n.params[i].name) || !WholePairs(n.params[i].value)) return false;
  for (Int i = 0; i < n.data.elms(); i++)
    if (!WholePairs(n.data[i])) return false;
  for (Int i = 0; i < n.nodes.elms(); i++)
    if (!WholePairs(n.nodes[i])) return false;
  return true;
}

// The tree as the pull reader's items make it, element by element, in the
// form of Tree: what the document model loads must be the same.
std::u16string ItemsTree(const uint8_t* data, size_t size) {
  auto str = [](std::u16string& out, const Str& t) {
    out += char16_t(t.length() & 0xFFFF);
    out += char16_t(t.length() >> 16);
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  struct Open {
    std::u16string head, words, kids; // "<" and the name, then "@" attributes; "#" words; the children
  };
  std::vector<Open> open;
  std::u16string    out;
  FileXml           x;
  x.readMem(data, UInt(size));
  x.begin();
  auto start = [&] {
    Open& o = open.emplace_back();
    o.head = u"<";
    str(o.head, x());
    x.begin();
  };
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    start();
    while (!open.empty()) {
      if (!x.level()) {
        Open           o = std::move(open.back());
        std::u16string done = o.head + o.words + o.kids + u">";
        open.pop_back();
        (open.empty() ? out : open.back().kids) += done;
        continue;
      }
      switch (x.type()) {
        case XML_NODE: start(); break;
        case XML_PARAM:
          open.back().head += u'@';
          str(open.back().head, x());
          str(open.back().head, x.param());
          break;
        case XML_DATA:
          open.back().words += u'#';
          str(open.back().words, x());
          break;
        default: break;
      }
    }
  }
  return out;
}

void SaveAndLoad(const XmlData& d, const std::u16string& tree, ENCODING e, Bool separate) {
  FileText f;
  f.writeMem(e);
  FUZZ_CHECK(d.save(f, separate));
  Mems<Byte> bytes;
  bytes.setNum(Int(f.file.size()));
  f.file.pos(0);
  FUZZ_CHECK(f.file.get(bytes.data(), bytes.elms()));
  XmlData back;
  back.loadMem(bytes.data(), UInt(bytes.elms()));
  FUZZ_CHECK(Tree(back) == tree);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Walk(data, size);
  XmlData d;
  FUZZ_CHECK(d.loadMem(data, UInt(size)));
  std::u16string tree = Tree(d);
  FUZZ_CHECK(tree == ItemsTree(data, size));
  Bool           whole = true;
  for (Int i = 0; i < d.nodes.elms(); i++) whole = whole && WholePairs(d.nodes[i]);
  for (Bool separate : {false, true}) {
    SaveAndLoad(d, tree, UTF_16, separate);
    if (whole) SaveAndLoad(d, tree, UTF_8, separate);
  }
  XmlData copy;
  copy.nodes = d.nodes;
  FUZZ_CHECK(Tree(copy) == tree);
  return 0;
}
