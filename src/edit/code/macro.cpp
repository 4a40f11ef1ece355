/*
 * Keeps the code editor's macro tables and the stored form of one macro. Names are found by binary
 * search, so the order the sorts here produce must agree with the Compare of the searches. setBase
 * comes first; formWorking then copies base, adds the headers' macros, lets the built-in ones
 * replace them, and sorts the result into active.
 */
#include "edit/code/macro.h"

#include "base/char.h"
#include "base/str_library.h"
#include "base/text_compare.h"
#include "edit/code/checked_read.h"
#include "edit/code/source.h"
#include "file/file.h"

namespace MV::Edit {
// An empty name passes, and so do digits and underscores: "_WIN32" gives true, "__cplusplus"
// false.
Bool UpperCaseName(const Str& name) {
  for (Int i = 0; i < name.length(); i++)
    if (name[i] != CaseUp(name[i])) return false;
  return true;
}

Macro& Macro::set(const Str& n) {
  name = n;
  upper = UpperCaseName(n);
  line = -1;
  source = null;
  return *this;
}

Bool Macro::load(File& f, const StrLibrary& lib, Source* (*findSource)(const Str& path)) {
  // A short record keeps what was read.
  if (f.left() < 1) return true;
  upper = f.getByte();
  if (f.left() < 1) return true;
  suggest = f.getByte();
  if (f.left() < 4) return true;
  params = f.getInt();
  if (f.left() < 4) return true;
  line = f.getInt();
  if (!GetStrChecked(f, name) || !GetStrChecked(f, definition)) return true;
  if (f.left() < 4) return true;
  Int n = f.getInt();
  body.clear();
  for (Int i = 0; i < n; i++) {
    // Each element takes at least 9 bytes: a count past the data is damage.
    if (f.left() < 9) return true;
    // Appended before its text is read: when the text is cut off, the element stays, with its kind
    // and param but no text.
    Elm& e = body.New();
    e.kind = f.getByte();
    e.param = f.getInt();
    Str text;
    if (!GetStrChecked(f, text)) return true;
    if (text.is()) e.text.set(text);
  }
  Str path;
  if (!GetStrChecked(f, lib, path)) return true;
  source = findSource && path.is() ? findSource(path) : null;
  return true;
}

// load reads by position, without tags, so a field added or moved here must change there in step.
void Macro::save(File& f, const StrLibrary& lib) const {
  f.putByte(upper);
  f.putByte(suggest);
  f.putInt(params);
  f.putInt(line);
  f.putStr(name);
  f.putStr(definition);
  f.putInt(body.elms());
  for (Int i = 0; i < body.elms(); i++) {
    const Elm& e = body[i];
    f.putByte(e.kind);
    f.putInt(e.param);
    f.putStr(e.text.asStr());
  }
  lib.putStr(f, source ? source->path : Str());
}

Int FindMacro(const Memc<Macro>& table, const BStr& name) {
  Int lo = 0, hi = table.elms();
  while (lo < hi) {
    Int mid = (lo + hi) / 2, c = Compare(table[mid].name, name);
    if (!c) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

Int FindMacro(const Memc<Macro>& table, const Str& name) {
  BStr b;
  b.setBorrowed(name(), name.length());
  return FindMacro(table, b);
}

// Narrows to the first entry not less than name: a name already present gives its own index, one
// past all others the element count. Inserting there keeps the table sorted.
Int MacroInsertIndex(const Memc<Macro>& table, const Str& name) {
  BStr b;
  b.setBorrowed(name(), name.length());
  Int lo = 0, hi = table.elms();
  while (lo < hi) {
    Int mid = (lo + hi) / 2;
    if (Compare(table[mid].name, b) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

MacroTables& MacroTables::setBase() {
  base.clear();
  base.New().set(u"__cplusplus");
  base.New().set(u"_WIN32");
  base.sort([](const Macro& a, const Macro& b) { return Compare(a.name(), b.name(), true); });
  return *this;
}

MacroTables& MacroTables::formWorking(const Memc<Macro>& fromHeaders) {
  working = base;
  for (Int i = 0; i < fromHeaders.elms(); i++) {
    const Macro& m = fromHeaders[i];
    if (m.name == "min" || m.name == "max" || FindMacro(working, m.name) >= 0) continue;
    working.New() = m;
  }
  for (Int i = 0; i < builtin.elms(); i++) {
    // Runs from the end down, so that a removal does not shift entries still to be tested; every
    // entry of that name goes.
    for (Int k = working.elms() - 1; k >= 0; k--)
      if (working[k].name == builtin[i].name) working.remove(k, true);
    working.New() = builtin[i];
  }
  active = working;
  active.sort([](const Macro& a, const Macro& b) { return Compare(a.name(), b.name(), true); });
  return *this;
}

MacroTables& CodeMacros() {
  static MacroTables tables;
  return tables;
}
} // namespace MV::Edit
