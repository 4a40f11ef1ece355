#include "edit/code/line_mode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/reorder.h"
#include "edit/code/code_chars.h"
#include "edit/code/keywords.h"
#include "edit/code/line.h"

namespace MV::Edit {
std::atomic<ULong> LineMode::MakeTokensRuns{0};

namespace {
Bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// What the tokenizer asks of a character outside comments and literals,
// from CodeCharType plus the signs it treats apart. The classes below SPACE
// continue a word; every character from U+0080 up is a word character.
enum CodeClass : Byte {
  CLASS_WORD,  // letters, '_', '$'
  CLASS_OTHER, // neither word, space nor sign (tab, control characters)
  CLASS_DIGIT,
  CLASS_SPACE,
  CLASS_SIGN,  // any sign not named below
  CLASS_SLASH,
  CLASS_DQUOTE,
  CLASS_SQUOTE,
  CLASS_DOT,
  CLASS_HASH,
  CLASS_END,   // past the line: ends every run
};
struct AsciiClasses {
  Byte cls[129]; // the last for every character from U+0080 up
  AsciiClasses() {
    for (Int c = 0; c < 128; c++) {
      switch (CodeCharType(Char(c))) {
        case CHART_CHAR: cls[c] = IsDigit(Char(c)) ? CLASS_DIGIT : CLASS_WORD; break;
        case CHART_SPACE: cls[c] = c == ' ' ? CLASS_SPACE : CLASS_OTHER; break;
        case CHART_SIGN: cls[c] = CLASS_SIGN; break;
        default: cls[c] = CLASS_OTHER; break;
      }
    }
    cls[128] = CLASS_WORD;
    // Signs with rules of their own (all five are signs).
    cls[Byte('/')] = CLASS_SLASH;
    cls[Byte('"')] = CLASS_DQUOTE;
    cls[Byte('\'')] = CLASS_SQUOTE;
    cls[Byte('.')] = CLASS_DOT;
    cls[Byte('#')] = CLASS_HASH;
  }
};
const Byte* Classes() {
  static const AsciiClasses table;
  return table.cls;
}
inline Byte ClassIn(const Byte* table, Char c) { return table[c < 128 ? c : 128]; }

// Runs of classes and types are handled eight bytes at a time: a run's end
// is then found without a branch per character, whose outcome the length of
// every word would decide. The byte buffers are padded past the line.
static_assert(std::endian::native == std::endian::little, "the first byte of a load is its lowest");
constexpr U64 ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
constexpr Int PAD = 16;
inline U64 Load8(const Byte* p) {
  U64 v;
  std::memcpy(&v, p, 8);
  return v;
}
// The high bit of every byte at or above v (bytes below 128, v below 128).
inline U64 AtLeast(U64 x, Byte v) { return ((x | HIGHS) - ONES * v) & HIGHS; }
// The high bit of every byte that is not v.
inline U64 Differs(U64 x, Byte v) {
  const U64 y = x ^ (ONES * v);
  return (((y & ~HIGHS) + ~HIGHS) | y) & HIGHS;
}
// The length of the run from p: up to the first byte stop marks.
template <typename Stop> inline Int RunLength(const Byte* p, Stop stop) {
  for (Int len = 0;; len += 8)
    if (U64 m = stop(Load8(p + len))) return len + Int(__builtin_ctzll(m) >> 3);
}
// Types [at, at + len) set, eight at a time (the buffer is padded). Up to 7
// bytes after the run are written too: the steps that follow, left to right,
// type them again.
inline void Fill(Byte* out, Int at, Int len, Byte type) {
  const U64 v = ONES * type;
  for (Int k = 0; k < len; k += 8) std::memcpy(out + at + k, &v, 8);
}

// The keyword table's names in code-unit order with their C++ flags, for
// the binary search of every word the tokenizer meets.
struct KeywordName {
  CChar* text;
  Int    length;
  Bool   cpp;
};
struct KeywordNames {
  KeywordName names[KEYWORDS];
  Bool        first[128] = {};   // the characters a keyword starts with
  UInt        lengths[128] = {}; // per first character: bit n for a keyword of n characters (n < 32)
  Bool        long_ones = false; // a keyword of 32 characters or more
  // Per ASCII first character: the sorted names starting with it, from..to
  // inclusive (empty when from > to); the search narrows to them.
  Int         from[128], to[128];
  KeywordNames() {
    for (Int i = 0; i < KEYWORDS; i++) {
      names[i] = {Keywords[i].name(), Keywords[i].name.length(), Keywords[i].cpp};
      Char c = Keywords[i].name.first();
      Int  n = Keywords[i].name.length();
      if (c < 128) {
        first[c] = true;
        if (n < 32) lengths[c] |= 1u << n;
      }
      if (n >= 32) long_ones = true;
    }
    std::sort(names, names + KEYWORDS, [](const KeywordName& a, const KeywordName& b) {
      return std::u16string_view(a.text, size_t(a.length)) < std::u16string_view(b.text, size_t(b.length));
    });
    for (Int c = 0; c < 128; c++) from[c] = 0, to[c] = -1;
    for (Int i = KEYWORDS - 1; i >= 0; i--)
      if (Char c = names[i].length ? names[i].text[0] : Char(0); c < 128) {
        from[c] = i;
        if (to[c] < 0) to[c] = i;
      }
  }
};

// -1: the word is not a keyword; else the entry's C++ flag, with its place in
// code-unit order in at.
Int KeywordCpp(CChar* word, Int length, Int& at) {
  static const KeywordNames table;
  // Most words are ruled out by their first character and their length.
  if (word[0] < 128) {
    if (!table.first[word[0]]) return -1;
    if (length < 32 ? !(table.lengths[word[0]] >> length & 1) : !table.long_ones) return -1;
  }
  std::u16string_view w(word, size_t(length));
  Int lo = 0, hi = KEYWORDS - 1;
  if (word[0] < 128) {
    // A first character starts a handful of keywords: their lengths rule out
    // nearly all of them before a unit is compared.
    // The units are compared in place: a keyword is a few units long, shorter
    // than a call would take.
    for (Int i = table.from[word[0]], to = table.to[word[0]]; i <= to; i++) {
      const KeywordName& k = table.names[i];
      if (k.length != length) continue;
      Int j = 1; // the first unit chose the entries
      while (j < length && k.text[j] == word[j]) j++;
      if (j == length) {
        at = i;
        return k.cpp;
      }
    }
    return -1;
  }
  while (lo <= hi) {
    Int mid = (lo + hi) / 2, c = w.compare(std::u16string_view(table.names[mid].text, size_t(table.names[mid].length)));
    if (!c) {
      at = mid;
      return table.names[mid].cpp;
    }
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

// Characters a compound operator starting at t[0] takes (1 for a lone one).
// "<<" and ">>" never combine, so nested template lists close with two tokens.
struct OperatorSeconds {
  Bool is[128] = {};
  OperatorSeconds() {
    for (Char c : u"=!#&+->*:<|^") is[c] = c != 0;
  }
};
Int OperatorLength(CChar* t, Int left) {
  static const OperatorSeconds seconds;
  const Char a = t[0], b = left > 1 ? t[1] : Char(0), c = left > 2 ? t[2] : Char(0);
  // Most operators stand before a character no compound continues with.
  if (b >= 128 || !seconds.is[b]) return 1;
  switch (a) {
    case u'!': return b == u'=' ? 2 : b == u'!' && c == u'=' ? 3 : 1;
    case u'#': return b == u'#' ? 2 : 1;
    case u'%':
    case u'*':
    case u'/': return b == u'=' ? 2 : 1;
    case u'&': return b == u'&' || b == u'=' ? 2 : 1;
    case u'+': return b == u'+' || b == u'=' ? 2 : 1;
    case u'-': return b == u'>' ? (c == u'*' ? 3 : 2) : b == u'-' || b == u'=' ? 2 : 1;
    case u'.': return b == u'*' ? 2 : 1;
    case u':': return b == u':' ? 2 : 1;
    case u'<': return b == u'=' ? 2 : b == u'<' && c == u'=' ? 3 : 1;
    case u'=': return b == u'=' ? (c == u'=' ? 3 : 2) : 1;
    case u'>': return b == u'=' ? 2 : b == u'>' && c == u'=' ? 3 : 1;
    case u'^': return b == u'^' || b == u'=' ? 2 : 1;
    case u'|': return b == u'|' || b == u'=' ? 2 : 1;
    default: return 1;
  }
}

// The literal type a quote opens: 'L' before it makes it wide in both
// languages (and joins the literal); otherwise C++ literals are 8-bit, and
// script literals are wide unless the digit 8 prefixes (and joins) them.
// joined: whether the character before the quote is the literal's prefix.
Byte LiteralType(Char quote, Char prev, Bool cpp, Bool& joined) {
  const Bool text = quote == u'"';
  const Byte wide = text ? TOKEN_TEXT16 : TOKEN_CHAR16, narrow = text ? TOKEN_TEXT8 : TOKEN_CHAR8;
  joined = prev == u'L' || (!cpp && prev == u'8');
  return prev == u'L' ? wide : cpp || prev == u'8' ? narrow : wide;
}

// One token the scan found, before it becomes a Token.
struct Piece {
  Int  col, length;
  Byte type, keyword;
  Bool named; // a word that is no keyword entry: on a directive line it may be a directive word
};

// Past the block comment from i (its opening already typed): the index
// after its "*/", or n + 1 when it runs past the end of the line.
Int SkipComment(CChar* t, Int n, Int i, Byte* out) {
  while (i < n && !(t[i] == u'*' && i + 1 < n && t[i + 1] == u'/')) out[i++] = TOKEN_COMMENT;
  if (i >= n) return n + 1;
  out[i] = out[i + 1] = TOKEN_COMMENT;
  return i + 2;
}

// A token of the last run taken again: what its parse and macro expansion
// left goes; its text and type are set anew by the caller.
inline void ResetReused(Token& k) {
  k.decl = k.mark = k.macro = false;
  k.aux = -1;
  k.depth = 0;
  k.macro_col = -1;
  k.macro_line = 0;
  if (k.symbol) k.symbol.clear();
  k.parent = null;
}
} // namespace

// One pass types the characters and finds the tokens; the tokens are then
// made (or the last run's rewritten) in a second, tight loop over what the
// pass found.
void LineMode::parse(const Str& text, Line& line, Bool starts, Bool pre_in) {
  starts_in_comment = starts;
  preproc = preproc_in = pre_in;
  preproc_continues = false;
  ends_in_comment = false;

  // The tokens the second loop will rewrite are fetched while the pass
  // runs: on a long file they are far from the cache.
  if (Int k = tokens.elms()) {
    const char* p = reinterpret_cast<const char*>(tokens.data());
    for (size_t off = 0, end = size_t(k) * sizeof(Token); off < end; off += 64) __builtin_prefetch(p + off, 1);
  }
  const Int  n = text.length();
  CChar*     t = text();
  const Bool cpp = line.cpp();
  const Byte* classes = Classes();

  // The classes and types of a short line live here; a line has at most one
  // token per character.
  constexpr Int LOCAL = 64;
  Byte          local_cls[LOCAL + PAD], local_out[LOCAL + PAD];
  Piece         local_pieces[LOCAL];
  Memc<Byte>    heap_bytes;
  Memc<Piece>   heap_pieces;
  Byte *        cls = local_cls, *out = local_out;
  Piece*        pieces = local_pieces;
  if (n > LOCAL) {
    cls = heap_bytes.setNum(2 * (n + PAD)).data();
    out = cls + n + PAD;
    pieces = heap_pieces.setNum(n).data();
  }
  for (Int i = 0; i < n; i++) cls[i] = ClassIn(classes, t[i]);
  std::memset(cls + n, CLASS_END, PAD);
  Int count = 0;

  Int i = 0;
  if (starts && (i = SkipComment(t, n, 0, out)) > n) {
    ends_in_comment = true;
    i = n;
  }
  while (i < n) {
    const Byte k = cls[i];
    Int        j; // end of the run that starts at i
    Byte       type;
    if (k <= CLASS_OTHER) { // a name
      j = i + RunLength(cls + i, [](U64 x) { return AtLeast(x, CLASS_SPACE); });
      type = TOKEN_NAME;
    } else if (k == CLASS_SIGN) {
      goto operator_;
    } else if (k == CLASS_SPACE) {
      j = i + RunLength(cls + i, [](U64 x) { return Differs(x, CLASS_SPACE); });
      Fill(out, i, j - i, TOKEN_NONE);
      i = j;
      continue;
    } else if (k == CLASS_DIGIT) {
    number:
      j = i + 1 + RunLength(cls + i + 1, [](U64 x) { return AtLeast(x, CLASS_SPACE) & Differs(x, CLASS_DOT); });
      type = TOKEN_NUMBER;
    } else {
      j = i + 1;
      switch (k) {
        case CLASS_SLASH:
          if (j < n && t[j] == u'*') {
            // The '/' and the '*' both open the comment, so the '*' cannot
            // also close it ("/*/" is still open).
            out[i] = out[j] = TOKEN_COMMENT;
            if ((i = SkipComment(t, n, i + 2, out)) > n) {
              ends_in_comment = true;
              i = n;
            }
            continue;
          }
          if (cls[j] == CLASS_SLASH) {
            std::memset(out + i, TOKEN_COMMENT, size_t(n - i));
            i = n;
            continue;
          }
          goto operator_;
        case CLASS_DQUOTE:
        case CLASS_SQUOTE: {
          Bool joined;
          type = LiteralType(t[i], 0, cpp, joined);
          goto literal;
        }
        case CLASS_DOT:
          if (cls[j] == CLASS_DIGIT) goto number;
          goto operator_;
        default: // CLASS_HASH
          if (cls[j] == CLASS_HASH) goto operator_;
          if (i > 0 && t[i - 1] == u'#') goto operator_;
          // A directive word: the word characters after it, and any lone '#'.
          preproc = true;
          for (;; j++) {
            const Byte c = cls[j];
            if (c > CLASS_OTHER && (c != CLASS_HASH || (j + 1 < n && t[j + 1] == u'#') || t[j - 1] == u'#')) break;
          }
          type = TOKEN_PREPROC;
          break;
      }
    }
    {
      // A quote right after the run may take its last character as the
      // literal's prefix.
      Int  end = j;
      Bool joined = false;
      Byte lit = 0;
      if (Byte(cls[j] - CLASS_DQUOTE) <= CLASS_SQUOTE - CLASS_DQUOTE) {
        lit = LiteralType(t[j], t[j - 1], cpp, joined);
        end -= joined;
      }
      Fill(out, i, j - i, type);
      if (end > i) {
        Piece& p = pieces[count++];
        p = {i, end - i, type, Token::NO_KEYWORD, false};
        if (type == TOKEN_NAME) {
          Int at = -1, kw = KeywordCpp(t + i, end - i, at);
          if (kw < 0) p.named = true;
          else if (kw || !cpp) {
            p.type = TOKEN_KEYWORD;
            p.keyword = Byte(at);
            Fill(out, i, end - i, TOKEN_KEYWORD);
          }
        }
      }
      if (!lit) {
        i = j;
        continue;
      }
      // The literal from its prefix (or its quote) on.
      i = end;
      j = j + 1;
      type = lit;
    }
  literal: {
    // Up to its closing quote; an escape takes the character after it,
    // whatever it is.
    const Char quote = type <= TOKEN_TEXT16 ? u'"' : u'\'';
    for (;;) {
      while (j < n && t[j] != u'\\' && t[j] != quote) j++;
      if (j >= n) break;
      if (t[j++] == quote) break;
      if (j < n) j++;
    }
    std::memset(out + i, type, size_t(j - i));
    // Adjacent literals of one type are one token.
    if (count && pieces[count - 1].type == type && pieces[count - 1].col + pieces[count - 1].length == i)
      pieces[count - 1].length += j - i;
    else
      pieces[count++] = {i, j - i, type, Token::NO_KEYWORD, false};
    i = j;
    continue;
  }
  operator_: {
    // A compound operator is one token.
    const Int len = OperatorLength(t + i, n - i);
    Fill(out, i, len, TOKEN_OPERATOR);
    pieces[count++] = {i, len, TOKEN_OPERATOR, Token::NO_KEYWORD, false};
    i += len;
  }
  }
  preproc_continues = preproc && n > 0 && t[n - 1] == u'\\';
  types.setNum(n);
  Byte* types_out = types.data();
  if (n) std::memcpy(types_out, out, size_t(n));

  // The tokens, reusing the last run's in place.
  MakeTokensRuns.store(MakeTokensRuns.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (!tokens.maxElms()) tokens.reserve(count); // a line met for the first time: room for its tokens at once
  const Int old = tokens.elms();
  for (Int u = 0; u < count; u++) {
    const Piece& p = pieces[u];
    Token&       tk = u < old ? tokens.data()[u] : tokens.New();
    if (u < old) ResetReused(tk);
    tk.set(t + p.col, p.length, p.col, &line, TOKEN_TYPE(p.type));
    tk.keyword = p.keyword;
    // Whether a word is a directive word is known only at the end of the
    // line: a '#' after it makes the line a directive line.
    if (preproc && p.named && FindPreprocKeyword(tk.text) >= 0) {
      tk.type = TOKEN_PREPROC;
      std::memset(types_out + p.col, TOKEN_PREPROC, size_t(p.length));
    }
  }
  if (count != tokens.elms()) tokens.setNum(count); // a new line has made exactly its tokens
}

// The tokens of the last run are reused in place: a line is tokenized again
// after every change, mostly into as many tokens as before.
void LineMode::makeTokens(const Str& text, Line& line, Int starts) {
  // Counted without a locked add, which would cost more than a short line:
  // the count is a probe, and tokenizing happens on one thread.
  MakeTokensRuns.store(MakeTokensRuns.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const Int  n = types.elms() < text.length() ? types.elms() : text.length();
  CChar*     t = text();
  Byte*      ty = types.data();
  const Bool cpp = line.cpp();
  Int        used = 0;
  if (!tokens.maxElms()) { // a line met for the first time: room for its tokens at once
    if (starts < 0) {
      starts = 0;
      for (Int i = 0; i < n; i++) {
        Byte type = ty[i];
        if (type != TOKEN_NONE && type != TOKEN_RESERVED && type != TOKEN_COMMENT &&
            (type == TOKEN_OPERATOR || !i || ty[i - 1] != type))
          starts++;
      }
    }
    tokens.reserve(starts);
  }
  for (Int i = 0; i < n;) {
    const Byte type = ty[i];
    if (type == TOKEN_NONE || type == TOKEN_RESERVED || type == TOKEN_COMMENT) {
      i++;
      continue;
    }
    Token* reused = used < tokens.elms() ? &tokens[used] : null;
    Token& k = reused ? *reused : tokens.New();
    used++;
    if (reused) ResetReused(k);
    Int len;
    if (type == TOKEN_OPERATOR) {
      len = OperatorLength(t + i, n - i);
    } else {
      len = 1;
      while (i + len < n && ty[i + len] == type) len++;
    }
    k.set(t + i, len, i, &line, TOKEN_TYPE(type));
    if (type == TOKEN_NAME) {
      Int at = -1, kw = KeywordCpp(t + i, len, at);
      if (kw >= 0) {
        if (kw || !cpp) {
          k.type = TOKEN_KEYWORD;
          k.keyword = Byte(at);
          for (Int j = 0; j < len; j++) ty[i + j] = TOKEN_KEYWORD;
        }
      } else if (preproc && FindPreprocKeyword(k.text) >= 0) {
        k.type = TOKEN_PREPROC;
        for (Int j = 0; j < len; j++) ty[i + j] = TOKEN_PREPROC;
      }
    }
    i += len;
  }
  if (used != tokens.elms()) tokens.setNum(used); // a new line has made exactly its tokens
}

Byte LineMode::flagBits() const {
  return Byte(starts_in_comment | ends_in_comment << 1 | preproc << 2 | preproc_in << 3 | preproc_continues << 4 |
              spare_flag << 5);
}

void LineMode::flagBits(Byte b) {
  starts_in_comment = b & 1;
  ends_in_comment = b & 2;
  preproc = b & 4;
  preproc_in = b & 8;
  preproc_continues = b & 16;
  spare_flag = b & 32;
}

void LineMode::clear() {
  flagBits(0);
  types.clear();
  tokens.clear();
}

// The lists are moved whole, bitwise, as containers move their elements.
void LineMode::swap(LineMode& other) { Swap(this, &other, sizeof(LineMode)); }
} // namespace MV::Edit
