// The C header form of enumerations.
#include "base/exit.h"
#include "base/enum.h"
#include "base/memc.h"
#include "base/sort.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/file_text.h"

namespace MV {
const char ENUM_SEPARATOR_LINE[] =
    "/******************************************************************************/"; // a slash, 78 asterisks, a slash

namespace {

struct NameIndex {
  CChar8* name;
  Int     index;
};
// The duplicate check in loadH passes the same last argument to Compare, so names it holds equal
// end up side by side after the sort.
Int CompareNameIndex(const NameIndex& a, const NameIndex& b) { return Compare(a.name, b.name, false); }

// The text before the first `c`.
Str CutAt(const Str& s, Char c) {
  Int i = TextPosI(s(), c);
  return i < 0 ? s : Str(s).clip(i);
}
} // namespace

Bool Enum::saveH(const Str& name) const {
  FileText f;
  if (!f.write(name, UTF_8)) return false;
  f.putLine(ENUM_SEPARATOR_LINE);
  f.putLine(S + "enum " + this->name);
  f++;
  for (Int i = 0; i < elms(); i++) f.putLine(S + _elms[i].name + ",");
  f.depth--;
  f.putLine("};");
  f.putLine(ENUM_SEPARATOR_LINE);
  return f.close();
}

Bool Enum::loadH(const Str& name, Str* error) {
  // Emptied before the file is read, so a failed load never leaves the previous elements behind.
  del();
  FileText f;
  if (!f.read(name)) return false;
  Bool found = false;
  while (f.level())
    if (f.cur("enum")) {
      found = true;
      break;
    }
  if (!found) return false;
  Set(this->name, Str8(f.getWord())(), Elms(this->name));
  if (!f.getIn()) return del(), false;

  Memc<Str> names;
  while (!f.end()) {
    Str line = f.getLine();
    if (line.first() == u'}') break;
    // Comments go before the test for '=', so one inside a comment is not taken for a value: "A,
    // // x = 1" is cut to "A".
    line = CutAt(CutAt(line, u','), u'/'); // the comma, then comments
    if (Contains(line(), u'=')) {
      Str message = S + "Enum \"" + name + "\" has a manually assigned value:\n\"" + line +
                    "\"\nWhich is not supported by 'Enum' class.";
      if (!error) Exit(message);
      *error = message;
      return del(), false;
    }
    // Blank and comment-only lines are empty by now and add no element.
    line = CutAt(CutAt(line, u'\t'), u' ');
    if (line.is()) names.New() = line;
  }

  _elms.setNum(names.elms());
  for (Int i = 0; i < names.elms(); i++) Set(_elms[i].name, Str8(names[i])(), Elms(_elms[i].name));
  Memc<NameIndex> sorted;
  sorted.setNum(elms());
  // The entries point into _elms, which must not be resized while sorted is in use.
  for (Int i = 0; i < elms(); i++) sorted[i] = {_elms[i].name, i};
  sorted.sort(CompareNameIndex);
  Alloc(_order, elms());
  // _order lists element indices by name and leaves _elms in file order: for B, C, A it holds 2,
  // 0, 1.
  for (Int i = 0; i < elms(); i++) _order[i] = sorted[i].index;
  // Comparing neighbours is enough once sorted; with fewer than two elements the loop does not
  // run.
  for (Int k = elms() - 1; k >= 1; k--)
    if (!Compare(_elms[_order[k]].name, _elms[_order[k - 1]].name, false)) {
      Str message = S + "Enum \"" + name + "\" has multiple elements of same name: \"" + _elms[_order[k]].name + "\".";
      if (!error) Exit(message);
      *error = message;
      return del(), false;
    }
  return true;
}

} // namespace MV
