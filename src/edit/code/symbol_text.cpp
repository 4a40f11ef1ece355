/*
 * Builds the readable texts of a symbol. Names come from its key, its name and its chain of
 * parents, while definitions and help are read from the source through the stored token indexes.
 * When those indexes no longer fit the source, definitions fall back to the display name and help
 * to an empty text. A function's colored definition is put together from the definitions of its
 * parameters, and comments wraps the result of keywordHelp.
 */
#include "base/char.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "edit/code/token_type.h"

namespace MV {
namespace {
// Function pointers share SYMBOL_FUNC but count as variables, so they keep names of their own.
Bool PlainFunc(const Symbol& s) { return s.type == SYMBOL_FUNC && !s.isVar(); }

// The declaration's tokens are still there to be read.
Bool HasDeclaration(const Symbol& s) {
  switch (s.type) {
    case SYMBOL_ENUM:
    case SYMBOL_ENUM_ELM:
    case SYMBOL_TYPEDEF:
    case SYMBOL_NAMESPACE:
    case SYMBOL_CLASS:
    case SYMBOL_FUNC:
    case SYMBOL_VAR: break;
    default: return false;
  }
  return s.source && s.declToken >= 0 && s.declToken < s.source->tokenCount();
}
} // namespace

CChar8* Symbol::typeName() const {
  switch (type) {
    case SYMBOL_KEYWORD: return "Keyword";
    case SYMBOL_PREPROC: return "Preprocessor Keyword";
    case SYMBOL_ENUM: return "Enum";
    case SYMBOL_ENUM_ELM: return "Enum Element";
    case SYMBOL_TYPEDEF: return "Typedef";
    case SYMBOL_NAMESPACE: return "Namespace";
    case SYMBOL_CLASS: return (flags & SYMF_UNION) ? "Union" : "Class";
    case SYMBOL_TYPENAME: return "Typename";
    case SYMBOL_FUNC_LIST: return "Function List";
    case SYMBOL_FUNC: return "Function";
    case SYMBOL_VAR: return "Variable";
    case SYMBOL_SPACE: return "Local Space";
    default: return "";
  }
}

Str Symbol::fullName() const {
  if (flags & SYMF_NAMELESS) return Str(u"nameless-") + namelessId;
  // Key parts are joined by backslashes: A\B becomes A.B.
  return Replace(key, u'\\', u'.');
}

Str Symbol::displayName() const {
  // A plain function is shown under its parent's name, not its own.
  if (PlainFunc(*this)) return parent ? SymbolKeyToName(parent->name) : Str();
  if (type == SYMBOL_SPACE) return Str();
  return name;
}

Str Symbol::cppName() const {
  // The display names of the parts are their short names (plain functions
  // are skipped, local spaces show none): read in place and joined once,
  // outermost first.
  constexpr Int MAX_PARTS = 32;
  // Pointers into the symbols themselves, so no string is copied until the final join.
  const Str*    parts[MAX_PARTS];
  Int           n = 0, length = 0;
  for (const Symbol* s = this; s; s = s->parent()) {
    if (PlainFunc(*s) || (s->type == SYMBOL_CLASS && (s->flags & SYMF_TRANSPARENT))) continue;
    if (s->type == SYMBOL_SPACE || !s->name.is()) continue;
    if (n == MAX_PARTS) { // deeper than any real nesting: joined part by part
      Str text;
      for (const Symbol* t = this; t; t = t->parent()) {
        if (PlainFunc(*t) || (t->type == SYMBOL_CLASS && (t->flags & SYMF_TRANSPARENT))) continue;
        Str part = t->displayName();
        if (!part.is()) continue;
        text = text.is() ? part + u'.' + text : part;
      }
      return text;
    }
    parts[n++] = &s->name;
    // One extra for a dot after each part: A and run add up to 6, for the 5 characters of A.run.
    length += s->name.length() + 1;
  }
  if (!n) return Str();
  Str text(Str(), length);
  for (Int i = n - 1; i >= 0; i--) {
    text += *parts[i];
    if (i) text += u'.';
  }
  return text;
}

Str Symbol::definition() const {
  if (!HasDeclaration(*this)) return displayName();
  return source->tokensText(typeStart, typeEnd) + u' ' + source->tokensText(nameStart, nameEnd);
}

Str Symbol::definitionColored(Int paramIndex) const {
  if (type != SYMBOL_FUNC || !HasDeclaration(*this)) return displayName();
  // The declarator up to the '(' that matches its final ')'.
  Int cut = nameEnd + 1;
  // Searched from the end, so a trailing const is stepped over. In operator()(int a) the last ')'
  // pairs with the second '(', which leaves operator() as the name. Without any ')' the cut stays
  // behind the whole range.
  for (Int i = nameEnd; i >= nameStart; i--)
    if (source->tokenText(i) == u')') {
      Int depth = 0;
      for (Int j = i; j >= nameStart; j--) {
        Str t = source->tokenText(j);
        if (t == u')') depth++;
        else if (t == u'(' && !--depth) {
          cut = j;
          break;
        }
      }
      break;
    }
  // Ends before the cut because the '(' is added by hand; the parameters then come from their own
  // symbols, and whatever followed the final ')' is left out.
  Str text = source->tokensText(typeStart, typeEnd) + u' ' + source->tokensText(nameStart, cut - 1) + u'(';
  for (Int i = 0; i < params.elms(); i++) {
    if (i) text += u", ";
    Str param = params[i] ? params[i]->definition() : Str();
    // An index outside the list, such as -1, colors nothing.
    if (i == paramIndex) text += Str(u"[color=F00]") + param + u"[/color]";
    else text += param;
  }
  return text + u')';
}

Str Symbol::keywordHelp() const {
  if (type == SYMBOL_KEYWORD) return KeywordHelp(name);
  // Namespaces and function lists get no help text from the source.
  if (type == SYMBOL_NAMESPACE || type == SYMBOL_FUNC_LIST || !source) return Str();
  if (declToken < 0 || declToken >= source->tokenCount()) return Str();
  // The comment that follows the declaring token on its line.
  Memc<Byte> types;
  Str        line = source->lineFrom(declToken, types), comment;
  for (Int i = 0; i < line.length() && i < types.elms(); i++) {
    if (types[i] != TOKEN_COMMENT) continue;
    Char c = line[i];
    // Runs of spaces shrink to one, also where two comments on the line meet.
    if (c == u' ' && comment.last() == u' ') continue;
    comment += c;
  }
  // Only the // marker is removed; a block comment keeps its marks.
  if (comment[0] == u'/' && comment[1] == u'/') comment.remove(0, 2);
  Int spaces = 0;
  while (comment[spaces] == u' ') spaces++;
  return comment.remove(0, spaces);
}

Str Symbol::comments() const {
  Str help = keywordHelp();
  // Without help there is no empty comment frame either.
  if (!help.is()) return help;
  return Str(u" [color=080]// ") + help + u"[/color]";
}
} // namespace MV
