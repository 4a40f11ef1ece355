// The statement parser: command trees and messages of function bodies,
// their labels and locals, and bodies built to break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decl_fixture.h"
#include "edit/code/command.h"
#include "edit/code/compile_message.h"

namespace StatementParserTest {
using namespace MV;
using MVTest::DeclTest;

// Runs small function bodies through Edit::Source::parseFuncBody and compares what comes out. The
// fixture wraps a text in "void f(){" and "}" and parses it into a command list and a message
// list, which two printers turn into strings that tables of rows can state. Other tests read what
// the parse leaves on the tokens and the function symbol: spaces, labels, locals, initializer
// names and the mark of a parsed body. That mark stops a second parse, so a function must be
// tokenized again, or its mark cleared, before it can be parsed once more.
const char* KindName(Int type) {
  // The command type is the index into this array, so the entries must stay in the order of the
  // CMD_ values; a type outside 0 to 14 prints as "?".
  static const char* names[] = {"none", "expr",     "group", "if",   "for",       "while",         "do",   "switch",
                                "return", "break", "continue", "goto", "goto_cond", "goto_cond_n", "label"};
  return type >= 0 && type < 15 ? names[type] : "?";
}

// Both ends count, and b below a gives an empty string, which is how a command without an
// expression prints: "return;" becomes "return()".
std::string Range(const Edit::Source& s, Int a, Int b) {
  std::string out;
  for (Int i = a; i <= b; i++) out += (i > a ? " " : "") + Txt(s.tokens[i]->text.asStr());
  return out;
}

// Calls itself for the nested lists, so the string shows the shape of the tree. An empty list
// prints no braces, so "do }", which has no commands, shows as "do()".
std::string DumpCmds(const Edit::Source& s, const Memc<Command>& cmds) {
  std::string out;
  for (Int i = 0; i < cmds.elms(); i++) {
    const Command& c = cmds[i];
    if (i) out += "; ";
    out += KindName(c.type);
    if (c.type == CMD_FOR)
      out += "(" + Range(s, c.init_first, c.init_last) + ";" + Range(s, c.expr_first, c.expr_last) + ";" +
             Range(s, c.step_first, c.step_last) + ")";
    else
      out += "(" + Range(s, c.expr_first, c.expr_last) + ")";
    if (c.cmds.elms()) out += "{" + DumpCmds(s, c.cmds) + "}";
    if (c.cmds_else.elms()) out += "else{" + DumpCmds(s, c.cmds_else) + "}";
  }
  return out;
}

class StatementParser : public DeclTest {
 protected:
  // The function "f" of a source "void f(){" + body + "}" (its body starts
  // at token 5); the body parsed into cmds and msgs.
  Edit::Source& body(const std::string& text) {
    // The tokens void, f, (, ) and { take the indexes 0 to 4, hence the 5 added or subtracted
    // wherever a test speaks of a token of the body.
    Edit::Source& s = source({"void f(){" + text + "}"});
    func = s.tokens.elms() > 1 ? s.tokens[1]->symbol() : null;
    cmds.clear();
    msgs.clear();
    s.parseFuncBody(func, cmds, msgs);
    return s;
  }
  // "text|k" per message, k the token's index from the body's start.
  std::string messages(const Edit::Source& s) const {
    std::string out;
    for (Int i = 0; i < msgs.elms(); i++) {
      // Stays -1 when the message's token is not one of this source's tokens, so a message on a
      // foreign or null token shows up in the compared string.
      Int at = -1;
      for (Int k = 0; k < s.tokens.elms(); k++)
        if (s.tokens[k] == msgs[i].token) at = k - 5;
      out += (i ? "\n" : "") + Txt(msgs[i].text) + "|" + std::to_string(at);
      EXPECT_EQ(msgs[i].type, COMPILE_ERROR);
    }
    return out;
  }

  Symbol*              func = null;
  Memc<Command>        cmds;
  Memc<CompileMessage> msgs;
};

struct StatementRow {
  const char* body;
  const char* tree;
  const char* messages;
};

TEST_F(StatementParser, CommandTreesAndMessages) {
  // A row may hold its own '}', which ends the function early. In "do x; while(a) }" the tokens
  // count do 0, x 1, ; 2, while 3, ( 4, a 5, ) 6, } 7, so the missing ';' is reported at 7. A
  // faulty header still yields its command, and parsing goes on behind it: "while(a;b) c;" gives
  // "while(); expr(c)", with the message on the ')' at 5.
  const StatementRow rows[] = {
      {"if(a) b; else c;", "if(a){expr(b)}else{expr(c)}", ""},
      {"if(a){b; c;} else {d;}", "if(a){expr(b); expr(c)}else{expr(d)}", ""},
      {"for(;;) x;", "for(;;){expr(x)}", ""},
      {"for(i=0; i!=n; i++){x; y;}", "for(i = 0;i != n;i ++){expr(x); expr(y)}", ""},
      {"for(i;j) x;", "for(i;;); expr(x)", "'for' should be of following format: \"for(initialize; condition; step)\"|5"},
      {"do x; while(a) }", "do(a){expr(x)}", "\"do .. while(..)\" should be followed by ';', while encountered '}'|7"},
      {"do {x;} while(a);", "do(a){expr(x)}", ""},
      {"do }", "do()", "No commands after 'do'|1\n\"do ..\" should be followed by 'while' : \"do .. while\", while encountered '}'|1"},
      {"do x; y;", "do(){expr(x)}; expr(y)", "\"do ..\" should be followed by 'while' : \"do .. while\", while encountered 'y'|3"},
      {"a = b if(c) d;", "if(c){expr(d)}", "Unexpected 'if'|3"},
      {"L: x; L: y;", "label(L); expr(x); label(L); expr(y)", "Label redefinition|4"},
      {";", "", ""},
      {"return;", "return()", ""},
      {"return a+b; break; continue;", "return(a + b); break(); continue()", ""},
      {"goto M;", "goto(M)", ""},
      {"while(a) b;", "while(a){expr(b)}", ""},
      {"while(a;b) c;", "while(); expr(c)", "Unexpected ';' inside \"while(..)\"|5"},
      {"while x;", "while(); expr(x)", "'while' should be followed by '(' : \"while(..)\", while encountered 'x'|1"},
      {"while(a) }", "while(a)", "No commands after \"while(..)\"|4"},
      {"if x;", "if(); expr(x)", "'if' should be followed by '(' : \"if(..)\", while encountered 'x'|1"},
      {"if(a) }", "if(a)", "No commands after \"if(..)\"|4"},
      {"if(a) x; else }", "if(a){expr(x)}", "No commands after \"if(..).. else\"|7"},
      {"if(a}) b;", "if()", "Unexpected '}' encountered after \"if(..\"|3"},
      {"if(a;b) c;", "if(); expr(c)", "Unexpected ';' inside \"if(..)\"|5"},
      {"for x;", "for(;;); expr(x)", "'for' should be followed by '(' : \"for(..)\", while encountered 'x'|1"},
      {"for(a}", "for(;;)", "Unexpected '}' encountered after \"for(..\"|3"},
      {"for(;;) }", "for(;;)", "No commands after \"for(..)\"|5"},
      {"switch(a){ case 1: b; }", "switch(a){expr(case 1 : b)}", ""},
      {"switch x;", "switch(); expr(x)", "'switch' should be followed by '(' : \"switch(..)\", while encountered 'x'|1"},
      {"switch(a;) x;", "switch(); expr(x)", "Unexpected ';' inside \"switch(..)\"|4"},
      {"switch(a) }", "switch(a)", "No commands after \"switch(..)\"|4"},
      {"else x;", "expr(x)", "Unexpected 'else'|0"},
      {"{ a; { b; } }", "group(a ; { b ; }){expr(a); group(b ;){expr(b)}}", ""},
      {"{}", "group()", ""},
      {"x = 1 }", "", "Unexpected '}'|3"},
      {"return { }", "group()", "Unexpected '{'|1"},
      {"f(a, (b)); if(g(x)) y; else if(z) w;", "expr(f ( a , ( b ) )); if(g ( x )){expr(y)}else{if(z){expr(w)}}", ""},
  };
  for (const StatementRow& row : rows) {
    SCOPED_TRACE(row.body);
    Edit::Source& s = body(row.body);
    // A null function would make the parse yield nothing, and rows that expect an empty tree would
    // pass for the wrong reason.
    ASSERT_TRUE(func);
    EXPECT_EQ(DumpCmds(s, cmds), row.tree);
    EXPECT_EQ(messages(s), row.messages);
    sources.clear();
  }
}

// An earlier build marks a call's angle brackets as a template's; a message
// quoting one shows the bracket that is in the text.
TEST_F(StatementParser, MarkedTemplateBracketsAreQuotedAsWritten) {
  struct Row {
    const char* body;
    Int         marked; // token from the body's start
    Bool        open;
    const char* messages;
  };
  const Row rows[] = {
      {"if>(x);", 1, false, "'if' should be followed by '(' : \"if(..)\", while encountered '>'|1"},
      {"if<(x);", 1, true, "'if' should be followed by '(' : \"if(..)\", while encountered '<'|1"},
      {"for>(;;);", 1, false, "'for' should be followed by '(' : \"for(..)\", while encountered '>'|1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    Edit::Source& s = source({"void f(){" + std::string(row.body) + "}"});
    // The mark has to go on between tokenizing and parsing, which is why the steps of body() are
    // written out here instead of calling it.
    Token&        t = *s.tokens[5 + row.marked];
    if (row.open) t.setTemplateOpen();
    else t.setTemplateClose();
    func = s.tokens[1]->symbol();
    cmds.clear();
    msgs.clear();
    s.parseFuncBody(func, cmds, msgs);
    EXPECT_EQ(messages(s), row.messages);
  }
}

TEST_F(StatementParser, ParsedOncePerTokenization) {
  Edit::Source& s = body("x; y;");
  EXPECT_EQ(cmds.elms(), 2);
  EXPECT_TRUE(func->flags & SYMF_BODY_PARSED);
  Memc<Command>        again;
  Memc<CompileMessage> m;
  s.parseFuncBody(func, again, m);
  EXPECT_EQ(again.elms(), 0);
  // a new tokenization declares the function again, without the mark
  s.parse(0, -1);
  func = s.tokens[1]->symbol();
  ASSERT_TRUE(func);
  EXPECT_FALSE(func->flags & SYMF_BODY_PARSED);
  s.parseFuncBody(func, again, m);
  EXPECT_EQ(again.elms(), 2);
}

TEST_F(StatementParser, InactiveSourcesAndBodilessFunctions) {
  Edit::Source& s = body("x;");
  cmds.clear();
  Memc<CompileMessage> m;
  // body() has already parsed the function. Without clearing its mark the next call would return
  // for that reason, and the test of the active flag would prove nothing.
  func->flags &= ~SYMF_BODY_PARSED;
  s.active = false;
  s.parseFuncBody(func, cmds, m);
  EXPECT_EQ(cmds.elms(), 0);
  // A refused parse must leave the mark off, or the body would stay unparsed once the source
  // becomes active.
  EXPECT_FALSE(func->flags & SYMF_BODY_PARSED);
  // The source is still inactive; being a header is enough to have its body parsed.
  s.header = true;
  s.parseFuncBody(func, cmds, m);
  EXPECT_EQ(cmds.elms(), 1);
  Edit::Source& d = source({"void g();"});
  Symbol*       g = d.tokens[1]->symbol();
  ASSERT_TRUE(g);
  d.parseFuncBody(g, cmds, m);
  EXPECT_EQ(cmds.elms(), 1);
  s.parseFuncBody(null, cmds, m);
  EXPECT_EQ(m.elms(), 0);
}

TEST_F(StatementParser, SpacesOfBlocksAndConditions) {
  Edit::Source& s = body("if(a) b; { c; }");
  // if ( a ) b ; { c ; }
  Symbol* cond = s.tokens[5 + 2]->parent;
  // The statement's space lies inside the condition's, so a name declared in the condition can be
  // seen by the statement it governs.
  Symbol* then = s.tokens[5 + 4]->parent;
  Symbol* group = s.tokens[5 + 7]->parent;
  ASSERT_TRUE(cond && then && group);
  EXPECT_EQ(s.tokens[5]->parent, func);
  EXPECT_EQ(s.tokens[5 + 1]->parent, func); // the "("
  EXPECT_EQ(s.tokens[5 + 3]->parent, func); // the ")"
  EXPECT_EQ(cond->type, SYMBOL_SPACE);
  EXPECT_EQ(cond->parent(), func);
  EXPECT_EQ(then->parent(), cond);
  EXPECT_EQ(group->parent(), func);
  EXPECT_EQ(s.tokens[5 + 6]->parent, group); // the "{"
  // A space records where it starts: the block at its "{", token 11, and the condition at its
  // first token behind the "(", token 7.
  EXPECT_EQ(group->declToken, 5 + 6);
  EXPECT_EQ(cond->declToken, 5 + 2);
  EXPECT_EQ(cond->depth, func->depth + 1);
  EXPECT_TRUE(cond->flags & SYMF_HIDDEN);
  EXPECT_FALSE(cond->flags & (SYMF_TYPE | SYMF_TRANSPARENT));
  EXPECT_EQ(Txt(cond->key).rfind(Txt(func->key) + "\\Nameless ", 0), 0u);
  EXPECT_EQ(cond->source, static_cast<CodeSource*>(&s));
}

TEST_F(StatementParser, LabelsAndGotos) {
  Edit::Source& s = body("goto L; L: x; goto M;");
  // goto L ; L : x ; goto M ;
  Symbol* label = s.tokens[5 + 3]->symbol();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->type, SYMBOL_LABEL);
  EXPECT_EQ(label->key, func->key + u"\\@L");
  EXPECT_EQ(label->parent(), func);
  EXPECT_EQ(label->declToken, 5 + 3);
  // The goto stands before the label, so it can be bound only once the label further on is known.
  EXPECT_EQ(s.tokens[5 + 1]->symbol(), label);
  EXPECT_EQ(s.tokens[5 + 8]->symbol(), nullptr);
  ASSERT_EQ(func->members.elms(), 1);
  EXPECT_EQ(func->members[0], label);
}

TEST_F(StatementParser, LocalsDeclaredInTheirSpaces) {
  Edit::Source& s = source({"class V{int x;}", "void f(){ int a = 1; { V v; float b, c; } a = 2; }"});
  func = nullptr;
  for (Int i = 0; i + 1 < s.tokens.elms(); i++)
    if (s.tokens[i]->text == "f") func = s.tokens[i]->symbol();
  ASSERT_TRUE(func);
  s.parseFuncBody(func, cmds, msgs);
  EXPECT_EQ(msgs.elms(), 0);
  std::vector<std::string> found;
  for (Int i = 0; i < s.tokens.elms(); i++) {
    Token& t = *s.tokens[i];
    // Keeps the tokens that declare a variable: a later use such as "a = 2" has the same symbol,
    // but its declToken is the earlier index.
    if (!t.symbol || t.symbol->type != SYMBOL_VAR || t.symbol->declToken != i || !t.symbol->parent) continue;
    Symbol* p = t.symbol->parent();
    if (p == func) found.push_back(Txt(t.symbol->name) + "@f");
    else if (p->type == SYMBOL_SPACE && p->parent() == func) found.push_back(Txt(t.symbol->name) + "@block");
  }
  EXPECT_EQ(found, (std::vector<std::string>{"a@f", "v@block", "b@block", "c@block"}));
}

// What a body declares is a local of its function, whatever its name says:
// declared outside, it would outlive the body's locals (which a build
// clears before parsing the bodies again) and become one more function.
TEST_F(StatementParser, DeclarationsStayInTheBody) {
  for (const char* text : {"int T.n(){}", "friend int g(){}", "int operator+(T a, T b){}", "int m(int T.x){}"}) {
    SCOPED_TRACE(text);
    Edit::Source& s = source({"class T{}", std::string("void f(){") + text + "}"});
    func = nullptr;
    // Becomes the index of the "{": f is at i, then "(", ")" and "{" at i + 3.
    Int body = 0;
    for (Int i = 0; i + 1 < s.tokens.elms() && !func; i++)
      if (s.tokens[i]->text == "f") func = s.tokens[i]->symbol(), body = i + 3;
    ASSERT_TRUE(func);
    s.parseFuncBody(func, cmds, msgs);
    Int declared = 0;
    for (Int i = body; i < s.tokens.elms(); i++) {
      const Token& t = *s.tokens[i];
      if (!t.decl || !t.symbol) continue;
      declared++;
      // The outermost function is compared, not the parent, because parameters and nested
      // functions lie deeper than f's own members.
      EXPECT_EQ(t.symbol->outermostFunc(), func) << Txt(t.symbol->key);
    }
    // Guards against a loop that met no declaration and so checked nothing.
    EXPECT_GT(declared, 0);
    sources.clear();
  }
}

TEST_F(StatementParser, ConstructorInitializerNames) {
  Edit::Source& s = source({"class A{int x, y; A() : x(1), y(2) {} }"});
  Symbol*       ctor = nullptr;
  // The name A followed by "(" is the constructor; in "class A{" a "{" follows.
  for (Int i = 0; i + 1 < s.tokens.elms(); i++)
    if (s.tokens[i]->text == "A" && s.tokens[i + 1]->text == "(") ctor = s.tokens[i]->symbol();
  ASSERT_TRUE(ctor);
  s.parseFuncBody(ctor, cmds, msgs);
  ASSERT_EQ(ctor->initMembers.elms(), 2);
  EXPECT_EQ(Txt(ctor->initMembers[0]->name), "x");
  EXPECT_EQ(Txt(ctor->initMembers[1]->name), "y");
}

// Bodies built to exhaust the stack or run off the tokens end with
// messages, never a crash.
TEST_F(StatementParser, HostileBodies) {
  std::string blocks(10000, '{');
  Edit::Source& s = body(blocks);
  // One message for the entire body: the levels already open must not add their own about the
  // missing "}".
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(Txt(msgs[0].text), "Statement nesting too deep");
  // The block at index MAX_STATEMENT_DEPTH from the body's start is the first refused, as the ones
  // at 0 to MAX_STATEMENT_DEPTH - 1 use up the depth.
  EXPECT_EQ(msgs[0].token, s.tokens[5 + Edit::Source::MAX_STATEMENT_DEPTH]);
  sources.clear();

  std::string ifs;
  for (int k = 0; k < 10000; k++) ifs += "if(a) ";
  body(ifs + "x;");
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(Txt(msgs[0].text), "Statement nesting too deep");
  sources.clear();

  for (const char* end : {"if", "if(", "for(", "for(;", "do", "do x; while", "do x; while(a)", "while(a)", "x", "L:", "{{{",
                          "return", "if(a) x; else", "}}}} x;"}) {
    SCOPED_TRACE(end);
    // body() would add a closing "}", and here the tokens must run out inside the function.
    Edit::Source& e = source({std::string("void f(){") + end});
    func = e.tokens[1]->symbol();
    cmds.clear();
    msgs.clear();
    e.parseFuncBody(func, cmds, msgs);
    for (Int i = 0; i < msgs.elms(); i++) EXPECT_FALSE(Txt(msgs[i].text).empty());
    sources.clear();
  }
}
} // namespace StatementParserTest
