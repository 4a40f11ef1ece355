// Words, values and numbers read in one piece from plain bytes at hand
// against character-by-character reading (a File with a cipher never hands
// out its bytes in runs), from memory, from small blocks and from disk.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/secure.h"
#include "base/text_scan.h"
#include "file/file_text.h"
#include "math/vec.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace file_text_runs_test {
std::string Text(const Str& s) {
  std::string o;
  for (Int i = 0; i < s.length(); i++) o += std::to_string(Int(s[i])) + ",";
  return o;
}

// Every read of a fixed mix of words, values and numbers, with the text
// each leaves and the position after it, through a File set up by `open`.
template <typename Open> std::string Reads(const std::vector<Byte>& doc, UInt seed, Open open) {
  FileText t;
  t.readMem(doc.empty() ? nullptr : doc.data(), UInt(doc.size())); // detects the encoding
  I64 start = t.file.pos();
  open(t.file);
  t.file.pos(start);
  std::mt19937 pick(seed);
  std::string  out;
  for (Int guard = 0; guard < 10000 && !t.end(); guard++) {
    switch (pick() % 5) {
      case 0: out += "w" + Text(t.getWord()); break;
      case 1: out += "v" + Text(t.getValue()); break;
      case 2: out += "r" + std::to_string(t.getReal()) + "|" + Text(t.text); break;
      case 3: out += "i" + std::to_string(t.getInt()) + "|" + Text(t.text); break;
      default: {
        Vec v = t.getVec();
        out += "x" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
      } break;
    }
    out += "@" + std::to_string(t.file.pos()) + " ";
  }
  return out;
}

// Numbers, words, separators of every kind (CR, other control characters,
// "=", quotes, 0) and bytes past ASCII, in the three encodings.
std::vector<Byte> RandomDoc(std::mt19937& rng, Int encoding) {
  static const char* const pieces[] = {"-12.3456", "0.5", "7", "1e3", "2.5e-2", "0x1F", " ", "  ", "\t", "\n", "\r\n",
                                       "\r", "\x01", "=", "\"", "\"q w\"", "word", "ü", "\xE2\x82\xAC", "\x80",
                                       "{", "}", ".", "-"};
  std::string text;
  Int         n = Int(rng() % 50);
  for (Int i = 0; i < n; i++) {
    if (rng() % 10 == 0) text += char(rng() % 256);
    else text += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
  }
  std::vector<Byte> doc;
  if (encoding == 1) doc = {0xEF, 0xBB, 0xBF};
  if (encoding == 2) {
    doc = {0xFF, 0xFE};
    for (char c : text) {
      doc.push_back(Byte(c));
      doc.push_back(0);
    }
    return doc;
  }
  doc.insert(doc.end(), text.begin(), text.end());
  return doc;
}

TEST(FileTextRuns, WordsValuesAndNumbersAsCharacterReading) {
  std::mt19937 rng(83);
  Secure       plain; // all key bytes 0: the bytes pass unchanged
  for (Int round = 0; round < 3000; round++) {
    std::vector<Byte> doc = RandomDoc(rng, round % 3);
    UInt              seed = rng();
    SCOPED_TRACE(round);
    std::string chars = Reads(doc, seed, [&](File& f) { f.readMem(doc.data(), UInt(doc.size()), &plain); });
    ASSERT_EQ(Reads(doc, seed, [](File&) {}), chars);
    for (UInt block : {1u, 3u, 16u}) {
      std::string blocks = Reads(doc, seed, [&](File& f) {
        f.writeMem(block);
        f.put(doc.data(), Int(doc.size()));
      });
      ASSERT_EQ(blocks, chars) << "blocks of " << block;
    }
  }
}

// From disk the bytes come through the read buffer: a long file of numbers
// crosses its refills, where a text may lie on both sides.
TEST(FileTextRuns, NumbersAcrossTheReadBufferOfADiskFile) {
  MVTest::TempDir dir;
  const std::string path = dir.file("numbers.txt");
  const Str         name(path.c_str());
  std::string       text;
  std::mt19937      rng(5);
  for (Int i = 0; i < 150000; i++) {
    text += std::to_string(Int(rng() % 200000) - 100000) + "." + std::to_string(rng() % 10000);
    text += i % 7 == 6 ? "\r\n" : " ";
  }
  ASSERT_TRUE(MVTest::WriteFile(path, text));
  FileText t;
  ASSERT_TRUE(t.read(name));
  const char* at = text.c_str();
  for (Int i = 0; i < 150000; i++) {
    const char* end = at;
    while (*end != ' ' && *end != '\r') end++;
    const std::string word(at, end);
    ASSERT_EQ(t.getReal(), TextDbl(Str(word.c_str())())) << i;
    ASSERT_EQ(Text(t.text), Text(Str(word.c_str()))) << i;
    at = end + (*end == '\r' ? 2 : 1);
  }
  EXPECT_TRUE(t.getValue().length() == 0 && t.end());
}
} // namespace file_text_runs_test
