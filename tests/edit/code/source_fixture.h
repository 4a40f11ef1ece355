// Documents for the tests of the tokenizer and the source records: a host
// that records what a source asked of the code editor, sources made from
// lines of text, and the types and tokens of a line written as text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "testing/engine_text.h"

namespace MVTest {
// One letter per TOKEN_TYPE: ' ' none, 'r' reserved, 'o' operator,
// 'k' keyword, 'n' name, 'c' comment, 's' 8-bit string, 'S' wide string,
// 'h' 8-bit character, 'H' wide character, '9' number, 'p' directive; of a
// line's types or any byte array of them.
template <typename Types> std::string TokenTypeLetters(const Types& types) {
  static const char letters[] = " rokncsShH9p";
  std::string       s;
  for (MV::Int i = 0; i < types.elms(); i++) s += types[i] < 12 ? letters[types[i]] : '?';
  return s;
}

// A line's tokens as "text@col:letter" separated by spaces.
inline std::string TokenList(const MV::Memc<MV::Token>& tokens) {
  static const char letters[] = " rokncsShH9p";
  std::string       s;
  for (MV::Int i = 0; i < tokens.elms(); i++) {
    const MV::Token& t = tokens[i];
    if (i) s += ' ';
    s += Txt(t.text.asStr()) + '@' + std::to_string(t.col) + ':' + (t.type < 12 ? letters[t.type] : '?');
  }
  return s;
}

// What a source asked of the code editor, in order.
struct RecordingSourceHost : MV::Edit::SourceHost {
  std::vector<std::string> calls; // "msgBox Title|text", "setTitle", "reparse 1", ...

  void msgBox(const MV::Str& title, const MV::Str& text) override { calls.push_back("msgBox " + Txt(title) + '|' + Txt(text)); }
  void setTitle() override { calls.push_back("setTitle"); }
  void reparse(MV::Bool headers) override { calls.push_back(headers ? "reparse 1" : "reparse 0"); }
  void layoutLines(MV::Edit::Source&) override { calls.push_back("layoutLines"); }
  void viewLines(MV::Edit::Source&) override { calls.push_back("viewLines"); }
  void openSaveDialog(MV::Edit::Source&) override { calls.push_back("openSaveDialog"); }
  void detach(MV::Edit::Source&) override { calls.push_back("detach"); }

  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> m;
    for (const std::string& c : calls)
      if (c.rfind("msgBox ", 0) == 0) m.push_back(c.substr(7));
    return m;
  }
};

// A source of the given lines, parsed.
inline void FillSource(MV::Edit::Source& src, const std::vector<std::string>& lines, bool cpp = false) {
  src.cpp = cpp;
  for (const std::string& l : lines) src.lines.New().setText(P(l));
  src.parse(0, -1);
}

inline std::vector<std::string> SourceLines(const MV::Edit::Source& src) {
  std::vector<std::string> v;
  for (MV::Int i = 0; i < src.lines.elms(); i++) v.push_back(Txt(src.lines[i]));
  return v;
}

// Keywords set up, the recording host installed for the test and the
// previous host back afterwards.
class SourceTest : public testing::Test {
 protected:
  void SetUp() override {
    MV::SetUpKeywords();
    previous = MV::Edit::SetSourceHost(&host);
  }
  void TearDown() override { MV::Edit::SetSourceHost(previous); }

  RecordingSourceHost       host;
  MV::Edit::SourceHost*     previous = nullptr;
};
} // namespace MVTest
