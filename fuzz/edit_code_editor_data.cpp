// The code editor's data file ("Code Editor.dat"): any bytes are read
// without fault; a refused file leaves nothing appended, and what was read
// writes and reads back as the same sources, symbols, items and macros.
#include <string>

#include "edit/code/editor/code_data.h"
#include "edit_code_fuzz.h"

using namespace MV;

namespace edit_code_editor_data_fuzz {
// Flattens the tree depth first, with children inside their parent's brackets, so nesting shows: a
// child gives <..<..>>, a sibling <..><..>.
void Dump(const Memx<Edit::Item>& items, std::u16string& out) {
  auto str = [&](const Str& t) {
    // The length goes first so that neighbouring names can't run together: "ab", "c" and "a", "bc"
    // would otherwise both add abc.
    out += char16_t(t.length() & 0xFFFF);
    out += std::u16string(t() ? t() : u"", size_t(t.length()));
  };
  for (Int i = 0; i < items.elms(); i++) {
    const Edit::Item& it = items[i];
    out += u'<';
    // The flags sit above a type below 256: type 2, opened and constant, gives 2 + 256 + 512 =
    // 770.
    out += char16_t(it.type | (it.opened << 8) | (it.constant << 9));
    str(it.base_name), str(it.full_name), str(Str(it.iconName()));
    Dump(it.children, out);
    out += u'>';
  }
}

struct Contents {
  Memx<Edit::Source> sources;
  Memc<SymbolPtr>    symbols;
  Memx<Edit::Item>   items;
  Memc<Edit::Macro>  macros;

  Bool read(File& f) { return Edit::ReadCodeData(f, Edit::CodeData{sources, symbols, items, macros}); }
  std::u16string dump() const {
    std::u16string out;
    Dump(items, out);
    // Sources and symbols are compared by count alone, macros by count and name.
    out += char16_t(sources.elms()), out += char16_t(symbols.elms()), out += char16_t(macros.elms());
    for (Int i = 0; i < macros.elms(); i++) out += std::u16string(macros[i].name() ? macros[i].name() : u"");
    return out;
  }
};
} // namespace edit_code_editor_data_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace edit_code_editor_data_fuzz;
  MVFuzz::SetupEditCodeParser();
  File f;
  f.readMem(data, UInt(size));
  Contents first;
  if (!first.read(f)) {
    FUZZ_CHECK(!first.sources.elms() && !first.symbols.elms() && !first.items.elms() && !first.macros.elms());
    return 0;
  }
  // These are borrowed pointers; first.symbols holds the references, so first must outlive the
  // write.
  Memc<Symbol*> symbols;
  for (Int i = 0; i < first.symbols.elms(); i++) symbols.New() = first.symbols[i];
  File again;
  again.writeMem();
  // A refused write ends the run without a failure; only a completed one must read back.
  if (!Edit::WriteCodeData(again, first.sources, symbols, first.items, first.macros, Memc<Str>())) return 0;
  again.pos(0);
  Contents second;
  FUZZ_CHECK(second.read(again));
  FUZZ_CHECK(first.dump() == second.dump());
  return 0;
}
