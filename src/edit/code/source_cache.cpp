// The cached form of a source in the code editor's data file: its flags,
// path and time, the symbols it declares, and its lines with their tokens.
// The data comes from a file: every count and offset is checked against
// the bytes left and the line it points into.
#include "base/path.h"
#include "base/str_library.h"
#include "edit/code/checked_read.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"

namespace MV::Edit {
namespace {
enum TEXT_CODE : UInt {
  TEXT_TEMPLATE_OPEN,  // "<T"
  TEXT_TEMPLATE_CLOSE, // "T>"
  TEXT_OWNED,          // a File string follows
  TEXT_EMPTY,
  TEXT_VIEW,           // n >= TEXT_VIEW: n - 3 characters at the offset that follows
};

// A count of records of at least one byte each: no more than the bytes left.
Bool GetCount(File& f, UInt& n) { return GetUIntVChecked(f, n) && I64(n) <= f.left(); }

Bool GetBytes(File& f, Byte* b, Int n) { return f.left() >= n && f.get(b, n); }

template <typename DeclPtr> Bool ReadDeclared(File& f, const StrLibrary& strings, Memc<DeclPtr>& list, Source& source) {
  UInt n;
  if (!GetCount(f, n)) return false;
  SourceParser* parser = GetSourceParser();
  for (UInt i = 0; i < n; i++) {
    Str name;
    if (!GetStrChecked(f, strings, name) || !name.is()) return false;
    Symbol* s = list.New().declare(name);
    if (!s || !parser || !parser->loadSymbol(*s, f, strings, source)) return false;
  }
  return true;
}

template <typename DeclPtr>
Bool WriteDeclared(File& f, const StrLibrary& strings, const Memc<DeclPtr>& list, SourceParser* parser) {
  f.cmpUIntV(UInt(list.elms()));
  for (Int i = 0; i < list.elms(); i++) {
    Symbol* s = list[i];
    if (!s || !parser) return false;
    strings.putStr(f, s->key);
    if (!parser->saveSymbol(*s, f, strings)) return false;
  }
  return true;
}

void WriteToken(File& f, const StrLibrary& strings, const Token& t, const Line* line) {
  CChar* at = t.text.data();
  Int    len = t.text.length();
  if (t.isTemplateOpen()) {
    f.cmpUIntV(TEXT_TEMPLATE_OPEN);
  } else if (t.isTemplateClose()) {
    f.cmpUIntV(TEXT_TEMPLATE_CLOSE);
  } else if (!len) {
    f.cmpUIntV(TEXT_EMPTY);
  } else if (line && line->length() && at >= (*line)() && at + len <= (*line)() + line->length()) {
    f.cmpUIntV(UInt(len) + 3);
    f.cmpUIntV(UInt(at - (*line)()));
  } else {
    f.cmpUIntV(TEXT_OWNED);
    f.putStr(t.text.asStr()());
  }
  f.putByte(Byte(t.decl | t.mark << 1 | t.macro << 2));
  f.cmpUIntV(UInt(t.col));
  f.putByte(t.type);
  strings.putStr(f, t.symbol ? t.symbol->key : Str());
  strings.putStr(f, t.parent ? t.parent->key : Str());
}

void WriteTokens(File& f, const StrLibrary& strings, const Memc<Token>& tokens, const Line& line) {
  f.cmpUIntV(UInt(tokens.elms()));
  for (Int i = 0; i < tokens.elms(); i++) WriteToken(f, strings, tokens[i], &line);
}
} // namespace

Bool Source::load(File& f, const StrLibrary& strings) {
  resetContent();
  if (!readCached(f, strings)) {
    resetContent();
    active = was_active = header = constant = cpp = read_only = false;
    path.clear();
    title.clear();
    modify_time.getUTC();
    return false;
  }
  listTokens();
  layoutLines();
  return true;
}

Bool Source::readCached(File& f, const StrLibrary& strings) {
  Byte b[6];
  if (!GetBytes(f, b, 6)) return false;
  active = b[0], was_active = b[1], header = b[2], constant = b[3], cpp = b[4], read_only = b[5];
  if (!GetStrChecked(f, strings, path)) return false;
  title = GetBase(path);
  if (!modify_time.load(f)) return false;
  if (!ReadDeclared(f, strings, decls, *this) || !ReadDeclared(f, strings, symbols, *this)) return false;

  UInt n;
  if (!GetCount(f, n)) return false;
  for (UInt i = 0; i < n; i++) {
    Line& l = lines.New();
    l.index = Int(i);
    l.source = this;
    Str text;
    if (!GetStrChecked(f, text) || !GetBytes(f, b, 2)) return false;
    static_cast<Str&>(l) = text;
    l.preprocessed = b[0];
    l.disabled = b[1];
    if (!readCachedMode(f, strings, l)) return false;
    if (l.preprocessed && !readCachedTokens(f, strings, l, l.preproc_tokens)) return false;
  }
  return true;
}

Bool Source::readCachedMode(File& f, const StrLibrary& strings, Line& line) {
  Byte flags;
  UInt n;
  if (!GetBytes(f, &flags, 1) || !GetCount(f, n)) return false;
  line.flagBits(flags);
  // One type per character, each a known type.
  if (n != UInt(line.length())) return false;
  line.types.setNum(Int(n));
  if (n && !f.get(line.types.data(), Int(n))) return false;
  for (UInt i = 0; i < n; i++)
    if (line.types[Int(i)] > TOKEN_PREPROC) return false;
  return readCachedTokens(f, strings, line, line.tokens);
}

Bool Source::readCachedTokens(File& f, const StrLibrary& strings, Line& line, Memc<Token>& list) {
  UInt n;
  if (!GetCount(f, n)) return false;
  for (UInt i = 0; i < n; i++) {
    Token& t = list.New();
    t.line = &line;
    UInt code;
    if (!GetUIntVChecked(f, code)) return false;
    switch (code) {
      case TEXT_TEMPLATE_OPEN: t.setTemplateOpen(); break;
      case TEXT_TEMPLATE_CLOSE: t.setTemplateClose(); break;
      case TEXT_EMPTY: break;
      case TEXT_OWNED: {
        Str owned;
        if (!GetStrChecked(f, owned)) return false;
        t.text.set(owned);
      } break;
      default: {
        UInt offset;
        if (!GetUIntVChecked(f, offset)) return false;
        I64 len = I64(code) - 3, size = line.length();
        // A view longer than the line stays empty; one that fits in length
        // but not at its offset is damage.
        if (len > size) break;
        if (I64(offset) + len > size) return false;
        t.text.setBorrowed(line() + offset, Int(len));
      } break;
    }
    Byte flags, type;
    UInt col;
    if (!GetBytes(f, &flags, 1) || !GetUIntVChecked(f, col) || !GetBytes(f, &type, 1)) return false;
    if (col > 0x7FFFFFFFu || type > TOKEN_PREPROC) return false;
    t.decl = flags & 1;
    t.mark = flags & 2;
    t.macro = flags & 4;
    t.col = Int(col);
    t.type = TOKEN_TYPE(type);
    Str symbol, parent;
    if (!GetStrChecked(f, strings, symbol) || !GetStrChecked(f, strings, parent)) return false;
    if (symbol.is()) t.symbol.require(symbol);
    // The parent is not counted by the token: the source holds it instead,
    // for as long as these tokens may name it.
    if (parent.is()) t.parent = _cached_parents.New().require(parent);
  }
  return true;
}

Bool Source::save(File& f, const StrLibrary& strings) const {
  Byte b[6] = {active, was_active, header, constant, cpp, read_only};
  f.put(b, 6);
  strings.putStr(f, path);
  modify_time.save(f);
  SourceParser* parser = GetSourceParser();
  if (!WriteDeclared(f, strings, decls, parser) || !WriteDeclared(f, strings, symbols, parser)) return false;
  f.cmpUIntV(UInt(lines.elms()));
  for (Int i = 0; i < lines.elms(); i++) {
    const Line& l = lines[i];
    f.putStr(l() ? l() : u"");
    f.putByte(l.preprocessed);
    f.putByte(l.disabled);
    f.putByte(l.flagBits());
    f.cmpUIntV(UInt(l.types.elms()));
    if (l.types.elms()) f.put(l.types.data(), l.types.elms());
    WriteTokens(f, strings, l.tokens, l);
    if (l.preprocessed) WriteTokens(f, strings, l.preproc_tokens, l);
  }
  return f.writeOK();
}
} // namespace MV::Edit
