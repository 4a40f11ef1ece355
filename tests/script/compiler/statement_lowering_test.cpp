// Lowering of function bodies into labels and jumps: the numbering of
// labels, the shape of each control structure, the scope label every flat
// command carries, and the nesting limit.
#include "statement_fixture.h"

namespace StatementTest {
namespace {
class StatementLowering : public StatementFixture {};
} // namespace

TEST_F(StatementLowering, ControlStructuresBecomeLabelsAndJumps) {
  struct Row {
    const char* body;
    const char* flat;
  };
  // End label 0 and return label 1 come first and are placed last.
  const Row rows[] = {
      {"", "L0 L1"},
      {"x++;", "expr L0 L1"},
      {"{x++;}", "expr L2 L0 L1"},
      // L+2 is drawn but never placed without an else
      {"if(x) x++;", "ifnot 3 expr L2 L3 L5 L0 L1"},
      {"if(x) x++; else x--;", "ifnot 3 expr L2 goto 5 L3 expr L4 L5 L0 L1"},
      // L+3 is drawn but never placed without a step
      {"for(;;) x++;", "L2 expr L3 L4 goto 2 L6 L0 L1"},
      {"for(;;){}", "L2 L3 L4 goto 2 L6 L0 L1"},
      {"for(x=0; x<3; x++) x--;", "expr L2 ifnot 6 expr L3 L4 expr L5 goto 2 L6 L0 L1"},
      {"while(x) x++;", "L2 ifnot 4 expr L3 goto 2 L4 L0 L1"},
      {"do x++; while(x);", "L2 expr L3 L4 if 2 L5 L0 L1"},
      {"while(x){ if(x) break; continue; }", "L2 ifnot 4 ifnot 6 break 4 L5 L6 L8 continue 2 L3 goto 2 L4 L0 L1"},
      {"for(;;){ break; continue; }", "L2 break 6 continue 4 L3 L4 goto 2 L6 L0 L1"},
      {"do { break; continue; } while(x);", "L2 break 5 continue 4 L3 L4 if 2 L5 L0 L1"},
      {"return;", "return 1 L0 L1"},
      // outside every loop the target stays unset
      {"break; continue;", "break -1 continue -1 L0 L1"},
      {"switch(x){}", "switch L0 L1"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(lower("int x;", r.body), r.flat) << r.body;
    msgs.clear();
    sources.clear();
  }
}

TEST_F(StatementLowering, NamedLabelsAreNumberedFromTheLastDeclared) {
  // b is the last label in t's local symbols: it gets 0, a gets 1; end and
  // return follow with 2 and 3, and the first block starts at 4.
  EXPECT_EQ(lower("int x;", "a: x++; b: goto a; {x--;} goto b;"), "L1 expr L0 goto 1 expr L4 goto 0 L2 L3");
  EXPECT_EQ(labelsDrawn, 5);
}

TEST_F(StatementLowering, EveryCommandCarriesTheLabelOfItsScopeEnd) {
  lower("int x;", "x++; { x--; } if(x) x++; else x--; for(x=0;x<1;x++) x++; while(x) x++; do x++; while(x);");
  // kind and scope label of each command that the lowering keeps or makes
  // with a scope
  std::vector<std::string> got;
  for (Int i = 0; i < flat.elms(); i++)
    if (flat[i].type != CMD_LABEL && flat[i].type != CMD_GOTO)
      got.push_back(FlatText(flat[i]) + "@" + std::to_string(flat[i].next_label));
  std::vector<std::string> want = {
      "expr@0",                        // the body's own statement dies at the end label
      "expr@2",                        // the block's statement at the block's label
      "ifnot 4@6", "expr@3", "expr@5", // condition after the whole if; branches at L and L+2
      "expr@11", "ifnot 11@11", "expr@8", "expr@10", // for: initialiser and condition at X; body at L+1; step at L+3
      "ifnot 14@14", "expr@13",                      // while: body at L+1
      "expr@16", "if 15@18",                          // do: body at L+1, condition at L+3
  };
  EXPECT_EQ(got, want);
}

TEST_F(StatementLowering, NestingBeyondTheLimitIsAnError) {
  Memc<Token*> none;
  for (Int depth : {MAX_STATEMENT_NESTING, MAX_STATEMENT_NESTING + 1, 100000}) {
    Memc<Command> body;
    Memc<Command>* level = &body;
    for (Int i = 0; i < depth; i++) {
      Command& g = level->New();
      g.type = CMD_GROUP;
      level = &g.cmds;
    }
    Command& e = level->New();
    e.type = CMD_EXPR;
    Memc<CompileMessage> errors;
    Compiler             c(&errors, &none, nullptr, ctx.get());
    Memc<Command>        out;
    FlattenCommands(c, body, out, -1, -1, 1, 0);
    if (depth <= MAX_STATEMENT_NESTING) {
      EXPECT_EQ(errors.elms(), 0) << depth;
      EXPECT_EQ(out.elms(), depth + 1) << depth; // the statement and one label per block
    } else {
      ASSERT_EQ(errors.elms(), 1) << depth;
      EXPECT_EQ(Txt(errors[0].text), "Statements are nested too deeply");
      EXPECT_EQ(errors[0].type, COMPILE_ERROR);
    }
  }
}
} // namespace StatementTest

namespace StatementTest {
TEST_F(StatementLowering, EachCommandEndsAtItsLastToken) {
  src = &source({"int x; void t(){ x++; {x--;} if(x) x++; for(x=0;x<1;x++){} while(x){} do x++; while(x); a: goto a; "
                 "return; switch(x){} }"});
  Symbol* t = func("t");
  ASSERT_TRUE(t);
  Memc<Command> cmds;
  src->parseFuncBody(t, cmds, msgs);
  ASSERT_EQ(msgs.elms(), 0);
  std::vector<std::string> got;
  for (Int i = 0; i < cmds.elms(); i++) {
    Int at = cmds[i].lastToken();
    got.push_back(at >= 0 && at < src->tokens.elms() ? Txt(src->tokens[at]->text.asStr()) : "none");
  }
  // expr, block, if, for, while, do, label, goto, return, switch
  std::vector<std::string> want = {";", "}", ")", ")", ")", ";", "a", ";", ";", ")"};
  EXPECT_EQ(got, want);
  Command made; // a command the lowering makes has no tokens
  made.type = CMD_GOTO;
  EXPECT_EQ(made.lastToken(), -1);
}
} // namespace StatementTest
