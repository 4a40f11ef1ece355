// Expressions of real sources for the compiler's tests: a source declaring
// what the test needs and a function "t" whose body ends with the
// expression, parsed by the code parser; a compiler over its tokens; and
// the trees written as text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/code/class_members.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/decl_fixture.h"
#include "edit/code/token.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/expression_parser.h"

namespace ParseTest {
using namespace MV;
using MVTest::Txt;

// "(op operands...)" for an operation, "{object}" before the operands when
// it has one, the text of a leaf.
inline std::string Tree(const Expression& e) {
  if (e.known()) return Txt(e.text.asStr());
  if (!e.func.elms() && !e.text.length() && e.parent.elms()) return "(* " + Tree(e.parent[0]) + ")"; // through a pointer
  if (e.func.elms() != 1) return Txt(e.text.asStr());
  const Expression& f = e.func[0];
  std::string       s = "(" + Txt(f.text.asStr());
  if (f.parent.elms()) s += " {" + Tree(f.parent[0]) + "}";
  for (Int i = 0; i < f.params.elms(); i++) s += " " + Tree(f.params[i]);
  return s + ")";
}

class ParseFixture : public MVTest::DeclTest {
 protected:
  CodeProgram                      program;
  std::unique_ptr<CompilerContext> ctx = std::make_unique<CompilerContext>(program);
  Memc<CompileMessage>             msgs;
  std::unique_ptr<Compiler>        compiler;
  Edit::Source*                    src = nullptr;
  Int                              first = -1, last = -1;

  // A source of decls and "void t(){" + locals + " " + expr + ";}" (inside
  // "struct " + owner + "{int w; ... }" when an owner is named), the body
  // parsed; first..last: the tokens of expr.
  void code(const std::string& decls, const std::string& locals, const std::string& expr,
            const std::string& owner = "") {
    std::string open = owner.empty() ? "" : "struct " + owner + "{int w; ";
    std::string prefix = open + "void t(){" + locals + " ";
    src = &source({decls, prefix + expr + ";}" + (owner.empty() ? "" : "}")});
    Symbol* t = nullptr;
    for (Int i = 0; i < src->tokens.elms(); i++)
      if (src->tokens[i]->lineIndex() == 1 && src->tokens[i]->text == "t") t = src->tokens[i]->symbol();
    ASSERT_TRUE(t);
    Memc<Command>        cmds;
    Memc<CompileMessage> bodyMsgs;
    src->parseFuncBody(t, cmds, bodyMsgs);
    BuildClassMemberLists(); // as the build does before compiling
    ASSERT_EQ(bodyMsgs.elms(), 0) << Txt(bodyMsgs[0].text);
    compiler = std::make_unique<Compiler>(&msgs, &src->tokens, src, ctx.get());
    first = last = -1;
    Int from = Int(prefix.size()), to = from + Int(expr.size());
    for (Int i = 0; i < src->tokens.elms(); i++) {
      const Token& k = *src->tokens[i];
      if (k.lineIndex() != 1 || k.col < from || k.col >= to) continue;
      if (first < 0) first = i;
      last = i;
    }
    ASSERT_GE(first, 0);
  }
  Compiler& c() { return *compiler; }
  Int       parse(Expression& out) { return ParseTokens(c(), first, last, out); }
  // The index of the token of expr with this text (the n-th one).
  Int tokenOf(const std::string& text, Int n = 0) {
    for (Int i = first; i <= last; i++)
      if (Txt(src->tokens[i]->text.asStr()) == text && n-- == 0) return i;
    return -1;
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (Int i = 0; i < msgs.elms(); i++) v.push_back(Txt(msgs[i].text));
    return v;
  }

  void TearDown() override {
    compiler.reset();
    ctx.reset();
    msgs.del();
    MVTest::DeclTest::TearDown();
  }
};
} // namespace ParseTest
