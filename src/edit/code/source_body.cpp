// Function bodies: the statement parser that turns a body's tokens into
// Command records with a hidden space per block, condition and loop, the
// labels, and a second pass that lets the declarators parser declare the
// locals. Expressions are not parsed here: statements keep token ranges.
// Errors become messages and the parse goes on; only nesting deeper than
// MAX_STATEMENT_DEPTH ends it, so hostile bodies cannot exhaust the stack.
#include "edit/code/declarations.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_names.h"
#include "edit/code/token_scan.h"

namespace MV::Edit {
namespace {
// The tests here accept a null token, so callers can pass what TokenAt gave them at the end of the
// tokens without checking it first.
Bool IsKeyword(const Token* t, CChar8* word) { return t && t->type == TOKEN_KEYWORD && TextIs(t->text, word); }
Bool IsOp(const Token* t, Char8 c) { return t && t->type == TOKEN_OPERATOR && t->text == c; }

// Keywords that start a statement of their own and so cut an expression.
Bool IsStatementKeyword(const Token* t) {
  static CChar8* const words[] = {"if", "for", "while", "do", "return", "break", "continue", "goto", "else"};
  if (!t || t->type != TOKEN_KEYWORD) return false;
  for (CChar8* w : words)
    if (TextIs(t->text, w)) return true;
  return false;
}

// A bracket an earlier pass marked as a template's is quoted as the text has
// it: the mark is the parser's, and the message of a later build must read
// as the first did.
Str Encountered(CChar8* text, const Token& t) {
  // The text passed in must end with an open quote, which each return closes: "Unexpected '" with
  // the token "}" reads "Unexpected '}'".
  if (t.isTemplateOpen()) return Str(text) + "<'";
  if (t.isTemplateClose()) return Str(text) + ">'";
  return Str(text) + t.text.asStr() + "'";
}

// One more parseCommand under way for as long as it lives.
struct DepthStep {
  // A reference to the parser's own counter, so the destructor gives the level back on whichever
  // return parseCommand takes.
  Int& depth;
  explicit DepthStep(Int& d) : depth(d) { depth++; }
  ~DepthStep() { depth--; }
};

// The common set-up of a space or label on its first declaration.
void SetUpLocal(Symbol& s, Symbol* parent, SYMBOL_TYPE kind, Int token, CodeSource* source) {
  s.clear();
  s.parent = parent;
  s.type = kind;
  s.varType = VAR_NONE;
  // Symbol depths are bytes; bodies nest far less than that before the
  // statement depth limit, but a deep class nesting must not wrap it.
  s.depth = parent ? Byte(parent->depth < 255 ? parent->depth + 1 : 255) : 0;
  s.declToken = token;
  s.source = source;
  s.flags &= ~(SYMF_TYPE | SYMF_SPACE_AFTER | SYMF_TRANSPARENT);
  s.flags |= SYMF_HIDDEN;
}

// Labels are keyed by function and not by block, so a goto finds its label from whatever block it
// stands in. The "@" cannot begin a C++ identifier, which keeps label "x" apart from a local named
// "x": in a function with key F the label becomes F\@x.
Str LabelKey(Symbol* func, const BStr& name) {
  Str key = func ? func->key + u'\\' : Str();
  key += u'@';
  key += name.asStr();
  return key;
}
} // namespace

// Finds the first "{" or ";" from token i on. There are three outcomes a caller must tell apart:
// -1 for an index out of range (the unsigned compare also catches negative ones), the token count
// when neither was found, or an index that may be that of a ";".
Int Source::bodyStart(Int i) const {
  if (UInt(i) >= UInt(tokens.elms())) return -1;
  for (; i < tokens.elms(); i++)
    if (tokens[i]->text == '{' || tokens[i]->text == ';') return i;
  return tokens.elms();
}

// Declares a nameless child space of parent. If the declaration fails, the record just appended is
// taken off again and parent itself is returned, so the parse goes on with the outer scope and
// callers need no check of their own.
Symbol* Source::newLocalSpace(Symbol* parent, Int token) {
  Str     key = (parent ? parent->key + u'\\' : Str()) + NamelessName(parent);
  Symbol* s = decls.New().declare(key);
  if (!s) {
    decls.removeLast();
    return parent;
  }
  // Only a first declaration fills the symbol in; a repeated one must not clear what the symbol
  // already holds.
  if (s->declCount == 1) SetUpLocal(*s, parent, SYMBOL_SPACE, token, parent ? parent->source : null);
  return s;
}

void Source::parseFuncBody(Symbol* func, Memc<Command>& cmds, Memc<CompileMessage>& msgs) {
  // 1. once per tokenization, for sources whose symbols are read
  if (!func || func->source != this || (!active && !header) || !(func->flags & SYMF_HAS_BODY) || (func->flags & SYMF_BODY_PARSED)) return;
  // Set before the body is looked for, so a function whose "{" is not found is not tried again on
  // each call.
  func->flags |= SYMF_BODY_PARSED;
  // 2. the body's "{"
  Int start = bodyStart(func->declToken);
  if (start < 0 || start >= tokens.elms() || tokens[start]->text != '{') return;
  // 3. the names of a constructor's initializer list
  func->initMembers.clear();
  Symbol* cls = func->parentNonTransparent();
  // The initializer list lies between the declaration's name and the "{", so only that stretch is
  // searched. Marked names that FindChild does not resolve keep the symbol they had.
  for (Int i = func->declToken; i <= start; i++) {
    Token& t = *tokens[i];
    if (!t.mark || t.type != TOKEN_NAME) continue;
    SymbolPtr member = FindChild(t.text.asStr(), cls);
    if (!member) continue;
    t.symbol = member;
    func->initMembers.New() = member;
  }
  // 4. the statements
  Int first = start + 1, i = first;
  // parseCommand reads both of these on entry: a cut flag left set would make it refuse the first
  // statement.
  _statement_depth = 0;
  _statements_cut = false;
  // Moves i past the "}" that closes the body, or to where the tokens or the depth ran out. The
  // locals pass below uses it as its end, and needs this pass first because it reads each token's
  // parent and the labels declared here.
  parseCommands(i, func, cmds, msgs);
  _statements_cut = false;
  // 5. the locals
  declareLocals(first, i);
}

// Walks the tokens flat, with no regard to statements; the scope of each one is the parent that
// the statement pass stored in it.
void Source::declareLocals(Int first, Int end) {
  Str                 scratch;
  Memc<QualifiedType> args; // one block for every token's type arguments
  for (Int i = first; i < end && i < tokens.elms();) {
    Token& t = *tokens[i];
    Int    next = i + 1;
    // Must stay ahead of the operator branch below, which would otherwise swallow the ">".
    if (t.text == '>') {
      MarkTemplateCall(tokens, i);
    } else if (IsKeyword(&t, "goto")) {
      if (Token* name = TokenAt(tokens, i + 1)) {
        SymbolPtr label;
        label.find(LabelKey(t.parent ? t.parent->enclosingFunc() : null, name->text));
        // Labels were all declared by the first pass, so a jump forward resolves like a jump back.
        // A name without a label gets null, which also drops a symbol left from before.
        name->symbol = label && label->declared() && label->type == SYMBOL_LABEL ? label() : null;
      }
      // Only a "::" that follows something is skipped here; a leading one, as in "::Type x", goes
      // on to the last branch, where a type may start.
      next = i + 2;
    } else if (IsScopeToken(tokens, i) && i > 0 &&
               (tokens[i - 1]->text == ')' || tokens[i - 1]->text == ']' || IsWordToken(tokens[i - 1]) ||
                tokens[i - 1]->isTemplateClose())) {
      // a member after an object: no declaration starts here
    } else if (t.type == TOKEN_OPERATOR && !(t.text == '~') && !IsScopeToken(tokens, i)) {
      // no declaration starts at an operator but "::" and a destructor's "~"
      // (the type parser refuses the others at once, after a lookup of
      // keywords this skips for most of a body's tokens)
    } else if (t.type == TOKEN_NUMBER || t.type == TOKEN_CHAR8 || t.type == TOKEN_CHAR16 || t.type == TOKEN_TEXT8 ||
               t.type == TOKEN_TEXT16) {
      // nor at a literal, which the type parser refuses as it stands
    } else {
      Symbol* type = null;
      if (IsParamDeclStart(tokens, i, scratch, type, args, t.parent) && type && (type->flags & SYMF_TYPE) &&
          IsDeclarationStart(tokens, type, i)) {
        // The test above only looked ahead, so the type is read again from i, with the arguments
        // it may have collected cleared first.
        Int at = i;
        args.clear();
        ParseType(tokens, at, scratch, t.parent, args);
        RecursionGuard guard;
        Memc<Int>      lists;
        ParseDeclarators(type, decls, tokens, at, i, DECL_BLOCK, scratch, args, lists, null, guard);
        // Resumes after what the declaration used up. As next is at least i + 1, the walk moves
        // forward even when the parse did not.
        if (at > next) next = at;
      }
      args.clear(); // its references go where a list of this token's own would
    }
    i = next;
  }
}

// Ends when parseCommand returns false: at a "}", which is then already consumed, at the end of
// the tokens, or once the depth limit has cut the parse.
void Source::parseCommands(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs) {
  while (parseCommand(i, space, cmds, msgs)) {
  }
}

// Reads one statement at i. True means that the list may go on, and is also returned after an
// error, since the helpers leave i at a token from which the next statement can be read.
Bool Source::parseCommand(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs) {
  if (_statements_cut) return false;
  Token* t = TokenAt(tokens, i);
  if (!t) return false;
  // Counts nested calls and not braces alone. In "{ { x; } }" the x is at depth 3, while in "if
  // (a) { x; }" it is at depth 2, because parseBranch takes the braces itself.
  DepthStep step(_statement_depth);
  if (_statement_depth > MAX_STATEMENT_DEPTH) {
    msgs.New().error("Statement nesting too deep", t);
    // Makes each further parseCommand return false at once, so the enclosing levels unwind without
    // reading more statements.
    _statements_cut = true;
    return false;
  }
  t->parent = space;
  i++;
  if (t->type == TOKEN_KEYWORD) {
    if (TextIs(t->text, "if")) {
      // The reference stays good during the nested parse because inner statements are added to
      // c.cmds or c.cmds_else, not to cmds, so cmds does not grow meanwhile.
      Command& c = cmds.New();
      c.type = CMD_IF;
      parseIf(i, space, c, msgs);
      return true;
    }
    if (TextIs(t->text, "for")) {
      Command& c = cmds.New();
      c.type = CMD_FOR;
      parseFor(i, space, c, msgs);
      return true;
    }
    if (TextIs(t->text, "while") || TextIs(t->text, "switch")) {
      Bool     loop = TextIs(t->text, "while");
      Command& c = cmds.New();
      c.type = loop ? CMD_WHILE : CMD_SWITCH;
      Token* open = TokenAt(tokens, i);
      if (!open) return true;
      if (open->text != '(') {
        msgs.New().error(Encountered(loop ? "'while' should be followed by '(' : \"while(..)\", while encountered '"
                                          : "'switch' should be followed by '(' : \"switch(..)\", while encountered '",
                                     *open),
                         open);
        return true;
      }
      open->parent = space;
      i++;
      // One space serves both condition and body, so a variable declared in the condition is
      // visible in the body.
      Symbol* w = newLocalSpace(space, i);
      if (!parseCondition(i, space, w, c, msgs, loop ? "while" : "switch")) return true;
      parseBranch(i, w, c.cmds, msgs, loop ? "No commands after \"while(..)\"" : "No commands after \"switch(..)\"");
      return true;
    }
    if (TextIs(t->text, "do")) {
      Command& c = cmds.New();
      c.type = CMD_DO;
      parseDo(i, space, c, msgs);
      return true;
    }
    if (TextIs(t->text, "return")) return parseSimpleCommand(i, space, cmds, msgs, CMD_RETURN), true;
    if (TextIs(t->text, "break")) return parseSimpleCommand(i, space, cmds, msgs, CMD_BREAK), true;
    if (TextIs(t->text, "continue")) return parseSimpleCommand(i, space, cmds, msgs, CMD_CONTINUE), true;
    if (TextIs(t->text, "goto")) return parseSimpleCommand(i, space, cmds, msgs, CMD_GOTO), true;
    if (TextIs(t->text, "else")) {
      msgs.New().error("Unexpected 'else'", t);
      return true;
    }
    // Any other keyword, such as a type's, belongs to the statement, so i steps back to put it
    // inside the token range.
    i--;
    parseSimpleCommand(i, space, cmds, msgs, CMD_EXPR);
    return true;
  }
  if (IsOp(t, '{')) {
    Command& c = cmds.New();
    c.type = CMD_GROUP;
    // The range covers what is between the braces. With "{ x ; }" at tokens 20 to 23, expr_first
    // is 21, i ends at 24 and expr_last is 22; an empty "{}" gives a last that is one below the
    // first.
    c.expr_first = i;
    Symbol* g = newLocalSpace(space, i - 1);
    t->parent = g;
    parseCommands(i, g, c.cmds, msgs);
    c.expr_last = i - 2;
    return true;
  }
  // The "}" is consumed here and ends the list of the enclosing parseCommands. Its parent is
  // already the space of the block it closes.
  if (IsOp(t, '}')) return false;
  // Tested only at the start of a statement, so the ":" of "a ? b : c" is not taken for a label's.
  if (t->type == TOKEN_NAME && TokenIs(tokens, i, ':')) {
    parseLabel(i - 1, space, cmds, msgs);
    tokens[i]->parent = space;
    i++;
    return true;
  }
  i--;
  parseSimpleCommand(i, space, cmds, msgs, CMD_EXPR);
  return true;
}

void Source::parseLabel(Int at, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs) {
  Token&  name = *tokens[at];
  Symbol* func = space ? space->enclosingFunc() : null;
  Symbol* label = decls.New().declare(LabelKey(func, name.text));
  if (!label) {
    decls.removeLast();
  } else {
    // The parent is the function and not the block, in keeping with the key.
    if (label->declCount == 1) SetUpLocal(*label, func, SYMBOL_LABEL, at, this);
    name.symbol = label;
    if (label->declCount < 2) {
      if (func) func->members.New() = label;
    } else {
      msgs.New().error("Label redefinition", &name);
    }
  }
  // Recorded for a redefined label too, so the command list still mirrors the text.
  Command& c = cmds.New();
  c.type = CMD_LABEL;
  c.expr_first = c.expr_last = at;
}

// Reads up to the ";" and records the tokens before it. A token that cuts the statement is
// reported but not consumed, and no command is recorded; the caller's list then reads that token
// as a statement or as its end.
void Source::parseSimpleCommand(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs, Int type) {
  Int first = i;
  for (;;) {
    Token* t = TokenAt(tokens, i);
    if (!t) return;
    if (IsOp(t, '{') || IsOp(t, '}') || IsStatementKeyword(t)) {
      msgs.New().error(Encountered("Unexpected '", *t), t);
      return;
    }
    t->parent = space;
    i++;
    if (t->text == ';') {
      // A lone ";" leaves no command, but "return;" does, with an empty range whose last is one
      // below its first.
      if (type == CMD_EXPR && i - 1 == first) return;
      Command& c = cmds.New();
      c.type = type;
      c.expr_first = first;
      c.expr_last = i - 2;
      return;
    }
  }
}

// Reads the body of a branch or loop straight into the given space, with or without braces. False
// means only that a "}" stood where the body should be; that token is left for the enclosing block
// to close on.
Bool Source::parseBranch(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs, CChar8* noCommands) {
  Token* t = TokenAt(tokens, i);
  if (!t) return true;
  if (IsOp(t, '}')) {
    msgs.New().error(noCommands, t);
    return false;
  }
  if (IsOp(t, '{')) {
    t->parent = space;
    i++;
    parseCommands(i, space, cmds, msgs);
    return true;
  }
  parseCommand(i, space, cmds, msgs);
  return true;
}

// Expects i just past the "(". Tokens up to the matching ")" get the parent inside, and the ")"
// itself gets space. On success i is past the ")".
Bool Source::parseCondition(Int& i, Symbol* space, Symbol* inside, Command& cmd, Memc<CompileMessage>& msgs,
                            CChar8* what) {
  cmd.expr_first = i;
  Int parens = 0, braces = 0, semicolon = -1;
  for (;; i++) {
    Token* t = TokenAt(tokens, i);
    if (!t) return false;
    if (IsOp(t, '}') && !braces) {
      msgs.New().error(Str("Unexpected '}' encountered after \"") + what + "(..\"", t);
      return false;
    }
    t->parent = inside;
    if (IsOp(t, '(')) parens++;
    else if (IsOp(t, '{')) braces++;
    else if (IsOp(t, '}')) braces--;
    else if (t->text == ';') {
      // Only remembered here and reported at the closing ")", so that i is past the whole
      // condition when the parse goes on.
      if (semicolon < 0) semicolon = i;
    } else if (IsOp(t, ')') && !parens--) {
      t->parent = space;
      i++;
      if (semicolon >= 0) {
        msgs.New().error(Str("Unexpected ';' inside \"") + what + "(..)\"", t);
        return false;
      }
      cmd.expr_last = i - 2;
      return true;
    }
  }
}

Bool Source::parseIf(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs) {
  Token* open = TokenAt(tokens, i);
  if (!open) return false;
  if (open->text != '(') {
    msgs.New().error(Encountered("'if' should be followed by '(' : \"if(..)\", while encountered '", *open), open);
    return false;
  }
  open->parent = space;
  i++;
  Symbol* c = newLocalSpace(space, i);
  if (!parseCondition(i, space, c, cmd, msgs, "if")) return false;
  if (!TokenAt(tokens, i)) return true;
  // Both branches are children of the condition's space: each sees a variable declared in the
  // condition, but neither sees the other's locals.
  Symbol* then = newLocalSpace(c, i);
  if (!parseBranch(i, then, cmd.cmds, msgs, "No commands after \"if(..)\"")) return true;
  Token* e = TokenAt(tokens, i);
  // An inner "if" reaches this test before the outer one does, so an "else" goes to the nearest
  // "if". In an "else if" chain each link nests one parseCommand deeper and counts towards the
  // depth limit.
  if (!IsKeyword(e, "else")) return true;
  e->parent = space;
  i++;
  if (!TokenAt(tokens, i)) return true;
  Symbol* other = newLocalSpace(c, i);
  parseBranch(i, other, cmd.cmds_else, msgs, "No commands after \"if(..).. else\"");
  return true;
}

void Source::parseFor(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs) {
  Token* open = TokenAt(tokens, i);
  if (!open) return;
  if (open->text != '(') {
    msgs.New().error(Encountered("'for' should be followed by '(' : \"for(..)\", while encountered '", *open), open);
    return;
  }
  open->parent = space;
  i++;
  Symbol* f = newLocalSpace(space, i);
  Symbol* inside = f;
  // With "for(a;b;c)" at tokens 0 to 7, the ranges are 2 to 2, 4 to 4 and 6 to 6. A part left out
  // has a last one below its first, as in "for(;;)".
  cmd.init_first = i;
  Int parens = 0, braces = 0, semicolons = 0;
  for (;; i++) {
    Token* t = TokenAt(tokens, i);
    if (!t) return;
    if (IsOp(t, '}') && !braces) {
      msgs.New().error("Unexpected '}' encountered after \"for(..\"", t);
      return;
    }
    t->parent = inside;
    if (IsOp(t, '(')) parens++;
    else if (IsOp(t, '{')) braces++;
    else if (IsOp(t, '}')) braces--;
    else if (t->text == ';') {
      semicolons++;
      if (semicolons == 1) {
        cmd.init_last = i - 1;
        cmd.expr_first = i + 1;
      } else if (semicolons == 2) {
        cmd.expr_last = i - 1;
        cmd.step_first = i + 1;
        // The step gets a space of its own below the loop's, while the initializer, the condition
        // and the body share f.
        inside = newLocalSpace(f, i);
      }
    } else if (IsOp(t, ')') && !parens--) {
      t->parent = space;
      i++;
      // Returning here leaves the body unread, so its statements are then parsed as ordinary ones
      // of the surrounding space.
      if (semicolons != 2) {
        msgs.New().error("'for' should be of following format: \"for(initialize; condition; step)\"", t);
        return;
      }
      cmd.step_last = i - 2;
      break;
    }
  }
  parseBranch(i, f, cmd.cmds, msgs, "No commands after \"for(..)\"");
}

void Source::parseDo(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs) {
  Symbol* b = newLocalSpace(space, i);
  Token*  t = TokenAt(tokens, i);
  if (!t) return;
  if (IsOp(t, '}')) {
    msgs.New().error("No commands after 'do'", t);
  } else if (IsOp(t, '{')) {
    t->parent = b;
    i++;
    parseCommands(i, b, cmd.cmds, msgs);
  } else {
    parseCommand(i, b, cmd.cmds, msgs);
  }
  Token* w = TokenAt(tokens, i);
  if (!w) return;
  if (!IsKeyword(w, "while")) {
    msgs.New().error(Encountered("\"do ..\" should be followed by 'while' : \"do .. while\", while encountered '", *w), w);
    return;
  }
  // This "while" has to be consumed here, or parseCommand would read it as the start of a new
  // loop.
  w->parent = space;
  i++;
  Token* open = TokenAt(tokens, i);
  if (!open) return;
  if (open->text != '(') {
    msgs.New().error(Encountered("'while' should be followed by '(' : \"while(..)\", while encountered '", *open), open);
    return;
  }
  open->parent = space;
  i++;
  // The condition's space is a sibling of the body's, so locals of the body are not visible in it,
  // as C++ has it.
  if (!parseCondition(i, space, newLocalSpace(space, i), cmd, msgs, "while")) return;
  Token* end = TokenAt(tokens, i);
  if (!end) return;
  if (end->text != ';') {
    msgs.New().error(Encountered("\"do .. while(..)\" should be followed by ';', while encountered '", *end), end);
    return;
  }
  end->parent = space;
  i++;
}
} // namespace MV::Edit
