/*
 * Checks the records a compile works with: messages, statement nodes, expression nodes, locals,
 * and the compiler's own flags and counters. Records are built by hand, often beside a source
 * filled from a few lines of text, so that expected tokens can be named by index. Release is
 * checked by counting: the number of symbols, and in one test of memory blocks, is noted before a
 * tree is built and compared once its scope has closed, so the placing of the nested braces
 * matters. Trees tens of thousands of levels deep exercise destroying, copying and start lookup.
 * One operator table drives two tests, first over its own rows and then over generated texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/symbol.h"
#include "source_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using CompileRecordsTest = SourceTest;

// Turns the lines that output() adds into standard strings, so that a whole message can be
// compared in one EXPECT_EQ and printed by gtest when it differs.
std::vector<std::string> OutputLines(const CompileMessage& m) {
  Memc<Str> lines;
  m.output(lines);
  std::vector<std::string> v;
  for (Int i = 0; i < lines.elms(); i++) v.push_back(Txt(lines[i]));
  return v;
}
} // namespace

TEST_F(CompileRecordsTest, MessagesNameTheirTokenAndShowTheirKind) {
  CompileMessage fresh;
  EXPECT_EQ(fresh.type, COMPILE_NOTE);
  EXPECT_FALSE(fresh.text.is());
  EXPECT_EQ(fresh.token, nullptr);
  EXPECT_EQ(fresh.source, nullptr);

  Edit::Source src;
  // Tokens are numbered through the whole source, not per line: the first line gives 0 to 2 and
  // the second 3 to 6, so index 4 below is the "=" and both 40 and 99 lie past the end.
  FillSource(src, {"int a;", "b = c;"});
  Memc<CompileMessage> msgs;
  // The references New() returns are read before the next New() on the same list, so the checks do
  // not depend on elements staying in place as the list grows. Keep that order when adding cases.
  CompileMessage&      at_token = msgs.New().error(u"Unknown symbol", src.tokens[4]);
  EXPECT_EQ(at_token.type, COMPILE_ERROR);
  EXPECT_EQ(at_token.source, &src);
  EXPECT_EQ(at_token.token, src.tokens[4]);
  // This token stands outside any source, so the message can't find one through it. A null token
  // must give the same empty source.
  Token loose;
  EXPECT_EQ(msgs.New().error(u"x", &loose).source, nullptr);
  EXPECT_EQ(msgs.New().error(u"x", static_cast<Token*>(nullptr)).source, nullptr);

  // At an index past the token list: the source stays, there is no token.
  CompileMessage& past = msgs.New().error(u"Past", &src, 99);
  EXPECT_EQ(past.source, &src);
  EXPECT_EQ(past.token, nullptr);
  EXPECT_EQ(msgs.New().error(u"x", &src, 2).token, src.tokens[2]);
  CompileMessage& none = msgs.New().error(u"x", static_cast<Edit::Source*>(nullptr), 2);
  EXPECT_TRUE(!none.source && !none.token);

  // At a symbol: its declaring source and the token at its declaration.
  SymbolDeclPtr s;
  s.declare(u"MessageSym");
  s->source = &src;
  s->declToken = 1;
  CompileMessage& at_symbol = msgs.New().error(u"Redefinition", s);
  EXPECT_EQ(at_symbol.source, &src);
  EXPECT_EQ(at_symbol.token, src.tokens[1]);
  // With a declaration token past the end of the list, the lookup has to yield no token instead of
  // reading out of range.
  s->declToken = 40;
  EXPECT_EQ(msgs.New().error(u"x", s).token, nullptr);
  CompileMessage& no_symbol = msgs.New().error(u"x", static_cast<Symbol*>(nullptr));
  EXPECT_TRUE(!no_symbol.source && !no_symbol.token);

  struct Row {
    Int                      type;
    std::vector<std::string> lines;
  };
  // Only errors and warnings get a label and the two-space indent. Type 7 matches none of the
  // named kinds and prints like a note. Children are indented by five spaces whatever the parent's
  // type.
  const Row rows[] = {
      {COMPILE_ERROR, {"  Error: Bad call", "     candidate one", "     candidate two"}},
      {COMPILE_WARNING, {"  Warning: Bad call", "     candidate one", "     candidate two"}},
      {COMPILE_NOTE, {"Bad call", "     candidate one", "     candidate two"}},
      {7, {"Bad call", "     candidate one", "     candidate two"}},
  };
  for (const Row& r : rows) {
    CompileMessage m;
    m.type = r.type;
    m.text = u"Bad call";
    m.children.New().text = u"candidate one";
    m.children.New().error(u"candidate two", &src, 0); // a child shows its text alone
    EXPECT_EQ(OutputLines(m), r.lines) << r.type;
  }
}

TEST_F(CompileRecordsTest, WhereAStatementStarts) {
  struct Row {
    Int  type;
    Int  expr_first, init_first;
    Int  start;
  };
  // The start is counted back from the first token of an expression. A plain expression starts at
  // it (4), "return" one token earlier (4 to 3), and "if" two earlier for the keyword and its
  // parenthesis (7 to 5). "for" counts two back from its init part instead (9 to 7), ignoring
  // expr_first. A "do" without nested statements counts three back from its condition (12 to 9).
  // CMD_NONE and unknown types give -1.
  const Row rows[] = {
      {CMD_EXPR, 4, 0, 4},         {CMD_LABEL, 4, 0, 4},       {CMD_GROUP, 4, 0, 3},       {CMD_RETURN, 4, 0, 3},
      {CMD_BREAK, 4, 0, 3},        {CMD_CONTINUE, 4, 0, 3},    {CMD_GOTO, 4, 0, 3},        {CMD_IF, 7, 0, 5},
      {CMD_WHILE, 7, 0, 5},        {CMD_SWITCH, 7, 0, 5},      {CMD_GOTO_COND, 7, 0, 5},   {CMD_GOTO_COND_N, 7, 0, 5},
      {CMD_FOR, 20, 9, 7},         {CMD_DO, 12, 0, 9},         {CMD_NONE, 4, 0, -1},       {99, 4, 0, -1},
  };
  for (const Row& r : rows) {
    Command c;
    c.type = r.type;
    c.expr_first = r.expr_first;
    c.init_first = r.init_first;
    EXPECT_EQ(c.startToken(), r.start) << r.type;
  }
  // A "do" starts one token before its body's first statement, however the
  // bodies nest.
  Command d;
  d.type = CMD_DO;
  // Ignored as soon as there is a nested statement: the start then comes from the body. The group
  // at 6 starts at 5, so this "do" starts at 4.
  d.expr_first = 30;
  Command& body = d.cmds.New();
  body.type = CMD_GROUP;
  body.expr_first = 6;
  EXPECT_EQ(d.startToken(), 4);
  body.type = CMD_DO;
  // The body is now a "do" with nothing nested, so it falls back on its own condition: 20 - 3 =
  // 17, and the outer one starts at 16.
  body.expr_first = 20;
  EXPECT_EQ(d.startToken(), 16);
  Command& inner = body.cmds.New();
  inner.type = CMD_EXPR;
  // Once the body has a statement of its own, its 20 no longer counts: 8 for the expression, 7 for
  // the inner "do", 6 for the outer.
  inner.expr_first = 8;
  EXPECT_EQ(d.startToken(), 6);

  Command fresh;
  EXPECT_EQ(fresh.type, CMD_NONE);
  // A last index below the first marks an empty range, so a new command covers no tokens in any of
  // its three parts.
  EXPECT_LT(fresh.expr_last, fresh.expr_first);
  EXPECT_LT(fresh.init_last, fresh.init_first);
  EXPECT_LT(fresh.step_last, fresh.step_first);
  EXPECT_EQ(fresh.label, -1);
  EXPECT_EQ(fresh.next_label, -1);
  EXPECT_EQ(fresh.code_pos, 0);
}

// Nodes below the one destroyed give back every symbol and block they hold,
// whichever fields hold them: the ones nearly every node uses and the rare
// ones (bound parameter, template arguments, dimensions, an owned text).
TEST_F(CompileRecordsTest, TreesLetGoOfEveryField) {
  // Sets the rare fields one at a time, then none and all together, so a failure's trace number
  // points at the field that was not released.
  enum Field { NONE, BOUND, TEMPLATE_ARGS, DIMS, OWNED_TEXT, ALL };
  for (Field field : {NONE, BOUND, TEMPLATE_ARGS, DIMS, OWNED_TEXT, ALL}) {
    SCOPED_TRACE(int(field));
    // Taken before the symbol is declared, so the last check also covers the entry that "held"
    // itself adds.
    const Int symbols = Symbols.elms();
    {
      SymbolDeclPtr held;
      held.declare(u"TreeFieldSym");
      // Taken after the declaration, so the blocks counted afterwards are those of the tree and
      // not those of the symbol.
      const Int blocks = App.memBlocks;
      {
        Expression root;
        root.func.setNum(1);
        // The fields are filled on nodes below the root, because it is the release of nested nodes
        // that is being tested.
        Expression& f = root.func[0];
        f.params.setNum(3);
        f.parent.setNum(1);
        for (Int i = 0; i < 3; i++) {
          Expression& e = f.params[i];
          e.symbol = held();
          e.type.base = held();
          e.mem.symbol = held();
          // Leaving the outer two without rare fields puts a node that has them between two that
          // do not, so release must decide node by node.
          if (i != 1) continue; // its neighbours hold the common fields only
          if (field == BOUND || field == ALL) e.type.boundParam = held();
          if (field == TEMPLATE_ARGS || field == ALL) e.type.templateArgs.New().base = held();
          if (field == DIMS || field == ALL) e.type.dims.setNum(2);
          if (field == OWNED_TEXT || field == ALL) e.text.set(u"owned");
          e.params.setNum(1); // and a child of its own
          e.params[0].symbol = held();
        }
        f.parent[0].type.base = held();
      }
      EXPECT_EQ(App.memBlocks, blocks); // every block freed
      // The tree held plain references. Letting them go must not undo the declaration, which
      // "held" still keeps.
      EXPECT_GT(held->declCount, 0);
    }
    EXPECT_EQ(Symbols.elms(), symbols); // every reference let go
  }
}

TEST_F(CompileRecordsTest, TreesGoWholeHoweverDeep) {
  Int start = Symbols.elms();
  {
    // 60,000 nested blocks and else branches, each with a sibling.
    Command top;
    Command* c = &top;
    for (int i = 0; i < 60000; i++) {
      c->type = CMD_IF;
      // The sibling goes in before the nested statement, so the pointer taken on the next line is
      // not followed by another insertion into that list. Even levels go on in cmds, odd ones in
      // cmds_else.
      c->cmds.New().type = CMD_EXPR;
      c = &(i % 2 ? c->cmds_else : c->cmds).New();
    }
    // The top "if" has its expr_first still at 0, and 0 - 2 = -2. The result is not clamped.
    EXPECT_EQ(top.startToken(), -2);
  }
  {
    // A chain of "do" statements as deep.
    Command top;
    Command* c = &top;
    for (int i = 0; i < 60000; i++) {
      c->type = CMD_DO;
      c = &c->cmds.New();
    }
    c->type = CMD_EXPR;
    c->expr_first = 100000;
    // Each of the 60,000 "do" levels takes one token off the innermost start: 100,000 - 60,000 =
    // 40,000.
    EXPECT_EQ(top.startToken(), 40000);
  }
  {
    // An operator chain as deep, with counted symbols all the way down.
    SymbolDeclPtr held;
    held.declare(u"DeepExprSym");
    {
      Expression top;
      Expression* e = &top;
      for (int i = 0; i < 60000; i++) {
        e->symbol = held();
        e->parent.setNum(1);
        e->func.setNum(1);
        e->func[0].symbol = held();
        e->params.setNum(2);
        e->params[0].type.base = held();
        // The chain goes on through the second parameter, while the first stays a leaf holding a
        // reference through its type. Symbols are thus held on the path and beside it.
        e = &e->params[1];
      }
      EXPECT_GT(held->declCount, 0);
    }
  }
  EXPECT_EQ(Symbols.elms(), start); // every reference let go
}

namespace {
// Every operator text with its priority, grouping and code, then texts of
// no operator.
struct OperatorRow {
  const char16_t* text;
  Byte            priority;
  bool            left_to_right;
  Byte            code;
};
const OperatorRow OPERATOR_ROWS[] = {
    {u".", 19, true, OPC_DOT},           {u"->", 19, true, OPC_ARROW},        {u"::", 19, true, OPC_SCOPE},
    {u"(", 18, true, OPC_NONE},          {u")", 18, true, OPC_NONE},          {u"[", 18, true, OPC_NONE},
    {u"]", 18, true, OPC_NONE},          {u"<T", 18, true, OPC_NONE},         {u"T>", 18, true, OPC_NONE},
    {u"++", 18, true, OPC_INC},          {u"--", 18, true, OPC_DEC},          {u"~", 17, false, OPC_COMPLEMENT},
    {u"!", 17, false, OPC_NOT},          {u".*", 16, true, OPC_NONE},         {u"->*", 16, true, OPC_NONE},
    {u"*", 15, true, OPC_MUL},           {u"/", 15, true, OPC_DIV},           {u"%", 15, true, OPC_MOD},
    {u"+", 14, true, OPC_ADD},           {u"-", 14, true, OPC_SUB},           {u"<<", 13, true, OPC_SHL},
    {u">>", 13, true, OPC_SHR},          {u"<", 12, true, OPC_LESS},          {u">", 12, true, OPC_GREATER},
    {u"<=", 12, true, OPC_LESS_EQUAL},   {u">=", 12, true, OPC_GREATER_EQUAL}, {u"==", 11, true, OPC_EQUAL},
    {u"!=", 11, true, OPC_NOT_EQUAL},    {u"===", 11, true, OPC_SAME},        {u"!!=", 11, true, OPC_NOT_SAME},
    {u"&", 10, true, OPC_AND},           {u"^", 9, true, OPC_XOR},            {u"|", 8, true, OPC_OR},
    {u"&&", 7, true, OPC_AND_AND},       {u"^^", 6, true, OPC_XOR_XOR},       {u"||", 5, true, OPC_OR_OR},
    {u"?", 4, false, OPC_QUESTION},      {u":", 4, false, OPC_NONE},          {u"=", 3, false, OPC_ASSIGN},
    {u"*=", 3, false, OPC_MUL_ASSIGN},   {u"/=", 3, false, OPC_DIV_ASSIGN},   {u"%=", 3, false, OPC_MOD_ASSIGN},
    {u"+=", 3, false, OPC_ADD_ASSIGN},   {u"-=", 3, false, OPC_SUB_ASSIGN},   {u"<<=", 3, false, OPC_SHL_ASSIGN},
    {u">>=", 3, false, OPC_SHR_ASSIGN},  {u"&=", 3, false, OPC_AND_ASSIGN},   {u"|=", 3, false, OPC_OR_ASSIGN},
    {u"^=", 3, false, OPC_XOR_ASSIGN},   {u",", 2, true, OPC_COMMA},          {u"[]", 1, true, OPC_INDEX},
    {u"()", 1, true, OPC_CALL},          {u"#", 1, true, OPC_NONE},           {u"{", 1, true, OPC_NONE},
    {u"", 1, true, OPC_NONE},            {u"<<<", 1, true, OPC_NONE},         {u"->**", 1, true, OPC_NONE},
    {u"\u00AB", 1, true, OPC_NONE},      {u"=\u0100", 1, true, OPC_NONE},     {u"==\u0100", 1, true, OPC_NONE},
};
} // namespace

TEST_F(CompileRecordsTest, OperatorPrecedence) {
  // Indexed by operator code. A code is a Byte, so 256 slots cover every value.
  Int seen[256] = {};
  for (const OperatorRow& r : OPERATOR_ROWS) {
    Expression e;
    e.text.setBorrowed(r.text);
    e.op = true;
    e.setPriority();
    EXPECT_EQ(e.priority, r.priority) << Txt(Str(r.text));
    EXPECT_EQ(e.left_to_right, r.left_to_right) << Txt(Str(r.text));
    EXPECT_EQ(Int(e.opCode), Int(r.code)) << Txt(Str(r.text));
    EXPECT_EQ(Int(OperatorCode(e.text)), Int(r.code)) << Txt(Str(r.text));
    // OPC_NONE is left out of the count because many rows share it.
    if (r.code != OPC_NONE) {
      EXPECT_EQ(seen[r.code]++, 0) << "two texts share a code: " << Txt(Str(r.text));
    }
    // The groups typing tells apart by the code.
    EXPECT_EQ(IsAssignmentCode(e.opCode), r.priority == 3) << Txt(Str(r.text));
    // Arithmetic here spans priorities 8 to 15, so it takes in shifts and the bitwise operators,
    // but leaves out 11 and 12, which are the comparisons.
    EXPECT_EQ(IsArithmeticCode(e.opCode), r.priority >= 8 && r.priority <= 15 && r.priority != 11 &&
                                              r.priority != 12 && e.opCode != OPC_NONE)
        << Txt(Str(r.text));
    EXPECT_EQ(IsComparisonCode(e.opCode), r.priority == 11 || r.priority == 12) << Txt(Str(r.text));
    EXPECT_EQ(IsLogicalCode(e.opCode), r.priority >= 5 && r.priority <= 7) << Txt(Str(r.text));
    Expression copy;
    copy.copyValue(e);
    EXPECT_EQ(Int(copy.opCode), Int(r.code)) << Txt(Str(r.text));
    // Clearing op and setting the priority again must wipe the earlier result. The priority
    // becomes 0, which differs from the 1 given to an operator node whose text is unknown.
    e.op = false;
    e.setPriority();
    EXPECT_EQ(e.priority, 0);
    EXPECT_TRUE(e.left_to_right);
    EXPECT_EQ(Int(e.opCode), Int(OPC_NONE));
  }
  // Catches a code that has no row: every value from OPC_ASSIGN up to OPC_PRIMITIVE_END must have
  // been met exactly once.
  for (Int code = OPC_ASSIGN; code < OPC_PRIMITIVE_END; code++) EXPECT_EQ(seen[code], 1) << code;
}

// Every other short text, zero and non-ASCII units among them, is no
// operator: none may be taken for one whose text it resembles.
TEST_F(CompileRecordsTest, OtherTextsAreNoOperators) {
  const std::u16string opChars = u"!%&()*+,-./:<=>?[]^|~T{}#a";
  std::vector<std::u16string> texts;
  // Covers all texts of one and two units from 0 to 0x80, so the zero unit and the first non-ASCII
  // one are included: 129 + 129 * 129 = 16,770 texts.
  for (Int a = 0; a <= 0x80; a++) {
    texts.push_back(std::u16string(1, char16_t(a)));
    for (Int b = 0; b <= 0x80; b++) texts.push_back(std::u16string{char16_t(a), char16_t(b)});
  }
  for (char16_t a : opChars)
    for (char16_t b : opChars)
      for (char16_t c : opChars + u'\0') texts.push_back(std::u16string{a, b, c});
  texts.push_back(std::u16string{u'=', u'=', u'\0'});
  // The low byte of 0x12A is 0x2A, the code of "*", so this would pass for "->*" if only low bytes
  // were compared.
  texts.push_back(std::u16string{u'-', u'>', char16_t(0x12A)});
  Int checked = 0;
  for (const std::u16string& t : texts) {
    const OperatorRow* row = nullptr;
    // The comparison uses the full length of t, so "=" followed by a zero unit does not match the
    // row "=".
    for (const OperatorRow& r : OPERATOR_ROWS)
      if (t == r.text) row = &r;
    BStr text;
    // The length is passed explicitly because t may contain zero units. The text is only borrowed,
    // which works because t outlives it in this loop pass.
    text.setBorrowed(t.data(), Int(t.size()));
    // Starts as false, so the checks for true prove that OperatorPriority wrote it.
    Bool       ltr = false;
    const Byte priority = OperatorPriority(text, ltr);
    const Byte code = OperatorCode(text);
    const std::string shown = Txt(text.asStr());
    if (row) {
      EXPECT_EQ(priority, row->priority) << shown;
      EXPECT_EQ(ltr, row->left_to_right) << shown;
      EXPECT_EQ(Int(code), Int(row->code)) << shown;
      checked++;
    } else {
      EXPECT_EQ(priority, 1) << shown << " length " << t.size();
      EXPECT_TRUE(ltr) << shown << " length " << t.size();
      EXPECT_EQ(Int(code), Int(OPC_NONE)) << shown << " length " << t.size();
    }
  }
  Int expected = 0; // the rows' ASCII texts of one to three units were all among the texts
  for (const OperatorRow& r : OPERATOR_ROWS) {
    const std::u16string t = r.text;
    // Leaves out the empty text and "->**", which the generated lengths do not reach. The
    // non-ASCII rows drop out on the next line.
    Bool ascii = t.size() >= 1 && t.size() <= 3;
    for (char16_t u : t) ascii = ascii && u < 0x80;
    expected += ascii;
  }
  EXPECT_EQ(checked, expected);
  // The equality above would also hold with no matches at all if the table lost its rows. This
  // lower bound rules that out.
  EXPECT_GE(checked, 52);
}

TEST_F(CompileRecordsTest, FreshRecordsAndSwappedNodes) {
  Expression e;
  EXPECT_FALSE(e.text.is() || e.instance || e.target || e.op || e.member_op || e.left_to_right || e.known() ||
               e.isTemporary || e.conditional);
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(e.priority, 0);
  EXPECT_FALSE(e.symbol || e.type.base);
  EXPECT_EQ(e.parent.elms() + e.func.elms() + e.params.elms(), 0);
  EXPECT_EQ(e.origin, nullptr);
  EXPECT_EQ(e.handler, nullptr);
  EXPECT_EQ(e.mem.kind, EXPR_MEM_NONE);
  EXPECT_EQ(e.mem.index, -1);
  EXPECT_EQ(e.mem.offset + e.mem.offset2, 0);

  Expression a, b;
  a.text.set(u"left");
  a.params.setNum(3);
  a.mem.kind = EXPR_MEM_LOCAL;
  // One side owns its text and the other borrows, so the swap must carry ownership along with the
  // characters: afterwards b owns "left".
  b.text.setBorrowed(u"right");
  b.mem.kind = EXPR_MEM_CONST;
  Swap(a, b);
  EXPECT_TRUE(a.text == u"right" && a.known() && !a.params.elms());
  EXPECT_TRUE(b.text == u"left" && b.text.owned() && b.params.elms() == 3 && b.mem.kind == EXPR_MEM_LOCAL);
  // Swapping a node with itself must not lose its content.
  Swap(a, a);
  EXPECT_TRUE(a.text == u"right");

  Local l;
  EXPECT_FALSE(l.named || l.heap);
  EXPECT_EQ(l.offset, -1);
  EXPECT_EQ(l.map_cmd, -1);
  EXPECT_EQ(l.map_label, -1);
  EXPECT_EQ(l.expr, nullptr);
  EXPECT_EQ(l.token, nullptr);
}

TEST_F(CompileRecordsTest, CompilerStateLevelsAndConversionTrials) {
  Edit::Source src;
  FillSource(src, {"a + b"});
  Memc<CompileMessage> msgs;
  Compiler             c(&msgs, &src.tokens, &src, nullptr);
  EXPECT_TRUE(c.strict && !c.quiet && c.conversions && !c.accept_overloads);
  EXPECT_EQ(c.target, -1);
  EXPECT_EQ(c.labels + c.cmd_index + c.stack_size + c.depth, 0);
  EXPECT_EQ(c.cmd_next_label, -1);
  EXPECT_TRUE(c.source == &src && c.msgs == &msgs && c.tokens == &src.tokens && !c.ctx);

  {
    // The levels are kept alive together, since each raises the depth when made and lowers it when
    // destroyed. Levels beyond the limit report false from ok() but still count, which is why the
    // depth reaches 20 and then returns to exactly 0.
    std::vector<std::unique_ptr<Compiler::Level>> levels;
    for (int i = 1; i <= 20; i++) {
      levels.push_back(std::make_unique<Compiler::Level>(c, src.tokens[1]));
      EXPECT_EQ(levels.back()->ok(), i <= Compiler::MAX_DEPTH) << i;
    }
    EXPECT_EQ(c.depth, 20);
  }
  EXPECT_EQ(c.depth, 0);
  ASSERT_EQ(msgs.elms(), 1); // once, where the limit was passed
  EXPECT_EQ(Txt(msgs[0].text), "Compiler recursive loop");
  EXPECT_EQ(msgs[0].token, src.tokens[1]);

  // Set explicitly so that the last check compares against a known state.
  c.quiet = false;
  c.conversions = true;
  {
    Compiler::ConversionTrial trial(c);
    EXPECT_TRUE(c.quiet && !c.conversions);
    {
      Compiler::ConversionTrial nested(c);
      EXPECT_TRUE(c.quiet && !c.conversions);
    }
    // The nested trial puts back what it found, not the defaults. Otherwise the rest of the outer
    // trial would report messages and allow conversions again.
    EXPECT_TRUE(c.quiet && !c.conversions);
  }
  EXPECT_TRUE(!c.quiet && c.conversions);
}

TEST_F(CompileRecordsTest, MessagesOfEachTypeAtATokenIndexOrNowhere) {
  Edit::Source src;
  FillSource(src, {"a = b;"});
  ASSERT_EQ(src.tokens.elms(), 4);
  struct Row {
    Int  index;
    Int  type;
    bool token;
  };
  // The source has four tokens, so 3 is the last valid index and 4 the first past the end. Indices
  // out of range on either side keep the source and type but give no token.
  const Row rows[] = {{0, COMPILE_NOTE, true},  {3, COMPILE_WARNING, true}, {-1, COMPILE_ERROR, false},
                      {4, COMPILE_ERROR, false}, {-7, COMPILE_NOTE, false}, {1 << 30, COMPILE_WARNING, false}};
  for (const Row& r : rows) {
    CompileMessage m;
    m.set(u"Text", &src, r.index, r.type);
    EXPECT_EQ(m.type, r.type);
    EXPECT_EQ(m.source, &src);
    // The list is indexed only for rows that expect a token, so the invalid indices never reach it
    // here.
    EXPECT_EQ(m.token, r.token ? src.tokens[r.index] : nullptr) << r.index;
  }
  SymbolDeclPtr s;
  s.declare(u"MessageAtSymbol");
  s->source = &src;
  s->declToken = 2;
  CompileMessage at, none, nowhere;
  at.set(u"Here", s, COMPILE_WARNING);
  EXPECT_TRUE(at.type == COMPILE_WARNING && at.source == &src && at.token == src.tokens[2]);
  none.set(u"None", static_cast<Symbol*>(nullptr), COMPILE_NOTE);
  EXPECT_TRUE(!none.source && !none.token && none.type == COMPILE_NOTE);
  // A source is set first to show that an error given by text alone clears the old place.
  nowhere.source = &src;
  nowhere.error(u"Nowhere");
  EXPECT_TRUE(nowhere.type == COMPILE_ERROR && !nowhere.source && !nowhere.token);
  EXPECT_EQ(Txt(nowhere.text), "Nowhere");
}

TEST_F(CompileRecordsTest, CopiesAreDeepAndMayComeFromInsideTheCopy) {
  Int start = Symbols.elms();
  {
    SymbolDeclPtr held;
    held.declare(u"CopiedSym");
    Expression top;
    Expression* e = &top;
    for (int i = 0; i < 50000; i++) {
      e->text.setBorrowed(u"op");
      e->symbol = held();
      // Numbers each node by its level, so the walk below can tell that no level was skipped or
      // repeated.
      e->mem.offset = i;
      e->parent.setNum(1);
      e->parent[0].text.set(u"object");
      e->params.setNum(2);
      e->params[0].isTemporary = true;
      e = &e->params[1];
    }
    Expression copy;
    copy.copy(top);
    Int depth = 0;
    // Ends at the innermost node, which was left without parameters, so the count equals the
    // 50,000 levels built.
    for (const Expression* c = &copy; c->params.elms(); c = &c->params[1], depth++) {
      ASSERT_TRUE(c->text == u"op" && c->symbol() == held() && c->mem.offset == depth) << depth;
      ASSERT_TRUE(c->parent.elms() == 1 && c->parent[0].text == u"object" && c->params[0].isTemporary);
    }
    EXPECT_EQ(depth, 50000);
    // A node replaced by a copy of its own child.
    top.copy(top.params[1].params[1]);
    EXPECT_EQ(top.mem.offset, 2);
    EXPECT_EQ(top.params[1].mem.offset, 3);
    // A value copy leaves the lists alone.
    Expression value;
    value.params.setNum(1);
    value.copyValue(copy);
    EXPECT_TRUE(value.text == u"op" && value.params.elms() == 1 && !value.parent.elms());
  }
  EXPECT_EQ(Symbols.elms(), start);
}

TEST_F(CompileRecordsTest, ObjectChainsAndMemberOffsets) {
  Expression e;
  EXPECT_FALSE(e.hasObjectValue());
  EXPECT_FALSE(e.isPureTemporary());
  e.isTemporary = true;
  EXPECT_TRUE(e.isPureTemporary());
  e.parent.setNum(1);
  EXPECT_FALSE(e.hasObjectValue()); // a qualifying name is no value
  e.parent[0].parent.setNum(1);
  // The object sits two steps up the chain, so the search has to go beyond the direct parent.
  // Finding it also means the temporary no longer counts as pure.
  e.parent[0].parent[0].instance = true;
  EXPECT_TRUE(e.hasObjectValue());
  EXPECT_FALSE(e.isPureTemporary());

  e.addMemberOffset(8);
  EXPECT_EQ(e.mem.offset, 8);
  // From here on the node is a reference, so a further offset goes to offset2 and the 8 gathered
  // before stays as it is.
  e.type.flags |= QTF_REFERENCE;
  e.addMemberOffset(4);
  EXPECT_EQ(e.mem.offset, 8);
  EXPECT_EQ(e.mem.offset2, 4);
  Expression f;
  // Takes over both offsets but not the type, so f does not become a reference.
  f.setMemoryFrom(e);
  EXPECT_TRUE(f.mem.offset == 8 && f.mem.offset2 == 4 && !f.type.isRef());
}

TEST_F(CompileRecordsTest, CommandCopiesKeepBothBranchesAtAnyDepth) {
  Command top;
  Command* c = &top;
  for (int i = 0; i < 40000; i++) {
    c->type = CMD_IF;
    c->expr_first = i;
    c->label = i + 1;
    c->cmds_else.New().type = CMD_BREAK;
    c = &c->cmds.New();
  }
  c->type = CMD_RETURN;
  Command copy;
  copy.copy(top);
  Int depth = 0;
  // Stops at the innermost command, the only one on this path that is a return. ASSERT is used so
  // that a broken copy ends the test at the first bad level.
  for (const Command* k = &copy; k->type == CMD_IF; k = &k->cmds[0], depth++) {
    ASSERT_TRUE(k->expr_first == depth && k->label == depth + 1 && k->cmds.elms() == 1) << depth;
    ASSERT_TRUE(k->cmds_else.elms() == 1 && k->cmds_else[0].type == CMD_BREAK);
  }
  EXPECT_EQ(depth, 40000);
  // The source is two levels down, hence expr_first 2, and it must survive the release of the
  // levels above it.
  copy.copy(copy.cmds[0].cmds[0]); // from inside itself
  EXPECT_EQ(copy.expr_first, 2);
  EXPECT_EQ(copy.cmds[0].expr_first, 3);
}

// A statement without nested ones copied over one holding some, over a new
// one and over itself: the fields come across and the old nested lists go.
TEST_F(CompileRecordsTest, CommandCopiesOfLeavesReplaceWhatWasThere) {
  Command leaf;
  // The numbers are all different, so two fields mixed up by the copy would show.
  leaf.type = CMD_RETURN;
  leaf.expr_first = 4;
  leaf.expr_last = 6;
  leaf.init_first = 1;
  leaf.init_last = 2;
  leaf.step_first = 3;
  leaf.step_last = 5;
  leaf.label = 9;
  leaf.next_label = 8;
  leaf.code_pos = 7;
  Command full, fresh, same;
  full.type = CMD_IF;
  full.cmds.New().cmds.New().type = CMD_BREAK;
  full.cmds_else.New().type = CMD_CONTINUE;
  // Filled in advance, because in the loop this one is copied onto itself and must still hold the
  // leaf's values.
  same.copy(leaf);
  for (Command* to : {&full, &fresh, &same}) {
    to->copy(to == &same ? *to : leaf);
    EXPECT_TRUE(to->type == CMD_RETURN && to->expr_first == 4 && to->expr_last == 6 && to->init_first == 1 &&
                to->init_last == 2 && to->step_first == 3 && to->step_last == 5 && to->label == 9 &&
                to->next_label == 8 && to->code_pos == 7);
    EXPECT_TRUE(!to->cmds.elms() && !to->cmds_else.elms());
  }
}

// Messages sort by file (paths not case-sensitive), then by line; one
// without a file, or without a token on a line, comes first.
TEST_F(CompileRecordsTest, MessagesOrderByFileThenLine) {
  Edit::Source a, b;
  FillSource(a, {"int a;", "int b;", "int c;"});
  FillSource(b, {"int d;"});
  a.path = u"proj\\Beta.mv";
  b.path = u"PROJ\\alpha.mv";
  Memc<CompileMessage> m;
  m.New().error(u"a line 2", a.tokens[6]);
  m.New().error(u"a line 0", a.tokens[0]);
  m.New().error(u"b line 0", b.tokens[0]);
  m.New().error(u"a no token", &a, -1);
  m.New().error(u"nowhere");
  m.sort(CompileMessageOrder);
  std::vector<std::string> order;
  for (Int i = 0; i < m.elms(); i++) order.push_back(Txt(m[i].text));
  EXPECT_EQ(order, (std::vector<std::string>{"nowhere", "b line 0", "a no token", "a line 0", "a line 2"}));
  EXPECT_EQ(CompileMessageOrder(m[0], m[0]), 0);
  CompileMessage none;
  // The texts differ, "nowhere" against an empty one, and the result is still 0: text plays no
  // part in the order.
  EXPECT_EQ(CompileMessageOrder(none, m[0]), 0); // neither has a file nor a line
}
