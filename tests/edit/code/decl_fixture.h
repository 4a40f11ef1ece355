// Sources parsed by the declaration parser for its tests: a fixture that
// registers the parse cycle, seeds the name generator and checks that the
// symbol cache is back to its keywords at the end, and a dump of the
// symbols a source declares as one line each, random ids masked.
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/macro.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "testing/engine_text.h"

namespace MVTest {
inline std::string DeclFlagNames(MV::UInt f) {
  static const char* names[] = {"FUNC_REF", "HAS_INIT", "STATIC",    "VIRTUAL",  "FRIEND",      "MUTABLE",
                                "EXPLICIT", "PRIVATE",  "PROTECTED", "CTOR",     "DTOR",        "HAS_BODY",
                                "CONST_METHOD", "PARAM", "TYPE",     "UNION",    "NAMELESS",    "TRANSPARENT",
                                "HIDDEN",   "SPACE_AFTER", "OUTSIDE_CLASS", "IN_TYPEDEF", "SPECIFIER", "NOT_CPP",
                                "UPPER_CASE"};
  std::string s;
  for (int b = 0; b < 25; b++)
    if (f & (1u << b)) s += (s.empty() ? "" : "|") + std::string(names[b]);
  return s.empty() ? "-" : s;
}

inline std::string DeclKindName(MV::Byte k) {
  static const char* names[] = {"none", "keyword", "preproc", "enum",  "enum_elm", "typedef", "namespace",
                                "class", "typename", "func_list", "func", "var",  "space",   "label"};
  return k < 14 ? names[k] : "?";
}

// Random ids ("Unique X 1A2B3C4D", overload keys ending "\1A2B3C4D") as '#'.
inline std::string MaskIds(const std::string& s) {
  static const std::regex id("[0-9A-F]{8}");
  return std::regex_replace(s, id, "#");
}

// key kind flags value [params] type=a..b name=c..d [init=e..f]
inline std::string DumpSymbol(const MV::Symbol& s) {
  std::string line = MaskIds(Txt(s.key)) + " " + DeclKindName(s.type) + " " + DeclFlagNames(s.flags);
  std::string value = Txt(s.value.asText());
  if (!value.empty()) line += " : " + value;
  if (s.funcPtrLevels) line += " fptr=" + std::to_string(s.funcPtrLevels);
  if (s.params.elms()) {
    line += " (";
    for (MV::Int i = 0; i < s.params.elms(); i++)
      line += (i ? "," : "") + (s.params[i] ? MaskIds(Txt(s.params[i]->name)) : std::string("null"));
    line += ")";
  }
  if (s.templateParams.elms()) {
    line += " <";
    for (MV::Int i = 0; i < s.templateParams.elms(); i++)
      line += (i ? "," : "") + (s.templateParams[i] ? Txt(s.templateParams[i]->name) : std::string("null"));
    line += ">";
  }
  if (s.bases.elms()) {
    line += " bases";
    for (MV::Int i = 0; i < s.bases.elms(); i++) line += " " + Txt(s.bases[i].asText());
  }
  line += " t=" + std::to_string(s.typeStart) + ".." + std::to_string(s.typeEnd) + " n=" + std::to_string(s.nameStart) +
          ".." + std::to_string(s.nameEnd);
  if (s.flags & MV::SYMF_HAS_INIT) line += " i=" + std::to_string(s.initStart) + ".." + std::to_string(s.initEnd);
  return MaskIds(line);
}

// Each symbol the source declares, once, in declaration order.
inline std::vector<std::string> DumpDecls(const MV::Edit::Source& src) {
  std::vector<std::string> out;
  std::set<const MV::Symbol*> seen;
  for (MV::Int i = 0; i < src.decls.elms(); i++) {
    const MV::Symbol* s = src.decls[i];
    if (s && seen.insert(s).second) out.push_back(DumpSymbol(*s));
  }
  return out;
}

inline void ParseLines(MV::Edit::Source& src, const std::vector<std::string>& lines, bool cpp) {
  src.cpp = cpp;
  src.active = true;
  for (const std::string& l : lines) src.lines.New().setText(P(l));
  src.parse(0, -1);
}

class DeclTest : public testing::Test {
 protected:
  void SetUp() override {
    MV::SetUpKeywords();
    previous = MV::Edit::GetSourceParser();
    MV::Edit::UseCodeParser();
    MV::SeedSymbolRandom(1, 2, 3);
    MV::Edit::CodeMacros().active.clear();
    start = MV::Symbols.elms();
  }
  void TearDown() override {
    sources.clear();
    MV::Edit::CodeMacros().active.clear();
    EXPECT_EQ(MV::Symbols.elms(), start) << "symbols left behind";
    MV::Edit::SetSourceParser(previous);
  }
  MV::Edit::Source& source(const std::vector<std::string>& lines, bool cpp = false) {
    sources.push_back(std::make_unique<MV::Edit::Source>());
    ParseLines(*sources.back(), lines, cpp);
    return *sources.back();
  }
  // The dump of one symbol by its dotted name; "absent" when not declared.
  static std::string Dump(const std::string& dotted) {
    MV::SymbolPtr s;
    s.find(MV::SymbolNameToKey(P(dotted)));
    return s && s->declared() ? DumpSymbol(*s) : "absent";
  }

  std::vector<std::unique_ptr<MV::Edit::Source>> sources;
  MV::Edit::SourceParser*                        previous = nullptr;
  MV::Int                                        start = 0;
};
} // namespace MVTest
