// A compiler over a program and its context, symbols made the way the
// declaration parser makes them (edit/code/model_fixture.h), and nodes
// and tokens for the compiler's tests. Every symbol a test made is gone at
// its end.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "edit/code/compiler.h"
#include "edit/code/keywords.h"
#include "edit/code/model_fixture.h"
#include "edit/code/token.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/from_token.h"

namespace CompilerTest {
using namespace MV;
using MVTest::P;

class CompilerFixture : public MVTest::ModelTest {
 protected:
  CodeProgram          program;
  std::unique_ptr<CompilerContext> ctx = std::make_unique<CompilerContext>(program);
  Memc<CompileMessage> msgs;
  std::unique_ptr<Compiler> compiler = std::make_unique<Compiler>(&msgs, nullptr, nullptr, ctx.get());
  std::deque<Token>    tokens; // stable addresses for messages

  Compiler& c() { return *compiler; }

  void TearDown() override {
    compiler.reset();
    ctx.reset();
    msgs.del();
    tokens.clear();
    MVTest::ModelTest::TearDown();
  }

  // A token of the given kind; its text owned.
  Token& token(const std::string& text, TOKEN_TYPE type = TOKEN_NAME) {
    Token& t = tokens.emplace_back();
    t.text.set(P(text));
    t.type = type;
    return t;
  }
  // A node made from a token (literals typed).
  void make(Expression& e, const std::string& text, TOKEN_TYPE type) { FromToken(e, token(text, type), c(), false); }
  void number(Expression& e, const std::string& text) { make(e, text, TOKEN_NUMBER); }
  // A constant of a basic type with its text.
  void constant(Expression& e, Int varType, const std::string& text) {
    SetBasicType(e, varType);
    SetTemporary(e, true, c());
    e.text.set(P(text));
    e.origin = &token(text, TOKEN_NUMBER);
  }
  // A variable's value: a local temporary of a basic type, not const.
  void variable(Expression& e, Int varType) { variable(e, BasicType(varType)); }
  void variable(Expression& e, const QualifiedType& type) {
    e.type = type;
    e.instance = true;
    e.origin = &token("v");
    SetTemporary(e, false, c());
    e.isTemporary = false;
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (Int i = 0; i < msgs.elms(); i++) v.push_back(MVTest::Txt(msgs[i].text));
    return v;
  }
  std::string text(const Expression& e) const { return MVTest::Txt(e.text.asStr()); }
};
} // namespace CompilerTest
