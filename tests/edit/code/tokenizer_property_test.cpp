// Properties of the tokenizer over real code: the system's C++ headers and
// this project's sources, plus mutated lines. Each character gets one type;
// the tokens are ordered, do not overlap and cover exactly the characters
// that are neither space nor comment; and the modes a source keeps (each
// line tokenized for both start states, swapped as comments open and close)
// equal tokenizing the lines one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "edit/code/code_chars.h"
#include "source_fixture.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace MVTest;

namespace {
using TokenizerPropertyTest = SourceTest;

// Every n-th file (by sorted path) under a folder with one of the
// extensions; no extension listed: every file.
std::vector<std::string> SampledFiles(const std::string& root, size_t every, const std::vector<std::string>& exts) {
  std::vector<std::string> all;
  std::error_code          ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    if (exts.empty() || std::find(exts.begin(), exts.end(), ext) != exts.end()) all.push_back(it->path().string());
  }
  std::sort(all.begin(), all.end());
  std::vector<std::string> picked;
  for (size_t i = 0; i < all.size(); i += every) picked.push_back(all[i]);
  return picked;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream       in(ReadFile(path));
  std::string              l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::replace(l.begin(), l.end(), '\t', ' ');
    lines.push_back(l);
  }
  return lines;
}

// The per-line properties; false (with a failure) at the first broken one.
bool CheckLineMode(const Edit::LineMode& m, const Str& text, const std::string& where) {
  if (m.types.elms() != text.length()) {
    ADD_FAILURE() << where << ": " << m.types.elms() << " types for " << text.length() << " characters";
    return false;
  }
  std::vector<bool> covered(size_t(text.length()), false);
  Int               end = 0;
  for (Int i = 0; i < m.tokens.elms(); i++) {
    const Token& t = m.tokens[i];
    if (t.col < end || t.text.length() < 1 || t.col + t.text.length() > text.length() || t.text.data() != text() + t.col) {
      ADD_FAILURE() << where << ": token " << i << " at " << t.col << " overlaps, is empty or is not a view";
      return false;
    }
    for (Int k = t.col; k < t.col + t.text.length(); k++) {
      covered[size_t(k)] = true;
      if (m.types[k] != t.type) {
        ADD_FAILURE() << where << ": character " << k << " of type " << int(m.types[k]) << " in a token of type "
                      << int(t.type);
        return false;
      }
    }
    end = t.col + t.text.length();
  }
  for (Int k = 0; k < text.length(); k++) {
    Byte ty = m.types[k];
    bool should = ty != TOKEN_NONE && ty != TOKEN_RESERVED && ty != TOKEN_COMMENT;
    if (ty > TOKEN_PREPROC || ty == TOKEN_RESERVED || covered[size_t(k)] != should) {
      ADD_FAILURE() << where << ": character " << k << " of type " << int(ty) << (covered[size_t(k)] ? " in" : " not in")
                    << " a token";
      return false;
    }
  }
  return true;
}

// The two stages written the plain way, one character and one rule at a
// time: the tokenizer's runs and shortcuts must give exactly these types,
// tokens and flags.
struct PlainToken {
  Int  col, length;
  Byte type, keyword;
};
struct PlainMode {
  std::vector<Byte>       types;
  std::vector<PlainToken> tokens;
  bool                    ends_in_comment = false, preproc = false, preproc_continues = false;
};

PlainMode PlainTokenize(const Str& text, bool cpp, bool starts, bool pre_in) {
  PlainMode m;
  const Int n = text.length();
  auto at = [&](Int i) { return i >= 0 && i < n ? text[i] : Char(0); };
  auto digit = [](Char c) { return c >= u'0' && c <= u'9'; };
  auto literal = [](Byte t) { return t >= TOKEN_TEXT8 && t <= TOKEN_CHAR16; };
  Byte s = starts ? TOKEN_COMMENT : TOKEN_NONE;
  m.preproc = pre_in;
  bool line_comment = false, escape = false;
  std::vector<Byte>& ty = m.types;
  for (Int i = 0; i < n; i++) {
    const Char c = at(i), next = at(i + 1), prev = at(i - 1);
    const Byte before = s;
    if (escape) {
      ty.push_back(s);
      escape = false;
      continue;
    }
    if (line_comment) {
      ty.push_back(s);
      continue;
    }
    if (literal(s) && c == u'\\') escape = true;
    else if (s == TOKEN_COMMENT || literal(s)) {
    } else if (s == TOKEN_NUMBER && c == u'.') {
    } else if (c == u'/' && next == u'*') {
      ty.push_back(TOKEN_COMMENT);
      s = TOKEN_COMMENT;
      i++; // the '*' is appended below; c stays the '/'
    } else if (c == u'/' && next == u'/') {
      s = TOKEN_COMMENT;
      line_comment = true;
    } else if (c == u' ') {
      s = TOKEN_NONE;
    } else if (c == u'"' || c == u'\'') {
      Byte wide = c == u'"' ? TOKEN_TEXT16 : TOKEN_CHAR16, narrow = c == u'"' ? TOKEN_TEXT8 : TOKEN_CHAR8;
      if (prev == u'L') s = ty.back() = wide;
      else if (cpp) s = narrow;
      else if (prev == u'8') s = ty.back() = narrow;
      else s = wide;
    } else if (CodeCharType(c) == CHART_SIGN) {
      if (c == u'.') s = digit(next) ? TOKEN_NUMBER : TOKEN_OPERATOR;
      else if (c == u'#') s = next == u'#' || prev == u'#' ? TOKEN_OPERATOR : TOKEN_PREPROC;
      else s = TOKEN_OPERATOR;
    } else if (s != TOKEN_NAME && s != TOKEN_KEYWORD) {
      if (digit(c)) s = TOKEN_NUMBER;
      else if (!(s == TOKEN_PREPROC || s == TOKEN_NUMBER || (i > 0 && CodeCharType(prev) == CHART_CHAR)))
        s = TOKEN_NAME;
    }
    ty.push_back(s);
    if (s == TOKEN_PREPROC) m.preproc = true;
    if (line_comment || escape) continue;
    if (s == TOKEN_COMMENT && c == u'*' && next == u'/') {
      ty.push_back(TOKEN_COMMENT);
      s = TOKEN_NONE;
      i++;
      continue;
    }
    if (((before == TOKEN_TEXT8 || before == TOKEN_TEXT16) && c == u'"') ||
        ((before == TOKEN_CHAR8 || before == TOKEN_CHAR16) && c == u'\'') || s == TOKEN_OPERATOR)
      s = TOKEN_NONE;
  }
  m.ends_in_comment = s == TOKEN_COMMENT && !line_comment;
  m.preproc_continues = m.preproc && n > 0 && text[n - 1] == u'\\';

  static const char* const compounds[] = {"!!=", "<<=", ">>=", "->*", "===", "!=", "##", "%=", "*=", "/=", "&&",
                                          "&=",  "++",  "+=",  "--",  "-=",  "->", ".*", "::", "<=", "==", ">=",
                                          "^^",  "^=",  "||",  "|="};
  for (Int i = 0; i < n;) {
    Byte t = ty[size_t(i)];
    if (t == TOKEN_NONE || t == TOKEN_RESERVED || t == TOKEN_COMMENT) {
      i++;
      continue;
    }
    Int len = 1;
    if (t == TOKEN_OPERATOR) {
      for (const char* op : compounds) {
        Int k = Int(std::strlen(op)), j = 0;
        while (j < k && at(i + j) == Char(op[j])) j++;
        if (j == k) {
          len = k;
          break;
        }
      }
    } else {
      while (i + len < n && ty[size_t(i + len)] == t) len++;
    }
    Byte keyword = Token::NO_KEYWORD;
    if (t == TOKEN_NAME) {
      Str word = text;
      word.remove(0, i).clip(len);
      Int k = FindKeyword(word);
      if (k >= 0 && (Keywords[k].cpp || !cpp)) {
        t = TOKEN_KEYWORD;
        keyword = Byte(k);
      } else if (k < 0 && m.preproc && FindPreprocKeyword(word) >= 0) {
        t = TOKEN_PREPROC;
      }
      for (Int j = 0; j < len; j++) ty[size_t(i + j)] = t;
    }
    m.tokens.push_back({i, len, t, keyword});
    i += len;
  }
  return m;
}

// The tokenizer against the plain form on one line for one start state.
bool SameAsPlain(const Edit::LineMode& m, const Str& text, bool cpp, const std::string& where) {
  PlainMode p = PlainTokenize(text, cpp, m.starts_in_comment, m.preproc_in);
  std::string diff;
  if (m.ends_in_comment != p.ends_in_comment || m.preproc != p.preproc || m.preproc_continues != p.preproc_continues)
    diff = "flags";
  else if (size_t(m.types.elms()) != p.types.size() ||
           (m.types.elms() && std::memcmp(m.types.data(), p.types.data(), p.types.size())))
    diff = "types";
  else if (size_t(m.tokens.elms()) != p.tokens.size())
    diff = "token count";
  for (size_t i = 0; diff.empty() && i < p.tokens.size(); i++) {
    const Token& t = m.tokens[Int(i)];
    const PlainToken& q = p.tokens[i];
    if (t.col != q.col || t.text.length() != q.length || t.type != q.type || t.keyword != q.keyword ||
        t.text.data() != text() + q.col)
      diff = "token " + std::to_string(i);
  }
  if (!diff.empty()) ADD_FAILURE() << where << ": " << diff << " differ from the plain form: " << Txt(text);
  return diff.empty();
}

bool SameMode(const Edit::LineMode& a, const Edit::LineMode& b, const std::string& where) {
  bool same = a.flagBits() == b.flagBits() && a.types.elms() == b.types.elms() && a.tokens.elms() == b.tokens.elms() &&
              (!a.types.elms() || !std::memcmp(a.types.data(), b.types.data(), size_t(a.types.elms())));
  for (Int i = 0; same && i < a.tokens.elms(); i++) {
    const Token &x = a.tokens[i], &y = b.tokens[i];
    same = x.col == y.col && x.type == y.type && x.text.data() == y.text.data() && x.text.length() == y.text.length();
  }
  if (!same)
    ADD_FAILURE() << where << ": the kept mode differs from tokenizing line by line:\n  " << TokenList(a.tokens)
                  << "\n  " << TokenList(b.tokens);
  return same;
}

// The source's modes against a fresh tokenizing of its lines in order.
bool CheckAgainstSequential(Edit::Source& src, const std::string& name) {
  Bool comment = false, directive = false;
  for (Int y = 0; y < src.lines.elms(); y++) {
    Edit::Line&    l = src.lines[y];
    std::string    where = name + ":" + std::to_string(y + 1);
    Edit::LineMode fresh, other;
    fresh.parse(l, l, comment, directive);
    other.parse(l, l, !comment, directive);
    if (!CheckLineMode(l, l, where) || !CheckLineMode(l.alt_mode, l, where + " (other mode)") ||
        !SameMode(l, fresh, where) || !SameMode(l.alt_mode, other, where + " (other mode)") ||
        !SameAsPlain(fresh, l, src.cpp, where) || !SameAsPlain(other, l, src.cpp, where + " (other mode)"))
      return false;
    comment = fresh.ends_in_comment;
    directive = fresh.preproc_continues;
  }
  return true;
}

// A line with a few random edits: quotes, comment marks, escapes, directive
// and literal prefixes, tabs, characters beyond ASCII and lone surrogates,
// deletions and repeats.
Str MutatedLine(const std::string& line, std::mt19937& rng) {
  static const Char specials[] = {u'"', u'\'', u'/', u'*', u'\\', u'#', u'L', u'8', u'.', u'<', u'>', u'=',
                                  u'!', u'-', u'\t', u' ', u'$', 0xE9, 0xD800, 0xDFFF, 0xFFFF, 0x1};
  Str s = P(line);
  for (int edits = 1 + int(rng() % 4); edits > 0; edits--) {
    Int at = s.length() ? Int(rng() % UInt(s.length() + 1)) : 0;
    switch (rng() % 4) {
      case 0:
      case 1: s.insert(at, Str(specials[rng() % (sizeof(specials) / sizeof(specials[0]))])); break;
      case 2: s.remove(at, 1 + Int(rng() % 3)); break;
      default: {
        Str piece = s;
        piece.remove(0, at).clip(Int(rng() % 6));
        s.insert(at, piece);
      } break;
    }
  }
  return s;
}

} // namespace

TEST_F(TokenizerPropertyTest, HeadersSourcesAndMutatedLines) {
  // About 48,000 lines: every 12th file of the compiler's library headers
  // and every 3rd of this project's sources; a comment opened and closed at
  // the top of every 3rd file; and 4 mutations each of every 25th line,
  // about 7,800 mutated lines.
  std::string self = __FILE__, root = self.substr(0, self.rfind("/tests/"));
  std::vector<std::string> files = SampledFiles("/usr/include/c++/12", 12, {});
  size_t                   headers = files.size();
  for (const std::string& f : SampledFiles(root + "/src", 3, {".h", ".cpp"})) files.push_back(f);
  ASSERT_GT(headers, 40u) << "the C++ library headers are missing";
  ASSERT_GT(files.size() - headers, 80u) << "the project's sources were not found";

  std::mt19937 rng(57);
  size_t       lines = 0, mutated = 0;
  for (size_t fi = 0; fi < files.size(); fi++) {
    std::vector<std::string> text = FileLines(files[fi]);
    Edit::Source             src;
    FillSource(src, text, true);
    if (!CheckAgainstSequential(src, files[fi])) return;
    lines += text.size();

    // Opening a comment at the top and closing it again keeps the modes right.
    if (src.lines.elms() && fi % 3 == 0) {
      src.lines[0].insert(0, u"/*", TOKEN_COMMENT);
      src.parse(0, 1);
      if (!CheckAgainstSequential(src, files[fi] + " with /*")) return;
      src.lines[0].remove(0, 2);
      src.parse(0, 1);
      if (!CheckAgainstSequential(src, files[fi] + " without /*")) return;
    }

    for (size_t y = fi % 25; y < text.size(); y += 25)
      for (int m = 0; m < 4; m++) {
        Edit::Source one;
        one.cpp = rng() % 2;
        one.lines.New().setText(MutatedLine(text[y], rng));
        one.parse(0, -1);
        std::string where = "mutation of " + files[fi] + ":" + std::to_string(y + 1);
        if (!CheckAgainstSequential(one, where)) return;
        mutated++;
      }
  }
  EXPECT_GT(lines, 30000u);
  EXPECT_GT(mutated, 5000u);
  RecordProperty("lines", int(lines));
  RecordProperty("mutated_lines", int(mutated));
}

TEST_F(TokenizerPropertyTest, OpeningACommentRetokenizesOnlyThatLine) {
  // 10,000 lines of code; "/*" typed at the top turns every following line
  // into comment by swapping its modes, without tokenizing it again.
  std::vector<std::string> text;
  for (int i = 0; i < 10000; i++) text.push_back("   int value" + std::to_string(i) + " = \"text\" + 'c'; // note");
  Edit::Source src;
  FillSource(src, text);
  ULong before = Edit::LineMode::MakeTokensRuns.load();
  src.lines[0].insert(0, u"/*", TOKEN_COMMENT);
  src.parse(0, 1);
  EXPECT_EQ(Edit::LineMode::MakeTokensRuns.load() - before, 2u); // both modes of the one line
  for (Int y = 0; y < src.lines.elms(); y++) {
    ASSERT_TRUE(src.lines[y].starts_in_comment || y == 0) << y;
    ASSERT_EQ(src.lines[y].tokens.elms(), 0) << y;
  }
  EXPECT_EQ(src.tokens.elms(), 0);

  before = Edit::LineMode::MakeTokensRuns.load();
  src.lines[0].remove(0, 2);
  src.parse(0, 1);
  EXPECT_EQ(Edit::LineMode::MakeTokensRuns.load() - before, 2u);
  EXPECT_EQ(src.tokens.elms(), 10000 * 7);
  EXPECT_EQ(TokenList(src.lines[9999].tokens), "int@3:k value9999@7:n =@17:o \"text\"@19:S +@26:o 'c'@28:H ;@31:o");
}

TEST_F(TokenizerPropertyTest, ALineFollowsTheDirectiveAboveIt) {
  // Whether the line above continues a directive decides how a line reads:
  // a change there tokenizes the next line again, not only its neighbour.
  Edit::Source src;
  FillSource(src, {"#define A \\", "defined X", "defined Y"});
  EXPECT_EQ(TokenList(src.lines[1].tokens), "defined@0:p X@8:n");
  EXPECT_EQ(TokenList(src.lines[2].tokens), "defined@0:n Y@8:n");
  ULong before = Edit::LineMode::MakeTokensRuns.load();
  src.lines[0].remove(10, 1);
  src.parse(0, 1);
  EXPECT_EQ(Edit::LineMode::MakeTokensRuns.load() - before, 4u); // both modes of two lines
  EXPECT_EQ(TokenList(src.lines[1].tokens), "defined@0:n X@8:n");
  EXPECT_FALSE(src.lines[1].preproc);
  src.lines[1].insert(9, u" \\", TOKEN_NONE);
  src.lines[1].insert(0, u"#if ", TOKEN_NONE);
  src.parse(1, 1);
  EXPECT_EQ(TokenList(src.lines[2].tokens), "defined@0:p Y@8:n");
  EXPECT_TRUE(CheckAgainstSequential(src, "continued directive"));
}

TEST_F(TokenizerPropertyTest, RandomLinesOfTheCharactersWithRules) {
  // Short lines drawn from the characters every rule turns on, so that
  // quotes, escapes, comment marks, prefixes and compound operators meet in
  // every order, in both languages and both start states.
  static const Char alphabet[] = {u'"', u'\'', u'/', u'*', u'\\', u'#', u'L', u'8', u'.', u'<', u'>', u'=', u'!',
                                  u'-', u'+', u'&', u'|', u':', u'^', u'%', u' ', u'$', u'\t', u'a', u'i', u'n',
                                  u't', u'0', u'x', u'e', u'(', 0xE9, 0xD800, 0x1};
  std::mt19937 rng(81);
  for (int k = 0; k < 20000; k++) {
    Str line;
    for (Int len = Int(rng() % 14); len > 0; len--) line += alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]))];
    Edit::Source one;
    one.cpp = rng() % 2;
    one.lines.New().setText(line);
    one.lines[0].source = &one;
    for (bool starts : {false, true})
      for (bool pre : {false, true}) {
        Edit::LineMode m;
        m.parse(one.lines[0], one.lines[0], starts, pre);
        if (!SameAsPlain(m, one.lines[0], one.cpp, "random line " + std::to_string(k))) return;
      }
  }
}

TEST_F(TokenizerPropertyTest, RunsAndLinesOfEveryLengthNearTheirBlocks) {
  // Words, numbers, spaces and directive words whose runs end on either side
  // of every 8th character, in lines on either side of 64 characters (where
  // a line's working room moves to the heap), each followed by what ends or
  // joins it: a space, a sign, a quote that takes a prefix, a comment.
  const char* const units[] = {"a", "L", "8", "int", "9", "1.5e", " ", "#x", "\t", "$"};
  const char* const ends[] = {"", " ", "(", "\"s\"", "'c'", "/*c*/", "//c", ".5", "##", "#", "\\"};
  Int lines = 0;
  for (const char* unit : units)
    for (Int reps : {1, 2, 7, 8, 9, 15, 16, 17, 21, 31, 32, 33, 62, 63, 64, 65, 70}) {
      std::string run;
      for (Int r = 0; r < reps; r++) run += unit;
      for (const char* end : ends)
        for (const std::string& line : {run + end, std::string("x ") + run + end, run + end + " " + run})
          for (bool cpp : {false, true}) {
            Edit::Source one;
            one.cpp = cpp;
            one.lines.New().setText(P(line));
            one.lines[0].source = &one;
            for (bool starts : {false, true})
              for (bool pre : {false, true}) {
                Edit::LineMode m;
                m.parse(one.lines[0], one.lines[0], starts, pre);
                if (!SameAsPlain(m, one.lines[0], cpp, "run line") || !CheckLineMode(m, one.lines[0], "run line")) return;
              }
            lines++;
          }
    }
  EXPECT_GT(lines, 3000);
}
