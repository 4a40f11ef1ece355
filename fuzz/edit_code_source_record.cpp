// The cached form of a source in the code editor's data file. Input: the
// record's bytes, read against a string library of two names, with symbol
// records of one byte (the symbol's type). A damaged record gives false
// and an empty source; an accepted one has every token view inside its
// line, and writes back into a record that reads again to the same lines.
#include <cstdint>

#include "base/text_compare.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"
#include "edit_code_fuzz.h"

using namespace MV;

namespace {
struct ByteRecords : Edit::SourceParser {
  void preprocess(Edit::Source& src, Int, Int) override { src.listTokens(); }
  void parseDeclarations(Edit::Source&) override {}
  void parseFuncAtCursor(Edit::Source&) override {}
  Bool loadSymbol(Symbol& s, File& f, const StrLibrary&, Edit::Source& src) override {
    if (f.left() < 1) return false;
    s.type = f.getByte();
    s.source = &src;
    return true;
  }
  Bool saveSymbol(const Symbol& s, File& f, const StrLibrary&) override {
    f.putByte(s.type);
    return true;
  }
};

void CheckLoaded(const Edit::Source& src) {
  Int tokens = 0;
  for (Int y = 0; y < src.lines.elms(); y++) {
    const Edit::Line& l = src.lines[y];
    FUZZ_CHECK(l.types.elms() == l.length());
    const Memc<Token>& list = l.preprocessed ? l.preproc_tokens : l.tokens;
    for (const Memc<Token>* m : {&l.tokens, &l.preproc_tokens})
      for (Int i = 0; i < m->elms(); i++) {
        const Token& t = (*m)[i];
        FUZZ_CHECK(t.line == &l && t.col >= 0);
        if (!t.text.owned() && t.text.length() && !t.isTemplateOpen() && !t.isTemplateClose())
          FUZZ_CHECK(t.text.data() >= l() && t.text.data() + t.text.length() <= l() + l.length());
      }
    tokens += list.elms();
  }
  FUZZ_CHECK(tokens == src.tokens.elms());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ByteRecords records;
  static StrLibrary* library = [] {
    Edit::SetSourceParser(&records);
    return MVFuzz::NewNameLibrary({u"Seed", u"SeedParent"});
  }();
  File         f(data, UInt(size));
  Edit::Source src;
  if (!src.load(f, *library)) {
    FUZZ_CHECK(!src.lines.elms() && !src.tokens.elms() && !src.decls.elms() && !src.symbols.elms() && !src.path.is());
    return 0;
  }
  CheckLoaded(src);
  File again;
  again.writeMem();
  FUZZ_CHECK(src.save(again, *library));
  again.pos(0);
  Edit::Source back;
  FUZZ_CHECK(back.load(again, *library));
  FUZZ_CHECK(back.lines.elms() == src.lines.elms() && back.tokens.elms() == src.tokens.elms());
  for (Int y = 0; y < src.lines.elms(); y++) FUZZ_CHECK(Equal(back.lines[y](), src.lines[y](), true));
  return 0;
}
