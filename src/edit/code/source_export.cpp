// The C++ export of a script source: a header per global enum and class,
// the source's header of global declarations, its header of template
// definitions and its source file with everything else. Each file is the
// script text copied with its character types, cut and completed into
// plain C++, and written only when its text changed.
//
// A rewritten file keeps the time it was written at: backdating it to the
// script's time would let a build skip a file whose text changed because
// another script changed.
#include <algorithm>
#include <utility>
#include <vector>

#include "base/path.h"
#include "edit/code/code_lines.h"
#include "edit/code/owner_class.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token_scan.h"
#include "file/fs.h"

namespace MV::Edit {
namespace {
using Cell = CodeLine::Cell;

// Static members count as well; callers that want only one kind test SYMF_STATIC themselves.
// Parameters are ruled out by their flag.
Bool IsMemberVar(const Symbol* s) { return s->type == SYMBOL_VAR && !(s->flags & SYMF_PARAM) && OwnerClass(s); }

void Separator(Memc<CodeLine>& out) { out.New().append(CodeSeparator(), TOKEN_COMMENT); }
void Comment(Memc<CodeLine>& out, CChar8* text) { out.New().append(Str(text), TOKEN_COMMENT); }

// The class can be made without arguments by a constructor of its own.
Bool HasDefaultConstructor(Symbol* cls) {
  // The constructors are looked up as the function list that carries the class's own name; a class
  // without one has no such child, or one of another type.
  SymbolPtr list = FindChild(cls->name, cls, null, false, true);
  if (!list || list->type != SYMBOL_FUNC_LIST) return false;
  for (Int i = 0; i < list->funcs.elms(); i++) {
    Symbol* f = list->funcs[i];
    // An initial value on the first parameter is enough, since in C++ the parameters after it must
    // then have defaults too: both X() and X(Int a = 1, Int b = 2) count, X(Int a, Int b = 2) does
    // not.
    if (f && (!f->params.elms() || (f->params[0] && (f->params[0]->flags & SYMF_HAS_INIT)))) return true;
  }
  return false;
}

// A header name made of a symbol's full name must stay one file name
// inside the export folder.
Bool PlainFileName(const Str& name) {
  // An empty name is refused too, as the header would be named by its prefix alone.
  if (!name.length()) return false;
  for (Int i = 0; i < name.length(); i++) {
    Char c = name[i];
    if (c == u'/' || c == u'\\' || c == u':' || c < 32) return false;
    // Two dots in a row are refused, while single ones pass: "A.B" is accepted, "A..B" is not.
    if (c == u'.' && i + 1 < name.length() && name[i + 1] == u'.') return false;
  }
  return true;
}

// Up to `times` leading cells go from every line from `first` on, while
// none of those lines starts with a significant cell.
void Dedent(Memc<CodeLine>& out, Int first, Int times) {
  // Each pass checks all the lines before it cuts any, so the lines keep their indents relative to
  // each other. With times = 3 and lines indented by 3 and 2 spaces, two passes cut a cell each
  // and the third returns at the line that now starts with text. Empty lines neither stop a pass
  // nor lose anything.
  for (; times > 0; times--) {
    for (Int y = first; y < out.elms(); y++) {
      const Memc<Cell>& c = out[y].chars;
      if (c.elms() && c[0].c != u' ' && c[0].type != TOKEN_RESERVED) return;
    }
    for (Int y = first; y < out.elms(); y++)
      if (out[y].chars.elms()) out[y].chars.remove(0, true);
  }
}

// The enclosing namespaces of a symbol, outermost first.
void Namespaces(Symbol* s, Memc<Symbol*>& list) {
  // The walk goes from the symbol outwards, and putting each namespace at index 0 turns that order
  // around.
  list.clear();
  for (Symbol* p = s ? s->parent() : null; p; p = p->parent())
    if (p->type == SYMBOL_NAMESPACE) list.NewAt(0) = p;
}
} // namespace

// Fills list with the distinct symbols of decls in declaration order, then rebuilds what the
// export needs to know about classes: which members have initial values and which classes need a
// generated constructor. Both exports call it first, so it has to give the same result when run
// again.
void Source::exportSymbols(Memc<Symbol*>& list) {
  list.clear();
  for (Int i = 0; i < decls.elms(); i++) {
    Symbol* s = decls[i];
    // SYMF_MARKED serves as a "seen" flag that drops symbols declared more than once. It has to be
    // cleared again below, or the next call would skip every symbol still carrying it.
    if (!s || (s->flags & SYMF_MARKED)) continue;
    s->flags |= SYMF_MARKED;
    list.New() = s;
  }
  for (Int i = 0; i < list.elms(); i++) list[i]->flags &= ~SYMF_MARKED;
  // the class pass: member initial values and default-constructor marks
  for (Int i = 0; i < list.elms(); i++) {
    Symbol* s = list[i];
    // Clearing the list keeps a second export from adding the same members twice. Functions keep
    // theirs, because a constructor's list names the members it initialises itself, which
    // addMemberInits reads.
    if (s->type != SYMBOL_FUNC) s->initMembers.clear();
    s->flags &= ~SYMF_NEEDS_DEFAULT_CTOR;
  }
  for (Int i = 0; i < list.elms(); i++) {
    Symbol* s = list[i];
    // Static members are left out: their value goes to the definition in the source file, not into
    // a constructor.
    if (!IsMemberVar(s) || (s->flags & SYMF_STATIC) || !(s->flags & SYMF_HAS_INIT)) continue;
    Symbol* cls = OwnerClass(s);
    cls->initMembers.New() = s;
    // The question is asked once per class, when its first such member is added. Without a
    // constructor that can be called with no arguments, nothing would set the initial values, so
    // the class is marked to get one.
    if (cls->initMembers.elms() == 1 && !HasDefaultConstructor(cls)) cls->flags |= SYMF_NEEDS_DEFAULT_CTOR;
  }
}

namespace {
// The header of one global enum or class.
// inits: the class members with initial values, by declaring token.
void WriteSymbolHeader(Source& src, Symbol* sym, const Str& path, const std::vector<std::pair<Int, Symbol*>>& inits) {
  const Memc<Token*>& tokens = src.tokens;
  // The unsigned comparison below catches a negative index as well as one past the end. A symbol
  // without a statement gets no header, and the file at its path is recycled.
  Int first = src.statementStart(sym->declToken);
  if (UInt(first) >= UInt(tokens.elms())) {
    FRecycle(path, true);
    return;
  }
  Bool cls = sym->type == SYMBOL_CLASS;
  Int  last = src.blockEnd(first);
  // In "typedef struct {...} Name;" the name follows the brace, so the range runs on to the
  // semicolon.
  if (cls && (sym->flags & SYMF_IN_TYPEDEF)) last = src.nextSemicolon(last);
  Memc<CodeLine> out;
  Memc<Symbol*>  spaces;
  Namespaces(sym, spaces);
  Separator(out);
  for (Int i = 0; i < spaces.elms(); i++)
    out.New().append(u"namespace", TOKEN_KEYWORD).append(u" ", TOKEN_NONE).append(spaces[i]->name, TOKEN_NAME).append(u"{", TOKEN_OPERATOR);
  if (spaces.elms()) Separator(out);
  // Dedent starts at this line, so the namespace lines written above it are left as they are.
  Int range_line = out.elms();
  src.appendTokens(out, first, last);
  // braces: class and enum ends get ";", method bodies and constructor
  // initialiser lists are cut, a marked class declares its constructor
  Memc<Symbol*> open; // the space each open "{" began
  // Walks the script's tokens, not the cells of out, and looks up the place in out for each edit.
  // That way edits made earlier on a line don't upset the walk.
  for (Int i = first; i <= last; i++) {
    const Token& t = *tokens[i];
    Int body = -1;
    if (t.text == '{' && t.parent && t.parent->type == SYMBOL_FUNC && cls) body = i;
    else if (t.text == ':' && t.mark && cls) {
      // A marked ":" opens a constructor's initialiser list. The cut starts at the colon and goes
      // through the body after it, so the search is for the brace that opens that body.
      for (Int k = i + 1; k <= last; k++)
        if (tokens[k]->text == '{') {
          body = k;
          break;
        }
      if (body < 0) continue;
    }
    if (body >= 0) {
      Int close = src.blockEnd(body);
      if (close > last) close = last;
      // The range is blanked from the colon or brace to the closing brace, which leaves the
      // declaration ending at token i - 1. The semicolon goes right behind that token.
      src.clearTokens(out, i, close, false);
      Int y, x;
      if (src.tokenCell(out, i - 1, y, x)) {
        Memc<Cell>& c = out[y].chars;
        Int         after = x + tokens[i - 1]->text.length();
        // With two spaces behind the declaration, the first one turns into the semicolon and the
        // rest of the line keeps its place; otherwise the semicolon is inserted. The cell gets -1
        // as its source column because it stands for no character of the script.
        if (after + 1 < c.elms() && c[after].c == u' ' && c[after + 1].c == u' ') c[after] = Cell{u';', -1, TOKEN_OPERATOR};
        else out[y].insert(after, u";", TOKEN_OPERATOR);
      }
      // Going on behind the body keeps its inner braces off the open stack, where they would
      // otherwise be paired too.
      i = close;
      continue;
    }
    if (t.text == '{') {
      // Pushed even when the parent is null or no class, so that each "}" takes off the entry of
      // its own "{".
      open.New() = t.parent;
      continue;
    }
    if (!(t.text == '}')) continue;
    Symbol* space = open.elms() ? open.last() : null;
    if (open.elms()) open.removeLast();
    if (!space || (space->type != SYMBOL_CLASS && space->type != SYMBOL_ENUM)) continue;
    Int y, x;
    if (!src.tokenCell(out, i, y, x)) continue;
    // A class in a typedef is skipped here because its range already reaches the typedef's own
    // semicolon. The semicolon goes in behind the brace before anything is put in front of it, so
    // x still points at the brace below.
    if (!(cls && (space->flags & SYMF_IN_TYPEDEF))) out[y].insert(x + 1, u";", TOKEN_OPERATOR);
    if (cls && space->type == SYMBOL_CLASS && (space->flags & SYMF_NEEDS_DEFAULT_CTOR)) {
      Bool alone = true;
      for (Int k = 0; k + 1 < x; k++) alone &= out[y].chars[k].c == u' ';
      if (alone) {
        // Each new line goes in above the one before, so the text is built from the bottom up: the
        // declaration, "public:" over it and an empty line on top. The decl reference is done with
        // before the next NewAt, which may move the lines.
        CodeLine& decl = out.NewAt(y);
        decl.append(u"   ", TOKEN_NONE).append(space->name, TOKEN_NAME).append(u"();", TOKEN_OPERATOR);
        out.NewAt(y).append(u"public", TOKEN_KEYWORD).append(u":", TOKEN_OPERATOR);
        out.NewAt(y);
      } else {
        // Every piece is inserted at the same cell, so they are given in reverse. For a class A
        // the line ends up with " public: A();" in front of the brace.
        out[y].insert(x, u"();", TOKEN_OPERATOR);
        out[y].insert(x, space->name, TOKEN_NAME);
        out[y].insert(x, u" ", TOKEN_NONE);
        out[y].insert(x, u":", TOKEN_OPERATOR);
        out[y].insert(x, u"public", TOKEN_KEYWORD);
        out[y].insert(x, u" ", TOKEN_NONE);
      }
    }
  }
  src.convertMemberOperators(out, first, last);
  CleanCodeLines(out);
  Token& start = *tokens[first];
  // The script text is moved left by the column its first token stood at, so a class indented by 3
  // inside a namespace starts at column 0. For a token from a macro, the column of the macro is
  // used.
  Dedent(out, range_line, start.fromMacro() ? start.macro_col : start.col);
  if (cls) {
    // inits is sorted by declaring token, so a binary search finds the first member inside the
    // class's range and the scan stops behind its last token. Only the token index is compared,
    // which makes the null symbol harmless.
    auto from = std::lower_bound(inits.begin(), inits.end(), std::pair<Int, Symbol*>(first, null),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    auto to = from;
    while (to != inits.end() && to->first <= last) ++to;
    for (auto it = to; it != from;) {
      --it;
      // The values are cut from the class because the constructors or the static definitions carry
      // them. The ancestor test passes over variables declared in the range that don't belong to
      // this class.
      if (sym->isAncestorOf(it->second)) src.removeInitializer(out, it->second);
    }
    src.insertTemplateWords(out, first, last);
  }
  Separator(out);
  for (Int i = spaces.elms() - 1; i >= 0; i--)
    out.New()
        .append(u"}", TOKEN_OPERATOR)
        .append(u" ", TOKEN_NONE)
        .append(Str(u"// namespace ") + spaces[i]->name, TOKEN_COMMENT);
  if (spaces.elms()) Separator(out);
  ConvertLiterals(out);
  SaveCodeLinesAndMap(out, src.path, path);
}
} // namespace

void Source::exportHeaders(const Str& prefix, const Str& cpp, Memc<CompileMessage>* msgs) {
  // Set only while the export runs: addExportMessage writes through it, and it is reset to null at
  // the end so that the caller's list isn't used afterwards.
  _export_msgs = msgs;
  Memc<Symbol*> symbols;
  exportSymbols(symbols);
  // 1.
  FCreateDirs(GetPath(cpp));
  std::vector<std::pair<Int, Symbol*>> inits;
  for (Int i = 0; i < symbols.elms(); i++)
    if ((symbols[i]->flags & SYMF_HAS_INIT) && IsMemberVar(symbols[i])) inits.emplace_back(symbols[i]->declToken, symbols[i]);
  // WriteSymbolHeader searches this list by token index and relies on this order.
  std::stable_sort(inits.begin(), inits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // 2. enums, 4. classes (after the class pass of exportSymbols)
  for (Int kind = 0; kind < 2; kind++)
    for (Int i = symbols.elms() - 1; i >= 0; i--) {
      Symbol* s = symbols[i];
      if (s->type != (kind ? SYMBOL_CLASS : SYMBOL_ENUM) || !s->isGlobal()) continue;
      Str name = s->fullName();
      // A bad name costs only this one header: it is reported as an error and the loop goes on
      // with the other symbols.
      if (!PlainFileName(name)) {
        if (msgs) msgs->New().set(Str(u"Invalid header name \"") + name + u"\"", s, COMPILE_ERROR);
        continue;
      }
      WriteSymbolHeader(*this, s, prefix + u"$" + name + u".h", inits);
    }
  Str            base = GetExtNot(cpp);
  Memc<CodeLine> out;
  // Carries the namespace currently open in out from one WriteNamespaces call to the next, so
  // neighbouring declarations can share one. A call with null closes what is still open at the end
  // of a section.
  Symbol*        ns = null;
  // 5. the source's header: variables, then functions
  Separator(out);
  Comment(out, "// VARIABLES");
  Separator(out);
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    // A statement such as "Int a, b;" is copied whole for its first name, so b is skipped here.
    // Constant integers are left out of this header, and exportCpp blanks them in the source file
    // as well.
    if (!s->isVar() || !s->isGlobal() || !firstDeclarator(s) || s->isConstIntVar()) continue;
    Int first = statementStart(s->declToken), last = nextSemicolon(s->declToken);
    if (first < 0 || last < 0) continue;
    WriteNamespaces(out, ns, s->nearestNamespace());
    Int line = out.elms();
    appendTokens(out, first, last);
    if (line < out.elms()) {
      // "extern" goes in front of the statement's first token, found by its source column in the
      // first line just added. "Int a = 5, *b;" becomes "extern Int a = 5, *b;" here and loses the
      // "= 5" in the loop below.
      const Token& t = *tokens[first];
      Memc<Cell>&  c = out[line].chars;
      for (Int x = 0; x < c.elms(); x++)
        if (c[x].x == t.col && !t.fromMacro()) {
          out[line].insert(x, u" ", TOKEN_NONE);
          out[line].insert(x, u"extern", TOKEN_KEYWORD);
          break;
        }
    }
    convertMemberOperators(out, first, last);
  }
  // Goes over all global symbols, not just first declarators, so that "b = 2" in "Int a = 1, b =
  // 2;" is cut too; an extern declaration with an initial value would be a definition. It runs
  // before the functions are added, so their default arguments stay.
  for (Int i = 0; i < symbols.elms(); i++)
    if (symbols[i]->isGlobal()) removeInitializer(out, symbols[i]);
  WriteNamespaces(out, ns, null);
  Separator(out);
  Comment(out, "// FUNCTIONS");
  Separator(out);
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    // Friend functions are not declared here; exportCpp writes their definitions along with the
    // methods.
    if (!s->isGlobalFunc() || UInt(s->declToken) >= UInt(tokens.elms()) || (s->flags & SYMF_FRIEND)) continue;
    // The copy stops at the token before the body, and a semicolon makes it a declaration. Default
    // arguments stay in it, which is why the definitions in the source file lose theirs: C++
    // doesn't allow repeating them.
    Int first = statementStart(s->declToken), last = bodyStart(s->declToken) - 1;
    if (first < 0 || last < first) continue;
    WriteNamespaces(out, ns, s->nearestNamespace());
    appendTokens(out, first, last);
    out.last().append(u";", TOKEN_OPERATOR);
    convertMemberOperators(out, first, last);
  }
  insertTemplateWords(out);
  WriteNamespaces(out, ns, null);
  Separator(out);
  CleanCodeLines(out);
  ConvertLiterals(out);
  SaveCodeLinesAndMap(out, path, base + u".h");
  // 6. the template header
  out.clear();
  ns = null;
  Separator(out);
  // Stays false when there is no template function with a body and no generated constructor of a
  // template class; then no template header is saved.
  Bool written = false;
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    if (!s->isTemplateFunc() || !(s->flags & SYMF_HAS_BODY)) continue;
    Int first = statementStart(s->declToken);
    if (UInt(first) >= UInt(tokens.elms())) continue;
    Int                  last = blockEnd(first);
    Memc<Command>        cmds;
    Memc<CompileMessage> body_msgs;
    // The body is parsed before its member operators are converted. The commands and messages it
    // returns are not used, so body_msgs doesn't reach the caller's list.
    parseFuncBody(s, cmds, body_msgs);
    WriteNamespaces(out, ns, s->nearestNamespace());
    // A method written inside its class has no template header of its own, so those of the
    // enclosing classes are put in front. One defined outside the class already has them in its
    // text.
    if (!(s->flags & SYMF_OUTSIDE_CLASS)) appendTemplateHeaders(out, OwnerClass(s));
    appendTokens(out, first, last);
    qualifyDefinitionName(out, s);
    qualifyNestedType(out, s);
    // Specifiers before the name other than const are dropped, since words such as static may not
    // be repeated on a definition outside the class.
    removeSpecifiers(out, first, s->declToken, false);
    for (Int p = s->params.elms() - 1; p >= 0; p--) removeInitializer(out, s->params[p]);
    addMemberInits(out, s, bodyStart(s->declToken));
    convertMemberOperators(out, first, last);
    out.New();
    written = true;
  }
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    // a template class's own constructor needs its definition visible too
    if (s->type == SYMBOL_CLASS && (s->flags & SYMF_NEEDS_DEFAULT_CTOR) && (s->insideTemplateClass() || s->templateParams.elms())) {
      writeDefaultConstructor(out, s, ns);
      written = true;
    }
  }
  if (written) {
    insertTemplateWords(out);
    WriteNamespaces(out, ns, null);
    Separator(out);
    ConvertLiterals(out);
    SaveCodeLinesAndMap(out, path, base + u".template.h");
  }
  _export_msgs = null;
}

// Works the other way round from the headers: the whole script is copied first, then whatever the
// headers hold is blanked out of the copy, and last the static members and methods that lived
// inside classes are appended as definitions.
void Source::exportCpp(const Str& folder, const Str& cpp, Bool include_headers, Memc<CompileMessage>* msgs) {
  _export_msgs = msgs;
  Memc<Symbol*> symbols;
  exportSymbols(symbols);
  Memc<CodeLine> out;
  // 1.
  Separator(out);
  out.New().append(u"#include", TOKEN_PREPROC).append(u" ", TOKEN_NONE).append(u"\"stdafx.h\"", TOKEN_TEXT8);
  if (include_headers) {
    // The include path is relative to the folder of the .cpp file and uses forward slashes, which
    // compilers accept on every platform. folder is joined as it is, so it has to end with its
    // separator.
    Str rel = Replace(GetRelativePath(GetPath(cpp), folder + u"$$headers.h"), u'\\', u'/');
    out.New().append(u"#include", TOKEN_PREPROC).append(u" ", TOKEN_NONE).append(Str(u"\"") + rel + u"\"", TOKEN_TEXT8);
  }
  Separator(out);
  // 2.
  if (lines.elms()) {
    Int y = lines.elms() - 1;
    // Positions are inclusive, so a last line of 5 characters ends at cell 4.
    appendLines(out, VecI2(0, 0), VecI2(lines[y].length() - 1, y));
  }
  // 3. what the headers hold
  auto blank = [&](auto take, auto end) {
    // take picks the symbols and end gives the last token to blank, counted from the start of the
    // symbol's statement. Symbols without a statement are passed over.
    for (Int i = symbols.elms() - 1; i >= 0; i--) {
      Symbol* s = symbols[i];
      if (!take(s)) continue;
      Int first = statementStart(s->declToken);
      if (first < 0) continue;
      clearTokens(out, first, end(s, first), false);
    }
  };
  // Classes, enums and template functions end at their closing brace, while typedefs and constants
  // end at the first semicolon from the declared name on.
  auto to_block = [&](Symbol*, Int first) { return blockEnd(first); };
  auto to_semicolon = [&](Symbol* s, Int) { return nextSemicolon(s->declToken); };
  blank([](Symbol* s) { return s->type == SYMBOL_CLASS && s->isGlobal(); }, to_block);
  blank([](Symbol* s) { return s->type == SYMBOL_TYPEDEF && s->isGlobal(); }, to_semicolon);
  blank([](Symbol* s) { return s->isVar() && s->isGlobal() && s->isConstIntVar(); }, to_semicolon);
  blank([](Symbol* s) { return s->type == SYMBOL_ENUM && s->isGlobal(); }, to_block);
  // a declaration without a body has no block: its range would run into the next one
  blank([](Symbol* s) { return s->isTemplateFunc() && (s->flags & SYMF_HAS_BODY); }, to_block);
  // 4.
  CleanCodeLines(out);
  Separator(out);
  // 5. global variables and functions stay where they are
  Memc<Command>        cmds;
  Memc<CompileMessage> body_msgs;
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    Int     first = statementStart(s->declToken);
    if (first < 0) continue;
    // Done once per statement: the range covers all names of "Int a = p.x, b = q.y;", so the later
    // declarators needn't be visited.
    if (s->isVar() && s->isGlobal() && firstDeclarator(s)) {
      convertMemberOperators(out, first, nextSemicolon(s->declToken) - 1);
    } else if (s->isGlobalFunc() && (s->flags & SYMF_HAS_BODY) && !s->templateParams.elms()) {
      parseFuncBody(s, cmds, body_msgs);
      // The default arguments are in the source's header, and C++ rejects them a second time on
      // the definition.
      for (Int p = s->params.elms() - 1; p >= 0; p--) removeInitializer(out, s->params[p]);
      convertMemberOperators(out, first, blockEnd(first) - 1);
    }
  }
  // 6. static members of classes
  Symbol* ns = null;
  Separator(out);
  Comment(out, "// CLASS STATIC MEMBERS");
  Separator(out);
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    // The first declarator brings the whole statement along. A class member "static Int count =
    // 3;" is copied with its value and becomes "Int A::count = 3;", as the class header has lost
    // the value.
    if (!IsMemberVar(s) || !(s->flags & SYMF_STATIC) || !firstDeclarator(s)) continue;
    Int first = statementStart(s->declToken), last = nextSemicolon(s->declToken);
    if (first < 0) continue;
    WriteNamespaces(out, ns, s->nearestNamespace());
    appendTokens(out, first, last);
    // Only "static" goes; the other specifiers stay on the definition.
    removeSpecifiers(out, first, s->declToken, true);
    convertMemberOperators(out, first, last);
  }
  // A pass of its own over every static member, because the loop above skips the later names of a
  // statement: in "static Int a, b;" both a and b need their class in front.
  for (Int i = 0; i < symbols.elms(); i++)
    if (IsMemberVar(symbols[i]) && (symbols[i]->flags & SYMF_STATIC)) qualifyDefinitionName(out, symbols[i]);
  WriteNamespaces(out, ns, null);
  // 7. methods
  Separator(out);
  Comment(out, "// CLASS METHODS");
  Separator(out);
  for (Int i = 0; i < symbols.elms(); i++) {
    Symbol* s = symbols[i];
    // Friend functions count as methods here, as the source's header doesn't declare them.
    // Template functions are in the template header, and methods of classes local to a function
    // stay in that function's text.
    Bool method = (s->isFunc() && OwnerClass(s)) || (s->type == SYMBOL_FUNC && (s->flags & SYMF_FRIEND));
    if (!method || !(s->flags & SYMF_HAS_BODY) || s->isTemplateFunc() || s->insideFunc()) continue;
    Int first = statementStart(s->declToken);
    if (UInt(first) >= UInt(tokens.elms())) continue;
    Int last = blockEnd(first);
    parseFuncBody(s, cmds, body_msgs);
    Int y, x;
    // A method defined outside its class is still in the copied text and is edited in place. One
    // defined inside was blanked with its class, so its tokens are not found and it is appended
    // with its qualified name. Only the result matters; y and x are not used.
    if (!tokenCell(out, first, y, x) || !tokenCell(out, last, y, x)) {
      WriteNamespaces(out, ns, s->nearestNamespace());
      appendTokens(out, first, last);
      qualifyDefinitionName(out, s);
      qualifyNestedType(out, s);
      removeSpecifiers(out, first, s->declToken, false);
    }
    for (Int p = s->params.elms() - 1; p >= 0; p--) removeInitializer(out, s->params[p]);
    addMemberInits(out, s, bodyStart(s->declToken));
    convertMemberOperators(out, first, last);
  }
  // 8.
  for (Int i = 0; i < symbols.elms(); i++) {
    // The definition that goes with the constructor declared in the class header. Classes that are
    // templates or sit inside one got theirs in the template header.
    Symbol* s = symbols[i];
    if (s->type == SYMBOL_CLASS && (s->flags & SYMF_NEEDS_DEFAULT_CTOR) && !s->insideTemplateClass() && !s->templateParams.elms())
      writeDefaultConstructor(out, s, ns);
  }
  // 9.
  WriteNamespaces(out, ns, null);
  Separator(out);
  Str sep = CodeSeparator();
  for (Int y = out.elms() - 1; y >= 1; y--)
    if (out[y].equals(sep) && out[y - 1].equals(sep)) out.remove(y, true);
  // 10.
  FCreateDirs(GetPath(cpp));
  ConvertLiterals(out);
  SaveCodeLinesAndMap(out, path, cpp);
  _export_msgs = null;
}
} // namespace MV::Edit
