/*
 * Saves and loads sources, symbols, items and macros as one tagged, versioned binary stream whose
 * records take their strings from a string library stored ahead of them. Writing therefore runs in
 * two passes: it gathers the names the records will need, builds and saves the library, then
 * writes the four groups in the order the reader expects. Reading appends to the caller's
 * containers and checks counts against the bytes left; if anything fails, the containers are cut
 * back to their earlier sizes. Macro loading finds its sources through file-level variables, so
 * only one read may be in progress at a time.
 */
#include "edit/code/editor/code_data.h"

#include "base/str_library.h"
#include "edit/code/checked_read.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "file/file.h"

namespace MV::Edit {
namespace {
const Byte Tag[4] = {'C', 'D', 'M', 'V'};

// The sources of the file being read, for the macros' defining sources.
Memx<Source>* ReadingSources = null;
// Index of the first source this read appended; sources the caller already held lie below it and
// are not matched.
Int           ReadingFirst = 0;

// Passed to Macro::load as a plain function, hence the file-level state. It searches backwards, so
// of two sources with equal paths the later one is found.
Source* FindReadSource(const Str& path) {
  for (Int i = ReadingSources->elms() - 1; i >= ReadingFirst; i--)
    if (EqualPath((*ReadingSources)[i].path, path)) return &(*ReadingSources)[i];
  return null;
}

// A count that cannot exceed the bytes left (each record takes at least one).
Bool GetCount(File& f, Int& n) {
  if (f.left() < 4) return false;
  n = f.getInt();
  return n >= 0 && n <= f.left();
}

// Top-level items come in at depth 1 and each nesting level adds one, which bounds the recursion
// on a malformed file. A failure leaves the item half filled; the caller's undo drops it.
Bool ReadItem(File& f, const StrLibrary& lib, Item& item, Int depth) {
  if (depth > CODE_DATA_ITEM_DEPTH) return false;
  Byte b[3];
  if (f.left() < 3 || !f.get(b, 3)) return false;
  if (b[2] > ITEM_FILE) return false;
  item.constant = b[0] != 0;
  item.opened = b[1] != 0;
  item.type = b[2];
  if (!GetStrChecked(f, lib, item.full_name) || !GetStrChecked(f, lib, item.base_name) ||
      !GetStrChecked(f, lib, item.icon))
    return false;
  UInt n;
  // A child takes at least its three leading bytes, so a count above the bytes left cannot be real
  // and is refused before any child is added.
  if (!GetUIntVChecked(f, n) || n > UInt(f.left())) return false;
  for (UInt i = 0; i < n; i++)
    if (!ReadItem(f, lib, item.children.New(), depth + 1)) return false;
  return true;
}

// The field order must match ReadItem. The icon goes out through iconName(), the same call
// ItemNames gathers from, so the library holds that string.
void WriteItem(File& f, const StrLibrary& lib, const Item& item) {
  f.putByte(item.constant);
  f.putByte(item.opened);
  f.putByte(item.type);
  lib.putStr(f, item.full_name);
  lib.putStr(f, item.base_name);
  lib.putStr(f, Str(item.iconName()));
  f.cmpUIntV(UInt(item.children.elms()));
  for (Int i = 0; i < item.children.elms(); i++) WriteItem(f, lib, item.children[i]);
}

// Every name a symbol record refers to: records hold only library strings.
void SymbolNames(const Symbol& s, Memc<Str>& names);
void TypeNames(const QualifiedType& t, Memc<Str>& names) {
  if (t.base) names.New() = t.base->key;
  if (t.boundParam) names.New() = t.boundParam->key;
  for (Int i = 0; i < t.templateArgs.elms(); i++) TypeNames(t.templateArgs[i], names);
}
// Linked symbols give only their keys and are not descended into, so parent and member links that
// form a cycle cannot recurse forever.
void SymbolNames(const Symbol& s, Memc<Str>& names) {
  names.New() = s.key;
  TypeNames(s.value, names);
  for (const Memc<SymbolPtr>* l : {&s.funcs, &s.templateParams, &s.params, &s.initMembers})
    for (Int i = 0; i < l->elms(); i++)
      if ((*l)[i]) names.New() = (*l)[i]->key;
  for (Int i = 0; i < s.bases.elms(); i++) TypeNames(s.bases[i], names);
  if (s.parent) names.New() = s.parent->key;
}

void SourceNames(const Source& src, Memc<Str>& names) {
  names.New() = src.path;
  for (Int k = 0; k < src.decls.elms(); k++)
    if (src.decls[k]) SymbolNames(*src.decls[k], names);
  for (Int k = 0; k < src.symbols.elms(); k++)
    if (src.symbols[k]) SymbolNames(*src.symbols[k], names);
  for (Int k = 0; k < src.tokens.elms(); k++) {
    const Token& t = *src.tokens[k];
    if (t.symbol) names.New() = t.symbol->key;
    if (t.parent) names.New() = t.parent->key;
  }
}

void ItemNames(const Item& item, Memc<Str>& names) {
  names.New() = item.full_name;
  names.New() = item.base_name;
  names.New() = item.iconName();
  for (Int i = 0; i < item.children.elms(); i++) ItemNames(item.children[i], names);
}

// Removes what a failed read appended.
struct Appended {
  CodeData& to;
  Int       sources, symbols, items, macros;
  explicit Appended(CodeData& t)
      : to(t), sources(t.sources.elms()), symbols(t.symbols.elms()), items(t.items.elms()), macros(t.macros.elms()) {}
  // Trims from the end back to the sizes taken at construction: with 5 sources before and 8 now,
  // the last 3 go. Macros go first because they can refer to sources. The constant false lets the
  // caller return it directly.
  Bool undo() {
    while (to.macros.elms() > macros) to.macros.removeLast();
    while (to.items.elms() > items) to.items.removeLast();
    while (to.symbols.elms() > symbols) to.symbols.removeLast();
    while (to.sources.elms() > sources) to.sources.removeLast();
    return false;
  }
};

Bool ReadBody(File& f, CodeData& to, Appended& was) {
  Byte tag[4];
  if (f.left() < 4 || !f.get(tag, 4) || tag[0] != Tag[0] || tag[1] != Tag[1] || tag[2] != Tag[2] || tag[3] != Tag[3])
    return false;
  UInt version;
  if (!GetUIntVChecked(f, version) || version != CODE_DATA_VERSION) return false;
  StrLibrary lib;
  if (!lib.load(f)) return false;
  Int n;
  if (!GetCount(f, n)) return false;
  for (Int i = 0; i < n; i++)
    if (!to.sources.New().load(f, lib)) return false;
  if (!GetCount(f, n)) return false;
  for (Int i = 0; i < n; i++) {
    Str name;
    if (!GetStrChecked(f, lib, name) || !name.is()) return false;
    to.symbols.New().require(name);
  }
  if (!GetCount(f, n)) return false;
  for (Int i = 0; i < n; i++)
    if (!ReadItem(f, lib, to.items.New(), 1)) return false;
  if (!GetCount(f, n)) return false;
  ReadingSources = &to.sources;
  ReadingFirst = was.sources;
  for (Int i = 0; i < n; i++) {
    // The record reader keeps what a short record held: its length is
    // checked against the same record written again.
    const I64 start = f.pos();
    Macro&    m = to.macros.New();
    m.load(f, lib, FindReadSource);
    File again;
    again.writeMem();
    m.save(again, lib);
    // If the record began at 100 and the reader stopped at 130, writing it again must give exactly
    // 30 bytes.
    if (again.size() != f.pos() - start) return false;
  }
  ReadingSources = null;
  // Bytes left over after the last macro also fail the read.
  return f.end();
}
} // namespace

Bool ReadCodeData(File& f, CodeData to) {
  Appended was(to);
  Bool     ok = ReadBody(f, to, was);
  // A macro that fails returns from inside the loop, past the reset there, so the pointer is
  // cleared here too.
  ReadingSources = null;
  return ok || was.undo();
}

Bool WriteCodeData(File& f, const Memx<Source>& sources, const Memc<Symbol*>& symbols, const Memx<Item>& items,
                   const Memc<Macro>& macros, const Memc<Str>& extra) {
  // Any string put through the library below has to be gathered here first; extra lets the caller
  // add names of its own.
  Memc<Str> names = extra;
  for (Int i = 0; i < sources.elms(); i++) SourceNames(sources[i], names);
  for (Int i = 0; i < symbols.elms(); i++) names.New() = symbols[i]->key;
  for (Int i = 0; i < items.elms(); i++) ItemNames(items[i], names);
  for (Int i = 0; i < macros.elms(); i++)
    if (macros[i].source) names.New() = macros[i].source->path;
  StrLibrary lib(names, true);
  f.put(Tag, 4);
  f.cmpUIntV(CODE_DATA_VERSION);
  if (!lib.save(f)) return false;
  f.putInt(sources.elms());
  for (Int i = 0; i < sources.elms(); i++)
    if (!sources[i].save(f, lib)) return false;
  f.putInt(symbols.elms());
  for (Int i = 0; i < symbols.elms(); i++) lib.putStr(f, symbols[i]->key);
  f.putInt(items.elms());
  for (Int i = 0; i < items.elms(); i++) WriteItem(f, lib, items[i]);
  f.putInt(macros.elms());
  for (Int i = 0; i < macros.elms(); i++) macros[i].save(f, lib);
  return f.writeOK();
}
} // namespace MV::Edit
