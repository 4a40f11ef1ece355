// A document for the tests: tokens given as texts, the parent space set on
// each, and the rest of a token's line with its character types.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "edit/code/code_source.h"
#include "edit/code/token_type.h"
#include "testing/engine_text.h"

namespace MVTest {
struct FakeSource : MV::CodeSource {
  std::vector<std::string> texts;
  std::vector<MV::Symbol*> parents;
  // Token index -> the rest of its line and one type letter per character:
  // 'c' a comment character, anything else a name.
  std::map<MV::Int, std::pair<std::string, std::string>> lines;

  explicit FakeSource(std::vector<std::string> t) : texts(std::move(t)), parents(texts.size(), nullptr) {}

  MV::Int    tokenCount() const override { return MV::Int(texts.size()); }
  MV::Token* token(MV::Int) const override { return nullptr; }
  MV::Str    tokenText(MV::Int i) const override {
    return MV::UInt(i) < texts.size() ? P(texts[size_t(i)]) : MV::Str();
  }
  // Tokens joined by single spaces.
  MV::Str tokensText(MV::Int from, MV::Int to) const override {
    std::string t;
    for (MV::Int i = from < 0 ? 0 : from; i <= to && i < tokenCount(); i++) t += (t.empty() ? "" : " ") + texts[size_t(i)];
    return P(t);
  }
  void tokenParent(MV::Int i, MV::Symbol* space) override {
    if (MV::UInt(i) < parents.size()) parents[size_t(i)] = space;
  }
  MV::Str lineFrom(MV::Int i, MV::Memc<MV::Byte>& types) const override {
    types.clear();
    auto it = lines.find(i);
    if (it == lines.end()) return MV::Str();
    for (char c : it->second.second) types.New() = c == 'c' ? MV::TOKEN_COMMENT : MV::TOKEN_NAME;
    return P(it->second.first);
  }
};
} // namespace MVTest
