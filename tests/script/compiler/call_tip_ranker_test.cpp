// The code editor's parameter tool tip with this compiler linked: the
// overloads ordered by the overload search's score for the arguments typed
// so far, the best in full colour, the argument under the cursor marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/code/call_tip.h"
#include "edit/code/decl_fixture.h"
#include "edit/code/symbol.h"

namespace call_tip_ranker_test {
using namespace MV;
using MVTest::Txt;

class CallTipRanking : public MVTest::DeclTest {};

TEST_F(CallTipRanking, TheCompilerRanksTheOverloadsByTheArguments) {
  ASSERT_TRUE(Edit::GetCallTipRanker()) << "registered when the compiler is linked";
  struct Row {
    const char*      call;  // in g's body, after "V v; "
    Int              at;    // the cursor's column in the call
    std::vector<int> order; // the overloads (declaration index) as listed
    int              best;  // how many lead in full colour
    Int              arg;   // the argument marked
  } rows[] = {
      {"f(1);", 2, {0, 1, 2}, 1, 0},            // an int: exact for f(int) only
      {"f(v);", 2, {2, 0, 1}, 1, 0},            // the class argument
      {"f(1.5f, 2);", 9, {1, 0, 2}, 1, 1},      // two arguments, the cursor before ')' in the second
      {"f(1.5f, 2);", 3, {1, 0, 2}, 1, 0},      // the same call, the cursor in the first
      {"f(v, v.y);", 6, {0, 1, 2}, 3, 1},       // no overload takes it: all alike, in order
      {"f();", 2, {0, 1, 2}, 3, 0},             // no argument: each misses one
      {"f((v, 1.5f), 2);", 14, {1, 0, 2}, 1, 1}, // a comma inside parentheses splits nothing
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.call);
    sources.clear(); // the last row's declarations gone
    const std::string body = "void g(){V v; ";
    Edit::Source&     s = source({"struct V{int y;}", "void f(int a){}", "void f(flt a, int b){}", "void f(V x){}",
                                  body + r.call + "}"});
    s.cur = VecI2(Int(body.size()) + r.at, 4);
    Int       column = -1;
    const Str tip = s.callTip(column);
    EXPECT_EQ(column, Int(body.size()));
    Int           at;
    const Token* callee = s.tokenAt(VecI2(column, 4), at);
    ASSERT_TRUE(callee && callee->symbol);
    const Symbol& list = callee->symbol->type == SYMBOL_FUNC_LIST ? *callee->symbol : *callee->symbol->parent;
    ASSERT_EQ(list.funcs.elms(), 3);
    Memc<Str> lines = Split(tip, u'\n');
    ASSERT_EQ(lines.elms(), Int(r.order.size())) << Txt(tip);
    for (size_t i = 0; i < r.order.size(); i++) {
      const Symbol& f = *list.funcs[r.order[i]];
      EXPECT_EQ(Txt(lines[Int(i)]), std::string(Int(i) < r.best ? "[col=000F]" : "[col=0008]") +
                                        Txt(f.definitionColored(r.arg)) + Txt(f.comments()) + "[/col]")
          << "line " << i;
    }
  }
}
} // namespace call_tip_ranker_test
