// FileXml: a pull reader of the engine's XML subset. Each level() delivers
// the next item of the current element (a word of text, a child element,
// an attribute, or the end of a start tag) and returns false at the
// element's end. Characters come through FileText, so ANSI, UTF-8 and UTF-16
// files with their marks are read alike. Malformed markup never fails: it
// gives whatever items the rules produce, and any input ends at its end.
#pragma once
#include "base/str.h"
#include "file/file_text.h"

namespace MV {
enum XML_TYPE : Int {
  XML_DATA,       // one word of text content: the word
  XML_NODE,       // the start of a child element: its name
  XML_PARAM,      // an attribute: its name, and param() its value
  XML_PARAMS_END, // the end of the start tag: the content (or the end of an empty element) follows
};

struct FileXml {
  // Where the parser stands: 0 content, 1 inside "<", 2 an empty-element tag
  // was delivered, 3 its end is next, 4 a start tag without attributes was
  // delivered, 5 attributes.
  Byte     state = 0;
  // 0 normal; 1 the element delivered last is skipped by the next level()
  // unless begin() enters it; 2 flat reading until begin().
  Byte     skip = 0;
  Int      kind = XML_DATA;
  Str      value;
  FileText text; // its text holds the current name or word

  // Each resets the parser (state 0, kind 0, skip 2, value empty) first.
  Bool     read(const Str& name);
  Bool     read(const Str& name, const Pak& pak);
  FileXml& readMem(CPtr data, UInt size); // the caller keeps the memory alive

  // Enters the element delivered last; automatic skipping is on from now.
  FileXml& begin() { skip = 0; return *this; }
  Bool     level();
  // level() in one piece for the commonest items of number lists: while
  // the next item is a word whose bytes lie at hand as characters below
  // 0x80 with no entity, ended by a blank, a control character or "<", it
  // is consumed as level() would deliver it (kind XML_DATA) and given to
  // word(CChar8* t, Int length) where it lies, the byte after it one that
  // ends any number scanned from t; t lasts until the next reading call.
  // operator() is left empty. Returns where level() must deliver the next
  // item, with at most blanks passed over.
  template <typename Word> void plainWords(Word word);

  XML_TYPE   type() const { return XML_TYPE(kind); }
  const Str& operator()() const { return text.text; }
  Bool       cur(const Str& name) const; // case ignored
  const Str& param() const { return value; }
  Int        paramInt() const;
  Dbl        paramReal() const;

  FileXml& del();

 private:
  void _resetParser();
  Bool _next(); // one item of level(), without the skipping
  Bool _deliverNode();
  Bool _deliverData();
  Bool _deliverParamsEnd(Byte next_state);
  void _skipPast(Char c);
  void _skipComment();
};

// Entity decoding in the engine's order: "&lt;", "&gt;", "&apos;", "&quot;",
// then "&amp;", each over the whole text and ignoring case (so "&amp;lt;"
// gives "&lt;"). Numeric references stay as they are; nothing else is expanded.
template <typename Word> void FileXml::plainWords(Word word) {
  if (state != 0 || skip == 1) return;
  FileText& t = text;
  for (Bool any = false;;) {
    Int         n;
    const Byte* p = t._plainBytes(n);
    if (!p) return;
    for (Int i = 0;;) {
      // Blanks before a word are passed over as content reading passes
      // over them; a 0 is left for level().
      while (i < n && p[i] && p[i] <= 32) i++;
      Int j = i;
      while (j < n && p[j] > 32 && p[j] < 0x80 && p[j] != '<' && p[j] != '&') j++;
      // The word must end here, where the content rules end it; an entity,
      // a byte of a longer character or the end of the bytes at hand go the
      // long way (after blanks alone, the next bytes are looked at).
      Bool blanks_only = i == n;
      if (blanks_only || j == i || j == n || (p[j] > 32 && p[j] != '<')) {
        t._consumeBytes(i);
        if (any) {
          t.text.clear();
          kind = XML_DATA;
        }
        if (blanks_only) break;
        return;
      }
      word(reinterpret_cast<CChar8*>(p + i), j - i);
      any = true;
      i = j + 1;
      if (p[j] == '<') { // the tag after the word is read next
        state = 1;
        t._consumeBytes(i);
        t.text.clear();
        kind = XML_DATA;
        return;
      }
    }
  }
}

Str& XmlDecode(Str& s);
// The same over t[0 .. n-1], whose t[n] is 0, in place; the new length (its
// end 0-terminated again).
Int  XmlDecode(Char* t, Int n);
// "&" first, then "<", ">", "'" and the double quote, as entities.
Str  XmlEncode(const Str& s);
} // namespace MV
