// A source file's bytes read into lines and tokenized: the encoding from
// its mark, else UTF-8 when valid, else the ANSI code page; a character 0
// ends the text. Input: the file's bytes; C++ rules when the size is odd.
// Every line is typed character by character, and the token list holds
// every line's tokens in order.
#include <cstdint>

#include "edit/code/source.h"
#include "edit_code_fuzz.h"
#include "file/file_text.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCode();
  if (size > (4 << 20)) return 0;
  FileText text;
  text.readMem(data, UInt(size));
  Edit::Source src;
  src.cpp = size & 1;
  ReadSourceLines(text, src);
  src.parse(0, -1);
  Int  tokens = 0;
  Long chars = 0;
  for (Int y = 0; y < src.lines.elms(); y++) {
    const Edit::Line& l = src.lines[y];
    FUZZ_CHECK(l.types.elms() == l.length() && l.alt_mode.types.elms() == l.length() && l.index == y);
    for (Int x = 0; x < l.length(); x++) FUZZ_CHECK(l[x] >= 32);
    tokens += l.tokens.elms();
    chars += l.length();
  }
  FUZZ_CHECK(tokens == src.tokens.elms());
  // A tab becomes 3 spaces; nothing else grows.
  FUZZ_CHECK(chars <= Long(size) * 3);
  return 0;
}
