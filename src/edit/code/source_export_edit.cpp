// The C++ export's building blocks: finding statements and blocks in the
// token list, copying token ranges into generated lines and editing them
// there (cutting initial values, qualifying definitions, the keywords plain
// C++ needs, member operators by type, member initialisers).
#include "edit/code/code_lines.h"
#include "edit/code/owner_class.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token_scan.h"

namespace MV::Edit {
namespace {
using Cell = CodeLine::Cell;


// The cells before pos spell text.
Bool CellsBefore(const CodeLine& line, Int pos, CChar8* text) {
  Int n = 0;
  while (text[n]) n++;
  // Too few cells before pos means no match, and the test keeps the loop from reading before the
  // line's start: "typename " has 9 characters, so any pos below 9 is false.
  if (pos < n || pos > line.chars.elms()) return false;
  for (Int i = 0; i < n; i++)
    if (line.chars[pos - n + i].c != Char(Byte(text[i]))) return false;
  return true;
}
} // namespace

// --- scans ---

Int Source::statementStart(Int token) const { return StatementStart(tokens, token); }

// Takes the first semicolon at any depth, since braces are not counted; to pass over a body, start
// from its blockEnd. Gives -1 for an index outside the list and the last token when no semicolon
// follows.
Int Source::nextSemicolon(Int token) const {
  if (UInt(token) >= UInt(tokens.elms())) return -1;
  for (Int i = token; i < tokens.elms(); i++)
    if (tokens[i]->text == ';') return i;
  return tokens.elms() - 1;
}

// Finds the brace that closes the first block opened from token on. In "f() { a { b } c }" the
// depth goes 1, 2, back to 1 at the inner brace, and the outer one is returned. Started inside a
// block, it returns the brace that closes that block. With no closing brace the last token is
// returned, and -1 for a bad index.
Int Source::blockEnd(Int token) const {
  if (UInt(token) >= UInt(tokens.elms())) return -1;
  Int depth = 0;
  for (Int i = token; i < tokens.elms(); i++) {
    const BStr& t = tokens[i]->text;
    if (t == '{') depth++;
    else if (t == '}') {
      if (depth <= 1) return i;
      depth--;
    }
  }
  return tokens.elms() - 1;
}

// Looks back from the declared name past "(", "*" and "&" to the token that decides. In "Int a,
// *b;" the walk from b passes the star and meets the comma, so b is not the first; a meets "Int"
// and is.
Bool Source::firstDeclarator(const Symbol* s) const {
  if (!s) return false;
  for (Int i = s->declToken - 1; i >= 0 && i < tokens.elms(); i--) {
    const BStr& t = tokens[i]->text;
    if (t == '(' || t == '*' || t == '&') continue;
    return !(t == ',');
  }
  return true;
}

// The script may write "<T>" where C++ needs "<typename T>". True only for a type parameter that
// has none of the words typename, class or struct in front of its declaration.
Bool Source::needsTypename(const Symbol* s) const {
  if (!s || s->type != SYMBOL_TYPENAME || UInt(s->declToken) >= UInt(tokens.elms())) return false;
  Token* before = TokenAt(tokens, s->declToken - 1);
  return !(before && (TextIs(before->text, "typename") || TextIs(before->text, "class") || TextIs(before->text, "struct")));
}

// A template list may start a declaration without the word, as in "<T> T Max(T a, T b)". The "<"
// then is the first token or follows the end of a statement, a block or another template list;
// after a name or the word "template" it is left alone.
Bool Source::templateWithoutKeyword(Int token) const {
  Token* t = TokenAt(tokens, token);
  if (!t || !t->isTemplateOpen()) return false;
  if (!token) return true;
  const Token& b = *tokens[token - 1];
  return b.text == '{' || b.text == '}' || b.text == ';' || b.text == '>' || b.isTemplateClose();
}

// --- copying and cutting ---

Bool Source::tokenCell(Memc<CodeLine>& out, Int token, Int& line_index, Int& cell) const {
  Token* t = TokenAt(tokens, token);
  // Tokens from a macro's expansion are not in the written text, so they have no cell of their
  // own. line_index counts lines of out, not of the script.
  if (!t || t->fromMacro()) return false;
  return FindCodePos(out, t->lineIndex(), t->col, line_index, cell);
}

void Source::appendTokens(Memc<CodeLine>& out, Int first, Int last) const {
  // The ends are clamped, so callers may pass a range that reaches past the token list. A range
  // without a position adds nothing.
  if (first < 0) first = 0;
  if (last >= tokens.elms()) last = tokens.elms() - 1;
  VecI2 from, to;
  if (tokenRangePos(first, last, from, to)) appendLines(out, from, to);
}

// Finds where a token range of the script now stands in out. from and to hold the cell in x and
// the line of out in y, both inclusive.
Bool Source::mapTokenRange(Memc<CodeLine>& out, Int first, Int last, VecI2& from, VecI2& to) const {
  VecI2 a, b;
  if (!tokenRangePos(first, last, a, b)) return false;
  // a range that starts or ends inside a macro's expansion cannot be told apart
  if (tokens[first]->fromMacro() || tokens[last]->fromMacro()) return false;
  Int fy, fx, ty, tx;
  if (!FindCodePos(out, a.y, a.x, fy, fx) || !FindCodePos(out, b.y, b.x, ty, tx)) return false;
  // out is put together from separate pieces, so the two ends may be found in the wrong order;
  // such a range is refused rather than cleared.
  if (ty < fy || (ty == fy && tx < fx)) return false;
  from.set(fx, fy);
  to.set(tx, ty);
  return true;
}

void Source::clearTokens(Memc<CodeLine>& out, Int first, Int last, Bool remove) const {
  VecI2 from, to;
  // Does nothing when the range is not in out. Callers rely on this when they go over symbols of
  // which only some were copied.
  if (mapTokenRange(out, first, last, from, to)) ClearCodeRange(out, from, to, remove);
}

void Source::removeInitializer(Memc<CodeLine>& out, const Symbol* var) const {
  if (!var || !(var->flags & SYMF_HAS_INIT)) return;
  Int first = var->initStart - 1;
  // With "a = 5" the range goes from the "=" to the end of the value. With "a(5)" the token before
  // the value is the bracket, so one more token is taken to cut the closing bracket too.
  Int last = TokenIs(tokens, first, '=') ? var->initEnd : var->initEnd + 1;
  if (first < 0 || last >= tokens.elms()) return;
  clearTokens(out, first, last, true);
}

void Source::removeSpecifiers(Memc<CodeLine>& out, Int first, Int before, Bool only_static) const {
  // Goes backwards from the name to the start of the statement, and finds each word's cell afresh,
  // since earlier removals shift the line.
  for (Int i = before - 1; i >= first && i >= 0; i--) {
    Token* t = TokenAt(tokens, i);
    // const is part of the type and has to be the same in the declaration and the definition, so
    // it is kept.
    if (!t || !t->symbol || !(t->symbol->flags & SYMF_SPECIFIER) || TextIs(t->text, "const")) continue;
    if (only_static && !TextIs(t->text, "static")) continue;
    Int y, x;
    if (!tokenCell(out, i, y, x)) continue;
    // up to the next token: the word and the spaces after it on its line
    Memc<Cell>& c = out[y].chars;
    Int end = x + t->text.length();
    while (end < c.elms() && c[end].type == TOKEN_NONE) end++;
    // end - x cells go in all: one here and end - x - 1 in the loop. For "static Int a" with x =
    // 0, end is 7 and the line starts with "Int" afterwards.
    c.remove(x, true);
    for (Int n = end - x - 1; n > 0; n--) c.remove(x, true);
  }
}

// --- member operators ---

void Source::addExportMessage(Int token, const Str& text) {
  // Outside an export there is no list and the message is dropped.
  if (!_export_msgs) return;
  Token* t = TokenAt(tokens, token);
  for (Int i = 0; i < _export_msgs->elms(); i++)
    if ((*_export_msgs)[i].token == t && (*_export_msgs)[i].text == text) return; // one per token
  _export_msgs->New().set(text, this, token, COMPILE_WARNING);
}

// Chooses what the dot at token becomes in C++; null means it stays a dot. With a pointer p, "p.x"
// gives "->"; with a class A, "A.x" gives "::"; an object keeps its dot. The type comes from the
// expression before the dot, so the code around it must be known well enough for exprAt.
CChar8* Source::memberOperator(Int token) {
  // in a declarator ("int Class.method()") the dot can only be a scope
  Token* named = TokenAt(tokens, token + 1);
  if (named && named->decl && named->type == TOKEN_NAME) return "::";
  Expression e;
  if (!exprAt(token, e, -1, false)) {
    // "::" keeps the text compiling in the common case, but the guess is
    // reported so that a wrong one is not silent
    addExportMessage(token, u"Can't determine the type of the expression");
    return "::";
  }
  if (e.instance && e.type.isPtr()) return "->";
  if (!e.instance && e.type.base) return "::";
  if (TextIs(e.text, "super") || TextIs(e.text, "__super")) return "::";
  // An operator that can't end a value means there is no object before the dot, so it names a
  // scope. After "]", "++", "--" or ")" a value does stand there, and the dot stays.
  if (e.op && !(e.text == ']') && !TextIs(e.text, "++") && !TextIs(e.text, "--") && !(e.text == ')')) return "::";
  return null;
}

void Source::convertMemberOperator(Memc<CodeLine>& out, Int token) {
  if (!TokenIs(tokens, token, '.')) return;
  if (tokens[token]->fromMacro()) {
    // the text written is the macro's invocation: a dot its expansion needs
    // converted cannot be reached there
    if (CChar8* op = memberOperator(token))
      addExportMessage(token, Str(u"Can't convert \".\" to \"") + op + u"\" inside a macro");
    return;
  }
  Int y, x;
  // The cell is looked up before the type, so a dot that isn't in out is neither examined nor
  // reported.
  if (!tokenCell(out, token, y, x)) return;
  CChar8* op = memberOperator(token);
  if (!op) return;
  // "->" and "::" are longer than the dot, so the cells behind move right by one. Later tokens are
  // found again by their source position.
  out[y].chars.remove(x, true);
  out[y].insert(x, Str(op), TOKEN_OPERATOR);
}

// Only dots that are operator tokens count, and last is cut off at the end of the list.
void Source::convertMemberOperators(Memc<CodeLine>& out, Int first, Int last) {
  if (first < 0) first = 0;
  for (Int i = first; i <= last && i < tokens.elms(); i++)
    if (tokens[i]->text == '.' && tokens[i]->type == TOKEN_OPERATOR) convertMemberOperator(out, i);
}

// Copies from the script's own text, not from out, where the value may already have been cut. The
// text is copied in pieces between the dots that change: for "p.x + q.y" with p a pointer and q an
// object, it appends "p", "->" and then "x + q.y" in one go.
void Source::appendExpression(CodeLine& line, Int first, Int last) {
  VecI2 from, to;
  if (!tokenRangePos(first, last, from, to)) return;
  for (Int i = first; i <= last; i++) {
    const Token& t = *tokens[i];
    if (!(t.text == '.') || t.type != TOKEN_OPERATOR || t.fromMacro()) continue;
    CChar8* op = memberOperator(i);
    if (!op) continue;
    // Positions are inclusive, so the piece ends one column before the dot and the next one starts
    // one column behind it.
    appendChars(line, from, VecI2(t.col - 1, t.lineIndex()));
    line.append(Str(op), TOKEN_OPERATOR);
    from.set(t.col + 1, t.lineIndex());
  }
  appendChars(line, from, to);
}

// --- qualification ---

void Source::insertClassQualifier(CodeLine& line, Int pos, Symbol* cls) const {
  CodeLine q;
  // Goes from the class outwards and puts each part in front of the ones before, so Inner inside
  // List<T> gives "List<T>::Inner::". The walk ends at the first parent that isn't a class;
  // namespaces are written as blocks instead.
  for (Symbol* c = cls; c && c->type == SYMBOL_CLASS; c = c->parentNonTransparent()) {
    CodeLine part;
    part.append(c->name, TOKEN_NAME);
    if (c->templateParams.elms()) {
      part.append(u"<", TOKEN_OPERATOR);
      for (Int i = 0; i < c->templateParams.elms(); i++) {
        if (i) part.append(u",", TOKEN_OPERATOR);
        if (c->templateParams[i]) part.append(c->templateParams[i]->name, TOKEN_NAME);
      }
      part.append(u">", TOKEN_OPERATOR);
    }
    part.append(u"::", TOKEN_OPERATOR);
    for (Int i = part.chars.elms() - 1; i >= 0; i--) q.chars.NewAt(0) = part.chars[i];
  }
  if (pos < 0) pos = 0;
  // The position is clamped to the line, so an insertion past its end becomes an append.
  if (pos > line.chars.elms()) pos = line.chars.elms();
  for (Int i = 0; i < q.chars.elms(); i++) line.chars.NewAt(pos + i) = q.chars[i];
}

void Source::insertQualifiedName(CodeLine& line, Int pos, Symbol* name, Symbol* cls) const {
  if (!name) return;
  // Both go in at pos, the name first, so the qualifier ends up in front of it.
  line.insert(pos, name->displayName(), TOKEN_NAME);
  insertClassQualifier(line, pos, cls);
}

void Source::qualifyDefinitionName(Memc<CodeLine>& out, Symbol* func) const {
  if (!func) return;
  Int   d = func->declToken;
  Token* t = TokenAt(tokens, d);
  Int y, x;
  if (!t || !tokenCell(out, d, y, x)) return;
  Symbol* cls = OwnerClass(func);
  // For an operator the token is only the word "operator" and the symbol follows it, so the text
  // stays and just the class is put in front.
  if (t->type == TOKEN_KEYWORD && TextIs(t->text, "operator")) {
    insertClassQualifier(out[y], x, cls);
    return;
  }
  // Extends the name up to the bracket, comma, "=" or ";" behind it, so that all tokens of the
  // written name are replaced together.
  Int end = d;
  while (end + 1 < tokens.elms()) {
    const BStr& n = tokens[end + 1]->text;
    if (n == '(' || n == ')' || n == ',' || n == '=' || n == ';' || n == '[') break;
    end++;
  }
  VecI2 from, to;
  // A name that isn't found in out or is spread over two lines is left as written.
  if (!mapTokenRange(out, d, end, from, to) || from.y != to.y) return;
  ClearCodeRange(out, from, to, true);
  insertQualifiedName(out[y], x, func, cls);
}

// A return type is read before the compiler is inside the class's scope, so a type nested in a
// class must be named in full: "Node* find()" in List becomes "List::Node* List::find()". Type
// parameters and types outside classes need nothing.
void Source::qualifyNestedType(Memc<CodeLine>& out, Symbol* sym) const {
  if (!sym) return;
  Symbol* base = sym->value.base;
  if (!base || base->type == SYMBOL_TYPENAME || !OwnerClass(base)) return;
  Token* t = TokenAt(tokens, sym->typeStart);
  if (!t || !t->symbol) return;
  Symbol* cls = t->symbol->parent();
  if (!cls || cls->type != SYMBOL_CLASS) return;
  Int y, x;
  if (!tokenCell(out, sym->typeStart, y, x)) return;
  insertClassQualifier(out[y], x, cls);
  // A type named through a template class is a dependent name: it takes
  // typename before it, which C++20 lets some compilers leave out and not others.
  for (Symbol* c = cls; c && c->type == SYMBOL_CLASS; c = c->parentNonTransparent())
    if (c->templateParams.elms()) {
      if (!CellsBefore(out[y], x, "typename ")) {
        out[y].insert(x, u" ", TOKEN_NONE);
        out[y].insert(x, u"typename", TOKEN_KEYWORD);
      }
      break;
    }
}

// --- templates ---

void Source::appendTemplateHeaders(Memc<CodeLine>& out, Symbol* cls) const {
  Memc<Symbol*> chain; // innermost first
  // Classes from another source are skipped, as their token indexes belong to that source's list
  // and would pick wrong text here.
  for (Symbol* c = cls; c && c->type == SYMBOL_CLASS; c = c->parentNonTransparent())
    if (c->templateParams.elms() && c->source == this) chain.New() = c;
  for (Int i = chain.elms() - 1; i >= 0; i--) {
    // The token before the name is the word class or struct, so the header ends two before the
    // name: in "template <class T> class List" the name is token 6 and the copy ends at 4, the
    // ">".
    Int first = statementStart(chain[i]->declToken), last = chain[i]->declToken - 2;
    if (first >= 0 && last >= first) appendTokens(out, first, last);
  }
}

void Source::insertTypename(Memc<CodeLine>& out, const Symbol* param, Int from_line) const {
  if (!needsTypename(param)) return;
  const Token& t = *tokens[param->declToken];
  if (t.fromMacro()) return;
  Int line = t.lineIndex();
  // Looks at every line of out that came from this script line, not only the first, because a
  // class's template header is copied again for each of its methods. The test for the word in
  // front keeps a second run from adding it twice.
  for (Int y = from_line < 0 ? 0 : from_line; y < out.elms(); y++) {
    if (out[y].line != line) continue;
    Memc<Cell>& c = out[y].chars;
    for (Int x = 0; x < c.elms(); x++)
      if (c[x].x == t.col && !CellsBefore(out[y], x, "typename ")) {
        out[y].insert(x, u" ", TOKEN_NONE);
        out[y].insert(x, u"typename", TOKEN_KEYWORD);
        break;
      }
  }
}

void Source::insertTemplateKeyword(Memc<CodeLine>& out, Int token, Int from_line) const {
  if (!templateWithoutKeyword(token)) return;
  const Token& t = *tokens[token];
  if (t.fromMacro()) return;
  Int line = t.lineIndex();
  // As in insertTypename, each copy of the line is treated. "<T>" becomes "template<T>" here and
  // "template<typename T>" once both words are in.
  for (Int y = from_line < 0 ? 0 : from_line; y < out.elms(); y++) {
    if (out[y].line != line) continue;
    Memc<Cell>& c = out[y].chars;
    for (Int x = 0; x < c.elms(); x++)
      if (c[x].x == t.col && !CellsBefore(out[y], x, "template")) {
        out[y].insert(x, u"template", TOKEN_KEYWORD);
        break;
      }
  }
}

void Source::insertTemplateWords(Memc<CodeLine>& out) const { insertTemplateWords(out, 0, tokens.elms() - 1); }

void Source::insertTemplateWords(Memc<CodeLine>& out, Int first, Int last) const {
  if (first < 0) first = 0;
  // a template parameter is declared by a token of the range that names it
  for (Int i = first; i <= last && i < tokens.elms(); i++) {
    const Token& t = *tokens[i];
    // Only the token that declares the parameter qualifies; later uses of T carry the same symbol
    // but another index and stay as they are.
    if (t.symbol && t.symbol->type == SYMBOL_TYPENAME && t.symbol->declToken == i && t.symbol->source == this) insertTypename(out, t.symbol, 0);
    if (t.isTemplateOpen()) insertTemplateKeyword(out, i, 0);
  }
}

// --- member initialisers ---

void Source::appendMemberInit(CodeLine& line, Symbol* member, Int index) {
  if (!member) return;
  // index is the place in the whole initialiser list: the first entry opens it with a colon, the
  // others follow a comma.
  line.append(index > 0 ? u", " : u" : ", TOKEN_OPERATOR);
  line.append(member->name, TOKEN_NAME);
  line.append(u"(", TOKEN_OPERATOR);
  appendExpression(line, member->initStart, member->initEnd);
  line.append(u")", TOKEN_OPERATOR);
}

// Adds the class's initial values to a constructor, leaving out members it already initialises.
// With "Int a = 1, b = 2;" in class A, "A() : a(5) {}" becomes "A() : a(5), b(2) {}". body_token
// must be the brace that opens the body, as the text goes in behind the token before it.
void Source::addMemberInits(Memc<CodeLine>& out, Symbol* ctor, Int body_token) {
  if (!ctor || !(ctor->flags & SYMF_CTOR)) return;
  Symbol* cls = ctor->nearestClass();
  if (!cls || cls->initMembers.elms() == ctor->initMembers.elms()) return;
  Int before = body_token - 1;
  Token* t = TokenAt(tokens, before);
  if (!t) return;
  Int y, x;
  if (!tokenCell(out, before, y, x)) return;
  CodeLine&  l = out[y];
  Int        cut = x + t->text.length();
  if (cut > l.chars.elms()) cut = l.chars.elms();
  Memc<Cell> rest;
  // The rest of the line, often the body itself, is set aside, the list is appended at the cut and
  // the rest put back.
  for (Int i = cut; i < l.chars.elms(); i++) rest.New() = l.chars[i];
  while (l.chars.elms() > cut) l.chars.removeLast();
  // Counting on from the constructor's own entries gives a comma when it has a list already and a
  // colon when it has none.
  Int index = ctor->initMembers.elms();
  for (Int i = 0; i < cls->initMembers.elms(); i++) {
    Symbol* m = cls->initMembers[i];
    Bool    own = false;
    for (Int k = 0; k < ctor->initMembers.elms(); k++) own |= ctor->initMembers[k]() == m;
    if (!own) appendMemberInit(l, m, index++);
  }
  for (Int i = 0; i < rest.elms(); i++) l.chars.New() = rest[i];
}

void Source::writeDefaultConstructor(Memc<CodeLine>& out, Symbol* cls, Symbol*& ns) {
  if (!cls) return;
  // Updates ns, which the indent below uses: 3 spaces per namespace level, so 3 at depth 0 and 6
  // at depth 1.
  WriteNamespaces(out, ns, cls->nearestNamespace());
  appendTemplateHeaders(out, cls);
  CodeLine& l = out.New();
  if (ns)
    for (Int i = (ns->depth + 1) * 3; i > 0; i--) l.append(u" ", TOKEN_NONE);
  // The class is passed both as name and as owner, which gives "A::A". With members x = 1 and y =
  // 2 the line reads "A::A() : x(1), y(2) {}".
  insertQualifiedName(l, l.chars.elms(), cls, cls);
  l.append(u"()", TOKEN_OPERATOR);
  for (Int i = 0; i < cls->initMembers.elms(); i++) appendMemberInit(l, cls->initMembers[i], i);
  l.append(u" ", TOKEN_NONE);
  l.append(u"{}", TOKEN_OPERATOR);
}
} // namespace MV::Edit
