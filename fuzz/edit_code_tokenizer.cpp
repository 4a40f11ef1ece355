// The tokenizer over one line. Input: a flags byte (1 C++ source, 2 the line
// starts inside a block comment, 4 it continues a directive line), then the
// line's UTF-16 units. Each character gets exactly one type; the tokens are
// ordered views into the line that cover exactly its characters that are
// neither space nor comment; both comment start states agree with the
// source's own tokenizing.
#include <cstdint>

#include "edit/code/source.h"
#include "edit_code_fuzz.h"

using namespace MV;

namespace {
void CheckMode(const Edit::LineMode& m, const Edit::Line& l) {
  FUZZ_CHECK(m.types.elms() == l.length());
  Int end = 0;
  for (Int i = 0; i < m.tokens.elms(); i++) {
    const Token& t = m.tokens[i];
    FUZZ_CHECK(t.col >= end && t.text.length() > 0 && t.col + t.text.length() <= l.length() && t.text.data() == l() + t.col);
    FUZZ_CHECK(t.line == &l && t.type != TOKEN_NONE && t.type != TOKEN_COMMENT && t.type <= TOKEN_PREPROC);
    for (Int k = end; k < t.col; k++)
      FUZZ_CHECK(m.types[k] == TOKEN_NONE || m.types[k] == TOKEN_COMMENT);
    for (Int k = t.col; k < t.col + t.text.length(); k++) FUZZ_CHECK(m.types[k] == t.type);
    end = t.col + t.text.length();
  }
  for (Int k = end; k < l.length(); k++) FUZZ_CHECK(m.types[k] == TOKEN_NONE || m.types[k] == TOKEN_COMMENT);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCode();
  if (!size || size > (1 << 20)) return 0;
  Byte flags = data[0];
  Str  text;
  for (size_t i = 1; i + 1 < size; i += 2) {
    Char c = Char(data[i] | data[i + 1] << 8);
    if (c) text += c; // a text never holds the character 0
  }
  Edit::Source src;
  src.cpp = flags & 1;
  Edit::Line& l = src.lines.New();
  l.source = &src;
  l.setText(text);
  l.parse(flags & 2, flags & 4);
  CheckMode(l, l);
  CheckMode(l.alt_mode, l);
  FUZZ_CHECK(l.starts_in_comment == bool(flags & 2) && l.alt_mode.starts_in_comment != bool(flags & 2));
  FUZZ_CHECK(!l.preproc_continues || (l.preproc && l.last() == u'\\'));
  // A second parse from the other state only swaps the modes.
  Memc<Token>& own = l.tokens;
  Int          count = own.elms();
  l.parse(!(flags & 2), flags & 4);
  FUZZ_CHECK(l.alt_mode.tokens.elms() == count);
  return 0;
}
