// XmlData: the document model over FileXml. Root elements (XmlNode) with
// attributes (XmlParam), the words of their text and their children in
// document order; find-or-create lookups and a writer. Loading, saving,
// copying and freeing walk the tree without recursion, so any depth of
// nesting is handled.
//
// References returned by the get and find functions last until the array
// holding the element changes size.
//
// A loaded document keeps its characters in a few blocks of its own: the
// names (each distinct name once) and the values and words, which the
// tree's strings borrow (read-only: changing one gives it its own copy).
// Copying a node, a string or the document, or moving a string out,
// copies the characters, so nothing taken out of the tree outlives them.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "file/file_text.h"

namespace MV {
struct FileXml;

struct XmlParam {
  Str name, value;

  XmlParam& set(const Str& name, const Str& value);
};

struct XmlNode {
  Str            name;
  Memc<XmlParam> params;
  Memc<Str>      data;  // the words of the element's text
  Memc<XmlNode>  nodes; // the child elements in document order

  XmlNode() = default;
  XmlNode(const XmlNode& src) { _copyFrom(src); }
  XmlNode& operator=(const XmlNode& src);
  ~XmlNode() { _delNodes(); }

  // The i-th (from 0) of that name, case ignored; null when there is none
  // or i is negative.
  XmlParam* findParam(const Str& name, Int i = 0);
  XmlNode*  findNode(const Str& name, Int i = 0);
  // The first of that name, or a new one appended (an attribute with an empty value).
  XmlParam& getParam(const Str& name);
  XmlNode&  getNode(const Str& name);

  XmlNode& set(const Str& name);
  XmlNode& del();

  // Lines through FileText::putLine at f's depth: "<name attr=\"v\">words</name>",
  // children one level deeper, "/>" for an element with neither words nor
  // children, each attribute on its own line with params_in_separate_lines.
  // Values and words are written with their entities.
  void save(FileText& f, Bool params_in_separate_lines) const;

 private:
  void _delNodes();
  void _copyFrom(const XmlNode& src); // into an empty node
};

struct _XmlBlock; // characters the loaded tree borrows (xml_data.cpp)

struct XmlData {
  Memc<XmlNode> nodes; // the root elements

  XmlData() = default;
  XmlData(const XmlData& src) : nodes(src.nodes) {} // its strings own their characters
  XmlData& operator=(const XmlData& src);
  ~XmlData() { del(); }

  // Empties the document, then reads it; false only when the file cannot be
  // opened. Malformed markup gives whatever items the reader delivers.
  Bool load(const Str& name);
  Bool load(const Str& name, const Pak& pak);
  Bool loadMem(CPtr data, UInt size); // always true

  // Every root node; no XML declaration. True when f has taken every write.
  Bool save(FileText& f, Bool params_in_separate_lines) const;
  // Creates the file (FileText::write with e) and writes the document; false
  // when it cannot be created or a write or the close fails.
  Bool save(const Str& name, Bool params_in_separate_lines, ENCODING e) const;

  XmlNode* findNode(const Str& name, Int i = 0);
  XmlNode& getNode(const Str& name);

  XmlData& del();

 private:
  _XmlBlock* _blocks = null; // freed after the nodes that borrow them

  void _load(FileXml& xml);
  void _freeBlocks();
};
} // namespace MV
