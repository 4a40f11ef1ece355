#include "edit/code/line_mode.h"

#include <algorithm>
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

// What the first stage asks of a character outside comments and literals,
// from CodeCharType plus the signs it treats apart. The classes below SPACE
// continue a word; every character from U+0080 up is a word character.
enum CodeClass : Byte {
  CLASS_WORD,  // letters, '_', '$'
  CLASS_DIGIT,
  CLASS_OTHER, // neither word, space nor sign (tab, control characters)
  CLASS_SPACE,
  CLASS_SIGN,  // any sign not named below
  CLASS_SLASH,
  CLASS_DQUOTE,
  CLASS_SQUOTE,
  CLASS_DOT,
  CLASS_HASH,
};
struct AsciiClasses {
  Byte cls[128];
  AsciiClasses() {
    for (Int c = 0; c < 128; c++) {
      switch (CodeCharType(Char(c))) {
        case CHART_CHAR: cls[c] = IsDigit(Char(c)) ? CLASS_DIGIT : CLASS_WORD; break;
        case CHART_SPACE: cls[c] = c == ' ' ? CLASS_SPACE : CLASS_OTHER; break;
        case CHART_SIGN: cls[c] = CLASS_SIGN; break;
        default: cls[c] = CLASS_OTHER; break;
      }
    }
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
inline Byte ClassIn(const Byte* table, Char c) { return c < 128 ? table[c] : Byte(CLASS_WORD); }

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

// The state after a quote that opens a literal: a prefix 'L' makes it wide
// in both languages (and joins the literal); otherwise C++ literals are 8-bit,
// and script literals are wide unless the digit 8 prefixes them.
Byte OpenLiteral(Byte* types, Int i, Char prev, Bool cpp, Byte wide, Byte narrow) {
  if (prev == u'L') {
    types[i - 1] = wide;
    return wide;
  }
  if (cpp) return narrow;
  if (prev == u'8') {
    types[i - 1] = narrow;
    return narrow;
  }
  return wide;
}
} // namespace

void LineMode::parse(const Str& text, Line& line, Bool starts, Bool pre_in) {
  starts_in_comment = starts;
  preproc = preproc_in = pre_in;
  preproc_continues = false;

  // The tokens the second stage will rewrite are fetched while the first
  // stage runs: on a long file they are far from the cache.
  if (Int k = tokens.elms()) {
    const char* p = reinterpret_cast<const char*>(tokens.data());
    for (size_t off = 0, end = size_t(k) * sizeof(Token); off < end; off += 64) __builtin_prefetch(p + off, 1);
  }
  const Int n = text.length();
  CChar*    t = text();
  const Bool cpp = line.cpp();
  types.setNum(n);
  Byte*       out = types.data();
  const Byte* classes = Classes();

  Byte s = starts ? TOKEN_COMMENT : TOKEN_NONE;
  Bool line_comment = false;
  // At least the tokens the types will make, counted where a run may start
  // (a literal counts twice, as its prefix may start it instead).
  Int token_starts = 0;
  for (Int i = 0; i < n;) {
    // Comments and literals are taken whole up to what ends them; words and
    // numbers run over the characters that keep their state. The character
    // that ends a word or number is typed below.
    switch (s) {
      case TOKEN_COMMENT:
        while (i < n && !(t[i] == u'*' && i + 1 < n && t[i + 1] == u'/')) out[i++] = s;
        if (i >= n) continue;
        out[i] = out[i + 1] = s; // "*/" closes it
        i += 2;
        s = TOKEN_NONE;
        continue;
      case TOKEN_TEXT8:
      case TOKEN_TEXT16:
      case TOKEN_CHAR8:
      case TOKEN_CHAR16: {
        const Char quote = s <= TOKEN_TEXT16 ? u'"' : u'\'';
        while (i < n && t[i] != u'\\' && t[i] != quote) out[i++] = s;
        if (i >= n) continue;
        out[i] = s;
        if (t[i] == quote) {
          s = TOKEN_NONE;
          i++;
        } else if (++i < n) { // an escape takes the character after it, whatever it is
          out[i++] = s;
        }
        continue;
      }
      case TOKEN_NAME:
        while (i < n && ClassIn(classes, t[i]) < CLASS_SPACE) out[i++] = s;
        break;
      case TOKEN_NUMBER:
        while (i < n && (ClassIn(classes, t[i]) < CLASS_SPACE || t[i] == u'.')) out[i++] = s;
        break;
    }
    if (i >= n) break;

    // One character outside comments and literals: s is none, a name, a
    // number or a directive word.
    const Char c = t[i];
    switch (ClassIn(classes, c)) {
      case CLASS_SPACE:
        out[i++] = s = TOKEN_NONE;
        continue;
      case CLASS_SLASH:
        if (i + 1 < n && t[i + 1] == u'*') {
          // The '/' and the '*' both open the comment, so the '*' cannot also
          // close it ("/*/" is still open).
          out[i] = out[i + 1] = s = TOKEN_COMMENT;
          i += 2;
          continue;
        }
        if (i + 1 < n && t[i + 1] == u'/') {
          s = TOKEN_COMMENT;
          line_comment = true;
          std::memset(out + i, s, size_t(n - i));
          i = n;
          continue;
        }
        break; // an operator
      case CLASS_DQUOTE:
      case CLASS_SQUOTE:
        s = c == u'"' ? OpenLiteral(out, i, i > 0 ? t[i - 1] : Char(0), cpp, TOKEN_TEXT16, TOKEN_TEXT8)
                      : OpenLiteral(out, i, i > 0 ? t[i - 1] : Char(0), cpp, TOKEN_CHAR16, TOKEN_CHAR8);
        token_starts += 1 + (!i || out[i - 1] != s); // its prefix may have become its start
        out[i++] = s;
        continue;
      case CLASS_DOT:
        if (i + 1 < n && IsDigit(t[i + 1])) {
          if (!i || out[i - 1] != TOKEN_NUMBER) token_starts++;
          out[i++] = s = TOKEN_NUMBER;
          continue;
        }
        break; // an operator
      case CLASS_HASH:
        if ((i + 1 < n && t[i + 1] == u'#') || (i > 0 && t[i - 1] == u'#')) break; // an operator
        if (!i || out[i - 1] != TOKEN_PREPROC) token_starts++;
        out[i++] = s = TOKEN_PREPROC;
        preproc = true;
        continue;
      case CLASS_SIGN: break; // an operator
      default: {
        // Word, digit or other: continues a name, starts a number, or starts
        // a name unless a word character comes right before it.
        if (s != TOKEN_NAME) {
          if (IsDigit(c)) s = TOKEN_NUMBER;
          else if (!(s == TOKEN_PREPROC || s == TOKEN_NUMBER || (i > 0 && ClassIn(classes, t[i - 1]) <= CLASS_DIGIT)))
            s = TOKEN_NAME;
        }
        if (s != TOKEN_NONE && (!i || out[i - 1] != s)) token_starts++;
        out[i++] = s;
        continue;
      }
    }
    // Every operator character stands alone here; the second stage combines them.
    out[i++] = TOKEN_OPERATOR;
    token_starts++;
    s = TOKEN_NONE;
  }
  ends_in_comment = s == TOKEN_COMMENT && !line_comment;
  preproc_continues = preproc && n > 0 && t[n - 1] == u'\\';
  makeTokens(text, line, token_starts);
}

namespace {
// Characters a compound operator starting at t[0] takes (1 for a lone one).
// "<<" and ">>" never combine, so nested template lists close with two tokens.
Int OperatorLength(CChar* t, Int left) {
  const Char a = t[0], b = left > 1 ? t[1] : Char(0), c = left > 2 ? t[2] : Char(0);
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
} // namespace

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
    if (reused) {
      k.decl = k.mark = k.macro = false;
      k.aux = -1;
      k.depth = 0;
      k.macro_col = -1;
      k.macro_line = 0;
      if (k.symbol) k.symbol.clear();
      k.parent = null;
    }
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
