#include "file/xml.h"

#include <cstring>

#include "base/memc.h"
#include "base/str_ops.h"
#include "base/text_compare.h"
#include "base/text_scan.h"

namespace MV {
// --- entities -------------------------------------------------------------------------------

namespace {
Bool StartsExactly(const Char* t, const char16_t* start) {
  for (; *start; t++, start++)
    if (*t != *start) return false; // t's 0 ends it too
  return true;
}
} // namespace

// One pass over the text. The same as replacing each entity over the whole
// text in turn: matches start at "&" and hold none, so they never overlap,
// and no replacement makes a new one ("&amp;" goes last, so "&amp;lt;"
// gives "&lt;" either way). In place: the output never overtakes the input.
Int XmlDecode(Char* t, Int n) {
  Int first = 0;
  while (first < n && t[first] != '&') first++;
  if (first == n) return n;
  static const char16_t* const from[] = {u"&lt;", u"&gt;", u"&apos;", u"&quot;", u"&amp;"};
  static const Int             from_length[] = {4, 4, 6, 6, 5};
  static const Char            to[] = {'<', '>', '\'', '"', '&'};
  Int                          len = first;
  for (Int i = first; i < n;) {
    if (t[i] == '&') {
      // An entity in its usual lowercase is matched without the case-blind
      // comparison: no other entity matches those characters in any case.
      Int k = 0;
      while (k < 5 && !StartsExactly(t + i, from[k])) k++;
      if (k == 5) {
        k = 0;
        while (k < 5 && !Starts(t + i, from[k])) k++;
      }
      if (k < 5) {
        t[len++] = to[k];
        i += from_length[k];
        continue;
      }
    }
    t[len++] = t[i++];
  }
  t[len] = 0;
  return len;
}

Str& XmlDecode(Str& s) {
  CChar* t = s();
  Int    n = s.length(), first = 0;
  while (first < n && t[first] != '&') first++;
  if (first == n) return s;
  _StrOps::SetLength(s, XmlDecode(_StrOps::Data(s), n)); // shorter: the buffer stays
  return s;
}

Str XmlEncode(const Str& s) {
  Int    n = s.length(), extra = 0;
  CChar* p = s();
  for (Int i = 0; i < n; i++) {
    switch (p[i]) {
      case '&': extra += 4; break;
      case '<':
      case '>': extra += 3; break;
      case '\'':
      case '"': extra += 5; break;
      default: break;
    }
  }
  if (!extra) return s;
  Str out(S, n + extra);
  for (Int i = 0; i < n; i++) {
    switch (p[i]) {
      case '&': out += u"&amp;"; break;
      case '<': out += u"&lt;"; break;
      case '>': out += u"&gt;"; break;
      case '\'': out += u"&apos;"; break;
      case '"': out += u"&quot;"; break;
      default: out += p[i]; break;
    }
  }
  return out;
}

// --- reader ---------------------------------------------------------------------------------

namespace {
// The characters below 0x80 at which a run of plain bytes stops (see
// FileText::_accRun): the control characters and space, and `extra`.
struct Stops {
  Bool stop[128] = {};
  constexpr Stops(const char* extra, Bool controls = true) {
    for (Int c = 0; c <= 32; c++) stop[c] = controls;
    stop[0] = true;
    for (; *extra; extra++) stop[Byte(*extra)] = true;
  }
};
constexpr Stops CONTENT_STOPS("<"), TAG_STOPS("?!/>"), ATTR_STOPS("/>="), VALUE_STOPS("\"", false);
constexpr Stops PAST_GT_STOPS(">", false), PAST_QUOTE_STOPS("\"", false);
} // namespace

void FileXml::_resetParser() {
  state = 0;
  kind = XML_DATA;
  skip = 2;
  value.clear();
}

Bool FileXml::read(const Str& name) {
  _resetParser();
  return text.read(name);
}

Bool FileXml::read(const Str& name, const Pak& pak) {
  _resetParser();
  return text.read(name, pak);
}

FileXml& FileXml::readMem(CPtr data, UInt size) {
  _resetParser();
  text.readMem(data, size);
  return *this;
}

FileXml& FileXml::del() {
  text.del();
  _resetParser();
  value.del();
  return *this;
}

Bool FileXml::cur(const Str& name) const { return text.text == name; }
Int  FileXml::paramInt() const { return TextInt(value()); }
Dbl  FileXml::paramReal() const { return TextDbl(value()); }

Bool FileXml::level() {
  if (skip == 1) {
    // The content of the element delivered last is thrown away with every
    // element inside it. A count of open elements stands for the nesting,
    // so no depth of input can exhaust the stack.
    for (I64 open = 1; open;) {
      if (!_next()) open--;
      else if (kind == XML_NODE) open++;
    }
    skip = 0;
  }
  return _next();
}

void FileXml::_skipPast(Char c) {
  if (c == '>') text._skipRun(PAST_GT_STOPS.stop);
  else if (c == '"') text._skipRun(PAST_QUOTE_STOPS.stop);
  while (!text.end())
    if (text.getChar() == c) break;
}

void FileXml::_skipComment() {
  Int dashes = 0;
  while (!text.end()) {
    Char c = text.getChar();
    if (c == '>' && dashes >= 2) break;
    dashes = c == '-' ? (dashes < 2 ? dashes + 1 : 2) : 0;
  }
}

Bool FileXml::_deliverNode() {
  text._accToText();
  kind = XML_NODE;
  if (skip == 0) skip = 1;
  return true;
}

Bool FileXml::_deliverData() {
  text._accToText();
  XmlDecode(text.text);
  kind = XML_DATA;
  return true;
}

Bool FileXml::_deliverParamsEnd(Byte next_state) {
  text._accClear();
  text.text.clear();
  kind = XML_PARAMS_END;
  state = next_state;
  return true;
}

Bool FileXml::_next() {
  FileText& t = text;
  t._accClear();
  t.text.clear();
  switch (state) {
    case 2: return _deliverParamsEnd(3);
    case 3: state = 0; return false;
    case 4: return _deliverParamsEnd(0);
    default: break;
  }
  for (;;) {
    // Blanks where no name or word has begun are passed over by every
    // state (and between attributes always): in one piece, not one call each.
    if (state == 5 || !t._accLen) t._skipBlanks();
    // The characters the branches below would add one by one, in runs.
    Char c = t._accRunChar(state == 0 ? CONTENT_STOPS.stop : state == 1 ? TAG_STOPS.stop : ATTR_STOPS.stop);
    if (state == 0) { // content
      if (c <= 32) {
        if (t._accLen) return _deliverData();
        if (!c) return false;
      } else if (c == '<') {
        state = 1;
        if (t._accLen) return _deliverData();
      } else {
        t._accAdd(c);
      }
    } else if (state == 1) { // tag
      if (c <= 32) {
        if (t._accLen) {
          state = 5;
          return _deliverNode();
        }
        if (!c) return false;
        continue;
      }
      switch (c) {
        case '?': // processing instructions and the declaration
          _skipPast('>');
          t._accClear();
          state = 0;
          break;
        case '!': // comments, and any other "<!" construct the same way
          _skipComment();
          t._accClear();
          state = 0;
          break;
        case '/':
          _skipPast('>');
          if (!t._accLen) { // a closing tag, whatever its name
            state = 0;
            return false;
          }
          state = 2;
          return _deliverNode();
        case '>':
          // "<>" names no element: skipped like other malformed markup
          // (an element without a name could not be written back).
          if (!t._accLen) {
            state = 0;
            break;
          }
          state = 4;
          return _deliverNode();
        default: t._accAdd(c); break;
      }
    } else { // attributes
      if (!c) return false;
      if (c <= 32) continue;
      switch (c) {
        case '/': _skipPast('>'); return _deliverParamsEnd(3);
        case '>': return _deliverParamsEnd(0);
        case '=': {
          t._accToText();
          t._accClear();
          _skipPast('"');
          while (!t.end()) {
            t._accRun(VALUE_STOPS.stop);
            if (t.end()) break;
            Char v = t._accRunChar(VALUE_STOPS.stop);
            if (v == '"') break;
            if (v) t._accAdd(v);
          }
          if (t._accLen) {
            t._acc[t._accLen] = 0;
            value = static_cast<CChar*>(t._acc);
            XmlDecode(value);
          } else {
            value.clear();
          }
          t._accClear();
          kind = XML_PARAM;
          return true;
        }
        default: t._accAdd(c); break;
      }
    }
  }
}
} // namespace MV
