#include "file/xml_data.h"

#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/memory.h"
#include "base/reorder.h"
#include "base/str_ops.h"
#include "base/text_copy.h"
#include "file/xml.h"

namespace MV {
namespace {
// The i-th item (from 0) called `name`; null when there are fewer.
template <typename T> T* FindNamed(Memc<T>& items, const Str& name, Int i) {
  if (i >= 0)
    for (Int j = 0; j < items.elms(); j++)
      if (items[j].name == name && !i--) return &items[j];
  return null;
}
} // namespace

XmlParam& XmlParam::set(const Str& name, const Str& value) {
  this->name = name;
  this->value = value;
  return *this;
}

// --- nodes ----------------------------------------------------------------------------------

XmlNode& XmlNode::operator=(const XmlNode& src) {
  if (this == &src) return *this;
  // src may lie inside this node's own tree, which del() frees: copy it aside first.
  XmlNode copy(src);
  del();
  _copyFrom(copy);
  return *this;
}

void XmlNode::_copyFrom(const XmlNode& src) {
  struct Pair {
    XmlNode*       dst;
    const XmlNode* src;
  };
  Memc<Pair> todo;
  todo.New() = {this, &src};
  while (todo.elms()) {
    Pair p = todo.last();
    todo.removeLast();
    p.dst->name = p.src->name;
    p.dst->params = p.src->params;
    p.dst->data = p.src->data;
    Int n = p.src->nodes.elms();
    p.dst->nodes.setNum(n); // not resized again, so the children stay where they are
    for (Int i = 0; i < n; i++) todo.New() = {&p.dst->nodes[i], &p.src->nodes[i]};
  }
}

void XmlNode::_delNodes() {
  // Children are freed deepest first, each once it has no children of its
  // own, so that no destructor recurses.
  if (!nodes.elms()) return;
  Memc<XmlNode*> path;
  path.New() = this;
  while (path.elms()) {
    XmlNode* n = path.last();
    if (!n->nodes.elms()) {
      path.removeLast();
      continue;
    }
    XmlNode& last = n->nodes.last();
    if (last.nodes.elms()) path.New() = &last;
    else n->nodes.removeLast();
  }
}

XmlNode& XmlNode::del() {
  _delNodes();
  nodes.del();
  name.del();
  params.del();
  data.del();
  return *this;
}

XmlNode& XmlNode::set(const Str& name) {
  this->name = name;
  return *this;
}

XmlParam* XmlNode::findParam(const Str& name, Int i) { return FindNamed(params, name, i); }
XmlNode*  XmlNode::findNode(const Str& name, Int i) { return FindNamed(nodes, name, i); }

XmlParam& XmlNode::getParam(const Str& name) {
  if (XmlParam* p = findParam(name)) return *p;
  XmlParam& p = params.New();
  p.name = name;
  return p;
}

XmlNode& XmlNode::getNode(const Str& name) {
  if (XmlNode* n = findNode(name)) return *n;
  return nodes.New().set(name);
}

// --- writing --------------------------------------------------------------------------------

namespace {
// A line gathered in a buffer that doubles, so that an element with very
// many words or attributes costs linear time.
struct Line {
  Char* p = null;
  Int   len = 0, cap = 0;

  Line() = default;
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  ~Line() { Free(p); }

  // Room for `need` characters in all.
  void reserve(I64 need) {
    if (need <= cap) return;
    I64 c = cap ? cap : 256;
    while (c < need) c *= 2;
    Ptr q = p;
    _Realloc(q, sizeof(Char) * UIntPtr(c), sizeof(Char) * UIntPtr(cap));
    p = static_cast<Char*>(q);
    cap = Int(c);
  }
  void add(CChar* t, Int n) {
    if (n <= 0) return;
    reserve(I64(len) + n + 1);
    if (n <= 8) { // most pieces are a few characters: no call for them
      for (Int i = 0; i < n; i++) p[len + i] = t[i];
    } else {
      std::memcpy(p + len, t, sizeof(Char) * size_t(n));
    }
    len += n;
  }
  void add(const Str& s) { add(s(), s.length()); }
  template <Int N> void add(const Char (&t)[N]) { add(t, N - 1); } // a literal
  // As XmlEncode(s) would give it, straight into the line, in one pass:
  // room for the plain text first, more as entities come.
  void addEncoded(const Str& s) {
    static constexpr CChar* ENTITY[] = {u"&amp;", u"&lt;", u"&gt;", u"&apos;", u"&quot;"};
    static constexpr Int    ENTITY_LENGTH[] = {5, 4, 4, 6, 6};
    CChar* t = s();
    Int    n = s.length(), i = 0;
    if (n <= 0) return;
    reserve(I64(len) + n + 1);
    Char* o = p + len;
    while (i < n) {
#if defined(__SSE2__)
      // Eight characters at a time while none needs an entity.
      if (i + 8 <= n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')), _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
                                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('>')),
                                                _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\'')),
                                                             _mm_cmpeq_epi16(v, _mm_set1_epi16('"')))));
        if (!_mm_movemask_epi8(hit)) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
          o += 8;
          i += 8;
          continue;
        }
      }
#endif
      Char c = t[i++];
      Int  k = c > '>' ? -1 : c == '&' ? 0 : c == '<' ? 1 : c == '>' ? 2 : c == '\'' ? 3 : c == '"' ? 4 : -1;
      if (k < 0) {
        *o++ = c;
        continue;
      }
      len = Int(o - p);
      reserve(I64(len) + ENTITY_LENGTH[k] + (n - i) + 1); // may move the buffer
      o = p + len;
      for (Int e = 0; e < ENTITY_LENGTH[k]; e++) *o++ = ENTITY[k][e];
    }
    len = Int(o - p);
  }

  // Writes the line at f's depth and empties the buffer.
  void put(FileText& f) {
    f.putLine(p, len);
    len = 0;
  }
};

// Lines of a UTF-8 text built as its bytes: each piece escaped and
// converted in one pass into a buffer that goes to the File in large
// pieces. The bytes are those FileText::putLine writes for the UTF-16 line
// (indentation, the units as UTF-8 with surrogate pairs joined, CR LF): the
// pieces the writer joins are split only before markup, which is never
// the second half of a pair, so converting them one by one changes nothing.
struct Utf8Line {
  static constexpr Int SIZE = 1 << 16;
  FileText& f;
  Byte*     buf;
  Byte*     o;
  Bool      started = false; // the line's indentation is written

  explicit Utf8Line(FileText& f) : f(f), buf(static_cast<Byte*>(Alloc(SIZE))), o(buf) {}
  Utf8Line(const Utf8Line&) = delete;
  Utf8Line& operator=(const Utf8Line&) = delete;
  ~Utf8Line() {
    flush();
    Free(buf);
  }

  void flush() {
    if (o > buf) f.file.put(buf, Int(o - buf));
    o = buf;
  }
  void room(Int k) { // k at most SIZE
    if (buf + SIZE - o < k) flush();
  }
  // The indentation at the depth the line is begun at: FileText::putLine's
  // depth, as no line of the writer changes the depth before it is put.
  void start() {
    started = true;
    for (I64 left = f.depth > 0 ? I64(f.depth) * 3 : 0; left > 0;) {
      room(1);
      Int k = Int(buf + SIZE - o);
      if (left < k) k = Int(left);
      std::memset(o, ' ', size_t(k));
      o += k;
      left -= k;
    }
  }
  // Characters in pieces of at most this many, each with room for its
  // longest form: six bytes a unit (an entity; a character takes at most
  // three, a joined pair four for its two units).
  static constexpr Int STEP = 1024;
  template <Bool ENCODE> void addUnits(CChar* t, Int n) {
    if (!started) start();
    CChar* end = t + n;
    while (t < end) {
      CChar* stop = end - t > STEP ? t + STEP : end;
      room(6 * STEP + 8);
      Byte* w = o;
      while (t < stop) {
#if defined(__SSE2__)
        // Eight characters at a time while all are below 0x80 and none
        // needs an entity.
        if (stop - t >= 8) {
          __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
          __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(int16_t(0xFF80))), _mm_setzero_si128());
          if (ENCODE)
            plain = _mm_andnot_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')), _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
                             _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('>')),
                                          _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\'')),
                                                       _mm_cmpeq_epi16(v, _mm_set1_epi16('"'))))),
                plain);
          if (_mm_movemask_epi8(plain) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(v, v));
            w += 8;
            t += 8;
            continue;
          }
        }
#endif
        Char c = *t++;
        if (c < 0x80) {
          if (ENCODE && c <= '>') {
            const char* e = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '\'' ? "&apos;" : c == '"' ? "&quot;" : null;
            if (e) {
              while (*e) *w++ = Byte(*e++);
              continue;
            }
          }
          *w++ = Byte(c);
        } else if (c < 0x800) {
          w[0] = Byte(0xC0 | (c >> 6));
          w[1] = Byte(0x80 | (c & 0x3F));
          w += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && t < end && *t >= 0xDC00 && *t <= 0xDFFF) {
          UInt cp = 0x10000 + ((UInt(c) - 0xD800) << 10) + (UInt(*t++) - 0xDC00);
          w[0] = Byte(0xF0 | (cp >> 18));
          w[1] = Byte(0x80 | ((cp >> 12) & 0x3F));
          w[2] = Byte(0x80 | ((cp >> 6) & 0x3F));
          w[3] = Byte(0x80 | (cp & 0x3F));
          w += 4;
        } else { // a lone half stands as the three bytes of its value
          w[0] = Byte(0xE0 | (c >> 12));
          w[1] = Byte(0x80 | ((c >> 6) & 0x3F));
          w[2] = Byte(0x80 | (c & 0x3F));
          w += 3;
        }
      }
      o = w;
    }
  }
  void add(const Str& s) { addUnits<false>(s(), s.length()); }
  // Markup: characters below 0x80, one byte each.
  template <Int N> void add(const Char (&t)[N]) {
    if (!started) start();
    room(N);
    for (Int i = 0; i < N - 1; i++) o[i] = Byte(t[i]);
    o += N - 1;
  }
  void addEncoded(const Str& s) { addUnits<true>(s(), s.length()); }
  void put(FileText&) {
    if (!started) start();
    room(2);
    o[0] = '\r';
    o[1] = '\n';
    o += 2;
    started = false;
  }
};

// The start of a node: the whole node when it has no children (false), or
// its first line, after which the children follow one level deeper (true).
template <typename Line> Bool SaveStart(const XmlNode& n, FileText& f, Bool params_in_separate_lines, Line& line) {
  line.add(u"<");
  line.add(n.name);
  // Attributes follow the name, or stand one a line, one level deeper.
  Bool own_lines = params_in_separate_lines && n.params.elms();
  if (own_lines) {
    line.put(f);
    f.depth++;
  }
  for (Int i = 0; i < n.params.elms(); i++) {
    const XmlParam& p = n.params[i];
    if (!own_lines) line.add(u" ");
    line.add(p.name);
    line.add(u"=\"");
    line.addEncoded(p.value);
    line.add(u"\"");
    if (own_lines) line.put(f);
  }
  if (own_lines) f.depth--;
  if (!n.data.elms() && !n.nodes.elms()) {
    line.add(u"/>");
    line.put(f);
    return false;
  }
  line.add(u">");
  for (Int i = 0; i < n.data.elms(); i++) {
    if (i) line.add(u" ");
    line.addEncoded(n.data[i]);
  }
  if (n.nodes.elms()) {
    line.put(f);
    f.depth++;
    return true;
  }
  line.add(u"</");
  line.add(n.name);
  line.add(u">");
  line.put(f);
  return false;
}

template <typename Line> void SaveTree(const XmlNode& root, FileText& f, Bool params_in_separate_lines, Line& line) {
  struct Frame {
    const XmlNode* node;
    Int            next; // the child to write next
  };
  Memc<Frame> open; // the nodes whose children are being written, outermost first
  if (SaveStart(root, f, params_in_separate_lines, line)) open.New() = {&root, 0};
  while (open.elms()) {
    Frame& top = open.last();
    if (top.next < top.node->nodes.elms()) {
      const XmlNode& child = top.node->nodes[top.next++];
      if (SaveStart(child, f, params_in_separate_lines, line)) open.New() = {&child, 0};
    } else {
      f.depth--;
      line.add(u"</");
      line.add(top.node->name);
      line.add(u">");
      line.put(f);
      open.removeLast();
    }
  }
}
} // namespace

void XmlNode::save(FileText& f, Bool params_in_separate_lines) const {
  if (f.utf8Direct()) {
    Utf8Line line(f);
    SaveTree(*this, f, params_in_separate_lines, line);
  } else {
    Line line;
    SaveTree(*this, f, params_in_separate_lines, line);
  }
}

// --- documents ------------------------------------------------------------------------------

XmlData& XmlData::operator=(const XmlData& src) {
  if (this == &src) return *this;
  nodes = src.nodes; // copies that own their characters, so the old blocks can go
  _freeBlocks();
  return *this;
}

XmlData& XmlData::del() {
  nodes.del(); // first: the nodes borrow the blocks
  _freeBlocks();
  return *this;
}

XmlNode* XmlData::findNode(const Str& name, Int i) { return FindNamed(nodes, name, i); }

XmlNode& XmlData::getNode(const Str& name) {
  if (XmlNode* n = findNode(name)) return *n;
  return nodes.New().set(name);
}

namespace {
// Moves the scratch elements from `from` on into the empty array `dest`,
// sized once for all of them: the capacity is the one appending them one by
// one would have reached. Elements move bitwise; the scratch slots are
// zeroed (an empty text) before they are dropped.
template <typename T> void TakeScratch(Memc<T>& dest, Memc<T>& scratch, Int from) {
  Int n = scratch.elms() - from;
  if (n <= 0) return;
  dest.setNum(n);
  std::memcpy(static_cast<Ptr>(dest.data()), &scratch[from], sizeof(T) * size_t(n));
  std::memset(static_cast<Ptr>(&scratch[from]), 0, sizeof(T) * size_t(n));
  scratch.setNum(from);
}

// Elements move bitwise, as in their arrays.
void SwapBytes(XmlNode& a, XmlNode& b) { Swap(&a, &b, UInt(sizeof(XmlNode))); }

// Moves the scratch nodes from `from` on into the empty array `dest`, sized
// once for all of them. Each node trades places bitwise with an empty one
// made in dest, which the scratch array then drops.
void TakeNodes(Memc<XmlNode>& dest, Memc<XmlNode>& scratch, Int from) {
  Int n = scratch.elms() - from;
  if (n <= 0) return;
  dest.setNum(n);
  for (Int i = 0; i < n; i++) SwapBytes(dest[i], scratch[from + i]);
  scratch.setNum(from);
}
} // namespace

// --- the document's characters -------------------------------------------------------------

// A block of the loaded document's characters; the characters follow.
struct _XmlBlock {
  _XmlBlock* next;
};

void XmlData::_freeBlocks() {
  while (_blocks) {
    _XmlBlock* next = _blocks->next;
    Free(_blocks);
    _blocks = next;
  }
}

namespace {
// Characters handed out from the document's blocks, each text followed by
// a 0. Blocks start small (a short document stays small) and double up to
// a limit; a text longer than that gets a block of its own.
class CharStore {
 public:
  explicit CharStore(_XmlBlock*& blocks) : _blocks(blocks) {}
  CharStore(const CharStore&) = delete;
  CharStore& operator=(const CharStore&) = delete;

  // n characters, then t[n] = 0 as the caller's to set.
  Char* take(Int n) {
    I64 need = I64(n) + 1;
    if (_left < need) grow(need);
    Char* p = _at;
    _at += need;
    _left -= need;
    return p;
  }
  // A copy of t[0 .. n-1] with its 0.
  Char* copy(const Char* t, Int n) {
    Char* p = take(n);
    std::memcpy(p, t, sizeof(Char) * size_t(n));
    p[n] = 0;
    return p;
  }

 private:
  static constexpr I64 FIRST = 4 << 10, LIMIT = 1 << 20; // characters

  _XmlBlock*& _blocks;
  Char*       _at = null;
  I64         _left = 0, _next = FIRST;

  void grow(I64 need) {
    I64 size = need > _next ? need : _next;
    if (_next < LIMIT) _next *= 2;
    auto* b = static_cast<_XmlBlock*>(Alloc(MulSize(UIntPtr(size), sizeof(Char)) + sizeof(_XmlBlock)));
    b->next = _blocks;
    _blocks = b;
    _at = reinterpret_cast<Char*>(b + 1);
    _left = size;
  }
};

} // namespace

namespace {
// --- the units the items are read from ---
// The document is scanned either as its decoded characters or, where that
// gives the same items, straight as its bytes: in UTF-8 without a broken
// sequence, or in a code page that keeps ASCII and maps every other byte
// above it (then every character the rules look at is one ASCII byte, and
// each text between two of them decodes on its own to the characters the
// decoded document holds there). The texts kept are widened as they are
// copied into the document's store.

// True when every byte from 0x80 up belongs to a well-formed sequence of a
// character from 0x80 to 0x10FFFF, each of which the text reader decodes to
// what it stands for (overlong forms, which it would read as other
// characters, 0 and markup among them, and cut sequences are not).
Bool WellFormedUtf8(const Byte* p, Int n) {
  Int i = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (i + 16 <= n && !_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) {
      i += 16;
      continue;
    }
#endif
    Byte b = p[i];
    if (b < 0x80) {
      i++;
      continue;
    }
    Int  more;
    Byte low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) more = 1;
    else if (b >= 0xE0 && b <= 0xEF) more = 2, low = b == 0xE0 ? 0xA0 : 0x80;
    else if (b >= 0xF0 && b <= 0xF4) more = 3, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else return false;
    if (n - i <= more || p[i + 1] < low || p[i + 1] > high) return false;
    for (Int k = 2; k <= more; k++)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// The code page's table when the bytes can be scanned as they are: ASCII
// kept and every other byte mapped above it; else null.
const Char* ScannableAnsi() {
  const Char* map = _Chars().char8To16;
  for (Int c = 0; c < 256; c++)
    if (c < 0x80 ? map[c] != c : map[c] < 0x80) return null;
  return map;
}

// Widens t[0 .. n-1] into o and returns the characters written; `amp` is
// set when one of them is "&". Characters are copied; bytes are UTF-8
// checked beforehand (ansi null) or the code page's.
Int Widen(const Char* t, Int n, Char* o, const Char*, Bool& amp) {
  Int i = 0;
#if defined(__SSE2__)
  __m128i hits = _mm_setzero_si128(), want = _mm_set1_epi16('&');
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), v);
    hits = _mm_or_si128(hits, _mm_cmpeq_epi16(v, want));
  }
  amp |= _mm_movemask_epi8(hits) != 0;
#endif
  for (; i < n; i++) amp |= (o[i] = t[i]) == '&';
  return n;
}
// From t[i] on, where the plain ASCII start has ended (o[0 .. i-1] written).
[[gnu::noinline]] Int WidenRest(const Byte* t, Int n, Char* o, const Char* ansi, Bool& amp, Int i) {
  Int k = i;
#if defined(__SSE2__)
  __m128i hits = _mm_setzero_si128(), want = _mm_set1_epi8('&'), zero = _mm_setzero_si128();
#endif
  while (i < n) {
#if defined(__SSE2__)
    if (i + 16 <= n) { // sixteen ASCII bytes at a time
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
      if (!_mm_movemask_epi8(v)) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, want));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k + 8), _mm_unpackhi_epi8(v, zero));
        i += 16;
        k += 16;
        continue;
      }
    }
#endif
    UInt b = t[i];
    if (b < 0x80) {
      amp |= b == '&';
      o[k++] = Char(b);
      i++;
    } else if (ansi) {
      o[k++] = ansi[b];
      i++;
    } else if (b < 0xE0) {
      o[k++] = Char((b & 0x1F) << 6 | (t[i + 1] & 0x3F));
      i += 2;
    } else if (b < 0xF0) {
      o[k++] = Char((b & 0x0F) << 12 | (t[i + 1] & 0x3F) << 6 | (t[i + 2] & 0x3F));
      i += 3;
    } else { // a pair of halves, as the text reader gives it
      UInt cp = ((b & 0x07) << 18 | (t[i + 1] & 0x3Fu) << 12 | (t[i + 2] & 0x3Fu) << 6 | (t[i + 3] & 0x3Fu)) - 0x10000;
      o[k++] = Char(0xD800 | (cp >> 10));
      o[k++] = Char(0xDC00 | (cp & 0x3FF));
      i += 4;
    }
  }
#if defined(__SSE2__)
  amp |= _mm_movemask_epi8(hits) != 0;
#endif
  return k;
}
// Most texts are a few ASCII bytes: those inline, eight at a time, the
// rest out of line.
[[gnu::always_inline]] inline Int Widen(const Byte* t, Int n, Char* o, const Char* ansi, Bool& amp) {
  constexpr U64 HIGH = 0x8080808080808080ull, ONES = 0x0101010101010101ull, AMPS = ONES * '&';
  U64 hits = 0;
  Int i = 0;
  for (; i + 8 <= n; i += 8) {
    U64 w;
    std::memcpy(&w, t + i, 8);
    if (w & HIGH) break;
    U64 x = w ^ AMPS; // a byte 0 where there is an "&"
    hits |= (x - ONES) & ~x & HIGH;
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(_mm_cvtsi64_si128(I64(w)), _mm_setzero_si128()));
#else
    for (Int j = 0; j < 8; j++) o[i + j] = Char(t[i + j]);
#endif
  }
  amp |= hits != 0;
  for (; i < n; i++) {
    Byte b = t[i];
    if (b >= 0x80) return WidenRest(t, n, o, ansi, amp, i);
    amp |= b == '&';
    o[i] = Char(b);
  }
  return n;
}

// The distinct names of a document, each stored once: equal names (the
// same characters, case kept) borrow one copy. Open addressing, at most
// half full, keyed by the units the document is scanned in (one kind per
// table), so a name found again is neither widened nor copied.
class NameTable {
 public:
  NameTable() = default;
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  ~NameTable() { Free(_slots); }

  // The stored characters of t[0 .. n-1] and their count.
  template <typename U> const Char* get(const U* t, Int n, const Char* ansi, CharStore& store, Int& length) {
    if (2 * (_used + 1) > _size) grow();
    U32 h = Hash(t, n * Int(sizeof(U)));
    for (UInt i = h & UInt(_size - 1);; i = (i + 1) & UInt(_size - 1)) {
      Slot& s = _slots[i];
      if (!s.text) {
        Char* p = store.take(n);
        Bool  amp = false;
        Int   k = Widen(t, n, p, ansi, amp);
        p[k] = 0;
        s = {p, k, n, h};
        _used++;
        length = k;
        return p;
      }
      if (s.hash == h && s.units == n && Same(s, t, n, ansi)) {
        length = s.length;
        return s.text;
      }
    }
  }

 private:
  struct Slot {
    const Char* text;
    Int         length, units; // characters, and the units they were read from
    U32         hash;          // of the units
  };
  Slot*             _slots = null;
  Int               _size = 0, _used = 0; // the size is 0 or a power of two
  std::vector<Char> _wide;                // a name widened to be compared

  // Names are short: no call while their units are ASCII.
  template <typename U> Bool Same(const Slot& s, const U* t, Int n, const Char* ansi) {
    if (s.length == n) {
      Int i = 0;
      for (; i < n && (sizeof(U) == sizeof(Char) || t[i] < 0x80); i++)
        if (s.text[i] != t[i]) return false;
      if (i == n) return true;
    }
    if constexpr (sizeof(U) == sizeof(Char)) {
      return false;
    } else { // other characters: compared as widened
      if (Int(_wide.size()) <= n) _wide.resize(size_t(n) + 1);
      Bool amp = false;
      Int  k = Widen(t, n, _wide.data(), ansi, amp);
      return k == s.length && !std::memcmp(_wide.data(), s.text, sizeof(Char) * size_t(k));
    }
  }
  // Eight bytes a step, the last up to seven gathered into one word (most
  // names are shorter than eight bytes: one step in all).
  static U32 Hash(const void* p, Int bytes) {
    const Byte* t = static_cast<const Byte*>(p);
    U64         h = U64(bytes) * 0x9E3779B97F4A7C15ull;
    Int         i = 0;
    auto        step = [&h](U64 w) {
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    };
    for (; i + 8 <= bytes; i += 8) {
      U64 w;
      std::memcpy(&w, t + i, sizeof(w));
      step(w);
    }
    if (Int r = bytes - i) {
      U64 w = 0;
      Int shift = 0;
      if (r & 4) {
        U32 v;
        std::memcpy(&v, t + i, 4);
        w = v, i += 4, shift = 32;
      }
      if (r & 2) {
        U16 v;
        std::memcpy(&v, t + i, 2);
        w |= U64(v) << shift, i += 2, shift += 16;
      }
      if (r & 1) w |= U64(t[i]) << shift;
      step(w);
    }
    return U32(h ^ (h >> 32));
  }
  void grow() {
    Int   size = _size ? _size * 2 : 64;
    Slot* old = _slots;
    AllocZero(_slots, size);
    for (Int i = 0; i < _size; i++)
      if (old[i].text) {
        UInt j = old[i].hash & UInt(size - 1);
        while (_slots[j].text) j = (j + 1) & UInt(size - 1);
        _slots[j] = old[i];
      }
    Free(old);
    _size = size;
  }
};

// The pull reader's items (file/xml.cpp, FileXml::_next) over the
// document's units in one piece: the same states, stops and skips step for
// step, so the same items in the same order, without FileText's per-item
// work. Every element delivered is entered, as XmlData reads.
template <typename U> class Items {
 public:
  Items(const U* c, Int n, const Char* ansi) : _c(c), _n(n), _ansi(ansi) {}

  Bool     next();
  XML_TYPE type() const { return _kind; }
  // Into s, borrowing the document's characters: the item's text as a name
  // (an element's or attribute's), or as a word with its entities decoded,
  // and an attribute's value, decoded.
  void name(Str& s, NameTable& names, CharStore& store) const {
    if (!_text.is()) return;
    Int         n;
    const Char* t = names.get(_text.ptr(_c), _text.length, _ansi, store, n);
    _StrOps::Borrow(s, t, n);
  }
  void word(Str& s, CharStore& store) const { _text.decodeTo(s, _c, store, _ansi); }
  void value(Str& s, CharStore& store) const { _value.decodeTo(s, _c, store, _ansi); }

 private:
  // A text: a range of the units while they follow each other, else
  // gathered (spaces inside an attribute's name, 0 characters in a value).
  struct Text {
    Int            at = 0, length = 0;
    Bool           gathered = false;
    std::vector<U> chars;

    void clear() {
      length = 0;
      gathered = false;
    }
    Bool is() const { return length > 0; }
    // Units [from, to) after the text so far.
    [[gnu::always_inline]] void add(const U* c, Int from, Int to) {
      if (from == to) return;
      if (!length) {
        at = from;
        length = to - from;
        return;
      }
      if (!gathered && at + length == from) {
        length += to - from;
        return;
      }
      gather(c, from, to);
    }
    [[gnu::noinline]] void gather(const U* c, Int from, Int to) {
      if (!gathered) {
        chars.assign(c + at, c + at + length);
        gathered = true;
      }
      chars.insert(chars.end(), c + from, c + to);
      length += to - from;
    }
    const U* ptr(const U* c) const { return gathered ? chars.data() : c + at; } // the units
    // Widened into the store (no more characters than units), the entities
    // decoded when there is an "&".
    void decodeTo(Str& s, const U* c, CharStore& store, const Char* ansi) const {
      if (!length) return;
      Char* p = store.take(length);
      Bool  amp = false;
      Int   n = Widen(ptr(c), length, p, ansi, amp);
      p[n] = 0;
      _StrOps::Borrow(s, p, amp ? XmlDecode(p, n) : n);
    }
  };

  const U*          _c;
  Int               _n, _i = 0;
  const Char*       _ansi; // the code page's table for bytes, null for UTF-8 (or characters)
  Byte              _state = 0; // as FileXml::state
  XML_TYPE          _kind = XML_DATA;
  Text              _text, _value;

  U get() { return _i < _n ? _c[_i++] : U(0); } // 0 at the end, as FileText::getChar
  // Units from _i on that `keep` accepts, after the text.
  // The loops work on locals: the text's writes would otherwise make the
  // compiler read the position back from memory on every unit.
  template <typename K> void run(K keep) {
    const U* c = _c;
    Int      s = _i, i = _i, n = _n;
    while (i < n && keep(c[i])) i++;
    _i = i;
    _text.add(c, s, i);
  }
  // More spaces after one: each would only go round the loop again (a 0
  // character is not one of them, it ends the items).
  void skipSpaces() {
    const U* c = _c;
    Int      i = _i, n = _n;
    while (i < n && c[i] && c[i] <= 32) i++;
    _i = i;
  }
  void skipPast(U to) {
    const U* c = _c;
    Int      i = _i, n = _n;
    while (i < n)
      if (c[i++] == to) break;
    _i = i;
  }
  void skipComment() {
    const U* t = _c;
    Int      i = _i, n = _n, dashes = 0;
    while (i < n) {
      U c = t[i++];
      if (c == '>' && dashes >= 2) break;
      dashes = c == '-' ? (dashes < 2 ? dashes + 1 : 2) : 0;
    }
    _i = i;
  }
  Bool deliver(XML_TYPE kind) {
    _kind = kind;
    return true;
  }
  Bool paramsEnd(Byte next_state) {
    _text.clear();
    _kind = XML_PARAMS_END;
    _state = next_state;
    return true;
  }
};

template <typename U> Bool Items<U>::next() {
  _text.clear();
  switch (_state) {
    case 2: return paramsEnd(3);
    case 3: _state = 0; return false;
    case 4: return paramsEnd(0);
    default: break;
  }
  for (;;) {
    if (_state == 0) { // content
      run([](U c) { return c > 32 && c != '<'; });
      U c = get();
      if (c <= 32) {
        if (_text.is()) return deliver(XML_DATA);
        if (!c) return false;
        skipSpaces();
      } else { // '<'
        _state = 1;
        if (_text.is()) return deliver(XML_DATA);
      }
    } else if (_state == 1) { // tag
      run([](U c) { return c > 32 && c != '?' && c != '!' && c != '/' && c != '>'; });
      U c = get();
      if (c <= 32) {
        if (_text.is()) {
          _state = 5;
          return deliver(XML_NODE);
        }
        if (!c) return false;
        skipSpaces();
        continue;
      }
      switch (c) {
        case '?':
          skipPast('>');
          _text.clear();
          _state = 0;
          break;
        case '!':
          skipComment();
          _text.clear();
          _state = 0;
          break;
        case '/':
          skipPast('>');
          if (!_text.is()) {
            _state = 0;
            return false;
          }
          _state = 2;
          return deliver(XML_NODE);
        default: // '>'
          if (!_text.is()) {
            _state = 0;
            break;
          }
          _state = 4;
          return deliver(XML_NODE);
      }
    } else { // attributes: spaces end nothing, the name goes on
      run([](U c) { return c > 32 && c != '/' && c != '>' && c != '='; });
      U c = get();
      if (!c) return false;
      if (c <= 32) {
        skipSpaces();
        continue;
      }
      switch (c) {
        case '/': skipPast('>'); return paramsEnd(3);
        case '>': return paramsEnd(0);
        default: { // '=': the value up to the closing quote, without 0 characters
          skipPast('"');
          _value.clear();
          const U* t = _c;
          Int      i = _i, n = _n;
          for (Int s = i;; i++) {
            if (i == n || !t[i] || t[i] == '"') {
              _value.add(t, s, i);
              if (i == n) break;
              if (t[i++] == '"') break;
              s = i--; // past the 0
            }
          }
          _i = i;
          return deliver(XML_PARAM);
        }
      }
    }
  }
}
} // namespace

namespace {
// The tree from the items into `nodes`, its characters into `blocks`.
template <typename U> void LoadItems(Items<U>& items, Memc<XmlNode>& nodes, _XmlBlock*& blocks) {
  // The elements being filled, outermost first, and every element started
  // and not yet handed to its parent, in document order, in one scratch
  // array: an element's children follow it there, and go to it in one
  // piece when it closes, as its attributes and words do from their own
  // scratch arrays. No array grows one element at a time.
  struct Open {
    Int node;                 // in kids
    Int params, words, kids;  // where its own start in the scratch arrays
  };
  Memc<Open>     open;
  Memc<XmlNode>  kids;
  Memc<XmlParam> params;
  Memc<Str>      words;
  CharStore      store(blocks);
  NameTable      names;
  auto           start = [&] {
    open.New() = {kids.elms(), params.elms(), words.elms(), kids.elms() + 1};
    items.name(kids.New().name, names, store);
  };
  auto close = [&] {
    Open     o = open.last();
    XmlNode& n = kids[o.node];
    TakeScratch(n.params, params, o.params);
    TakeScratch(n.data, words, o.words);
    TakeNodes(n.nodes, kids, o.kids);
    open.removeLast();
  };
  while (items.next()) {
    if (items.type() != XML_NODE) continue; // text and the like at the top are ignored
    start();
    while (open.elms()) {
      if (!items.next()) {
        close();
        continue;
      }
      switch (items.type()) {
        case XML_NODE: start(); break;
        case XML_PARAM: {
          XmlParam& p = params.New();
          items.name(p.name, names, store);
          items.value(p.value, store);
        } break;
        case XML_DATA: items.word(words.New(), store); break;
        default: break;
      }
    }
    SwapBytes(nodes.New(), kids[0]);
    kids.clear();
  }
}
} // namespace

void XmlData::_load(FileXml& xml) {
  FileText&   text = xml.text;
  const Char* ansi = null;
  if (text.encoding == UTF_8 || (text.encoding == ANSI && (ansi = ScannableAnsi()))) {
    I64         start = text.file.pos();
    Memc<Byte>  keep;
    Int         n = 0;
    const Byte* bytes = text.getRest(n, keep);
    if (bytes && (ansi || WellFormedUtf8(bytes, n))) {
      Items<Byte> items(bytes, n, ansi);
      LoadItems(items, nodes, _blocks);
      return;
    }
    if (bytes) text.file.pos(start); // read as characters after all
  }
  Memc<Char> chars;
  text.getChars(chars);
  Items<Char> items(chars.data(), chars.elms(), null);
  LoadItems(items, nodes, _blocks);
}

Bool XmlData::load(const Str& name) {
  del();
  FileXml xml;
  if (!xml.read(name)) return false;
  _load(xml);
  return true;
}

Bool XmlData::load(const Str& name, const Pak& pak) {
  del();
  FileXml xml;
  if (!xml.read(name, pak)) return false;
  _load(xml);
  return true;
}

Bool XmlData::loadMem(CPtr data, UInt size) {
  del();
  FileXml xml;
  xml.readMem(data, size);
  _load(xml);
  return true;
}

Bool XmlData::save(FileText& f, Bool params_in_separate_lines) const {
  for (Int i = 0; i < nodes.elms(); i++) nodes[i].save(f, params_in_separate_lines);
  return f.file.writeOK();
}

Bool XmlData::save(const Str& name, Bool params_in_separate_lines, ENCODING e) const {
  FileText f;
  if (!f.write(name, e)) return false;
  save(f, params_in_separate_lines);
  return f.close();
}
} // namespace MV
