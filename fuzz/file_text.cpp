// Text files in every encoding: the input (as it is, or after a UTF-8 or
// UTF-16 mark, by its first byte) read character by character, then again
// through every word, value, line, number and block reader in turn; the
// characters written back in UTF-16 (and, when they are whole pairs, in
// UTF-8) read back the same.
#include <vector>

#include "file/file_text.h"
#include "fuzz_util.h"
#include "math/box.h"
#include "math/color.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/vec_int.h"

using namespace MV;

namespace {
std::vector<Char> Chars(FileText& t, size_t bound) {
  std::vector<Char> out;
  while (!t.end()) {
    out.push_back(t.getChar());
    FUZZ_CHECK(out.size() <= bound); // every character takes at least one byte
  }
  return out;
}

// Every reader in turn, from the program's first byte on, until the end.
void Readers(FileText& t, uint8_t program, size_t bound) {
  Vec2  v2;
  Vec   v;
  Vec4  v4;
  Rect  r;
  Edge2 e2;
  Edge  e;
  Box   b;
  VecI2 i2;
  VecI  i3;
  VecI4 i4;
  VecB4 b4;
  Color c;
  Bool  bo;
  Byte  by;
  Int   in;
  UInt  u;
  Flt   fl;
  Dbl   d;
  for (size_t step = 0; !t.end() && step < bound; step++) {
    switch ((program + step) % 24) {
      case 0: t.getChar(); break;
      case 1: t.skipLine(); break;
      case 2: t.fullLine(); break;
      case 3: t.getLine(); break;
      case 4: t.getWord(); break;
      case 5: t.getValue(); break;
      case 6: t.getName(); break;
      case 7: t.getBool(), t.getInt(), t.getUInt(), t.getReal(); break;
      case 8: t.getVec2(), t.getVec(), t.getVec4(); break;
      case 9: t.get(bo).get(by).get(in).get(u).get(fl).get(d); break;
      case 10: t.get(v2).get(v).get(v4); break;
      case 11: t.get(r).get(e2).get(e); break;
      case 12: t.get(b).get(c); break;
      case 13: t.get(i2).get(i3).get(i4).get(b4); break;
      case 14: t.getIn(); break;
      case 15: t.getOut(); break;
      case 16: t.level(); break;
      case 17: t.cur(u"name"); break;
      default: t.level() && t.getIn() && t.level(); break;
    }
  }
}

Bool WholePairs(const std::vector<Char>& s) {
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] >= 0xD800 && s[i] < 0xDC00) {
      if (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return false;
      i++;
    } else if (s[i] >= 0xDC00 && s[i] < 0xE000) {
      return false;
    }
  }
  return true;
}

void WrittenBack(const std::vector<Char>& chars, ENCODING e) {
  FileText w;
  w.writeMem(e);
  for (Char ch : chars) w.putChar(ch);
  w.rewind();
  FUZZ_CHECK(w.encoding == e);
  FUZZ_CHECK(Chars(w, chars.size() * 2 + 8) == chars);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  if (!size) return 0;
  static const Byte marks[3][3] = {{}, {0xEF, 0xBB, 0xBF}, {0xFF, 0xFE}};
  Int               mark = data[0] % 3, mark_size = mark == 1 ? 3 : mark == 2 ? 2 : 0;
  std::vector<Byte> bytes(marks[mark], marks[mark] + mark_size);
  bytes.insert(bytes.end(), data + 1, data + size);

  FileText t;
  t.readMem(bytes.data(), UInt(bytes.size()));
  std::vector<Char> chars = Chars(t, bytes.size() + 2);
  t.rewind();
  Readers(t, size > 1 ? data[1] : 0, 4 * bytes.size() + 16);

  WrittenBack(chars, UTF_16);
  if (WholePairs(chars)) WrittenBack(chars, UTF_8);
  return 0;
}
