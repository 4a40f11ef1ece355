// Symbols made the way the declaration parser makes them, for the tests of
// the language model: a Model declares symbols by dotted name and holds
// their declarations; the fixture sets the keywords up once and checks that
// every symbol a test made is gone again at its end.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "edit/code/class_members.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "testing/engine_text.h"

namespace MVTest {
struct Model {
  MV::Memc<MV::SymbolDeclPtr> decls;
  MV::Int                     nextToken = 0; // declaring tokens in declaration order

  // Declares the symbol of a dotted name (its parent, when it has one, is
  // the symbol of the name's parent part) and sets it up like a first
  // declaration.
  MV::Symbol& declare(const std::string& dotted, MV::SYMBOL_TYPE type, MV::UInt flags = 0) {
    MV::Str           key = MV::SymbolNameToKey(P(dotted));
    MV::SymbolDeclPtr& d = decls.New();
    d.declare(key);
    MV::Symbol& s = *d;
    if (s.declCount == 1) {
      s.clear();
      s.type = type;
      MV::Str parent = MV::SymbolNameToKey(MV::SymbolKeyParent(P(dotted)));
      if (parent.is()) s.parent.require(parent);
      s.depth = s.parent ? MV::Byte(s.parent->depth + 1) : 0;
      s.declToken = nextToken++;
      s.flags |= flags;
      if (type == MV::SYMBOL_CLASS || type == MV::SYMBOL_TYPEDEF || type == MV::SYMBOL_TYPENAME ||
          type == MV::SYMBOL_ENUM)
        s.flags |= MV::SYMF_TYPE;
      if (type == MV::SYMBOL_FUNC_LIST) s.flags |= MV::SYMF_TRANSPARENT;
      if (type == MV::SYMBOL_ENUM || type == MV::SYMBOL_ENUM_ELM) s.varType = MV::VAR_ENUM;
    }
    return s;
  }

  MV::Symbol& ns(const std::string& dotted) { return declare(dotted, MV::SYMBOL_NAMESPACE); }
  MV::Symbol& cls(const std::string& dotted, MV::UInt flags = 0) { return declare(dotted, MV::SYMBOL_CLASS, flags); }

  // A variable of a type named by its key ("int", "NS\\Class" ...).
  MV::Symbol& var(const std::string& dotted, const std::string& typeKey, MV::Int ptrs = 0,
                  std::initializer_list<MV::Int> dims = {}, MV::UInt flags = 0, MV::Int typeFlags = 0) {
    MV::Symbol& v = declare(dotted, MV::SYMBOL_VAR, flags);
    v.value.base.require(P(typeKey));
    v.value.ptrs = MV::I8(ptrs);
    v.value.flags = typeFlags;
    v.value.dims.setNum(MV::Int(dims.size()));
    MV::Int i = 0;
    for (MV::Int d : dims) v.value.dims[i++] = d;
    return v;
  }

  // One overload of the function list of a dotted name; the list is
  // declared with it (once per name).
  MV::Symbol& func(const std::string& dotted, MV::UInt flags = 0, MV::UInt listFlags = 0) {
    MV::Symbol& list = declare(dotted, MV::SYMBOL_FUNC_LIST, listFlags);
    MV::SymbolDeclPtr& d = decls.New();
    d.declare(MV::NewOverloadKey(list));
    MV::Symbol& f = *d;
    f.clear();
    f.type = MV::SYMBOL_FUNC;
    f.parent = &list;
    f.depth = MV::Byte(list.depth + 1);
    f.declToken = nextToken++;
    f.flags |= flags | MV::SYMF_HIDDEN;
    MV::Add(list.funcs, &f);
    return f;
  }

  static void base(MV::Symbol& cls, MV::Symbol& base, MV::Int flags = 0) {
    MV::QualifiedType& t = cls.bases.New();
    t.base = &base;
    t.flags = flags;
  }

  ~Model() {
    // Last declared first, as a document lets go of its declarations.
    for (MV::Int i = decls.elms() - 1; i >= 0; i--) decls[i].clear();
  }
};

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    MV::SetUpKeywords();
    start = MV::Symbols.elms();
  }
  void TearDown() override {
    model.reset();
    EXPECT_EQ(MV::Symbols.elms(), start) << "symbols left behind";
  }
  Model& m() { return *model; }

  std::unique_ptr<Model> model = std::make_unique<Model>();
  MV::Int                start = 0;
};

inline std::string Text(const MV::Str& s) { return Txt(s); }
// prefix followed by n in decimal.
inline std::string Numbered(const std::string& prefix, size_t n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}
} // namespace MVTest
