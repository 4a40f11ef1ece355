// Token: one word, literal, number, operator or directive word of a source
// line. Its text is normally a view into the line's own text (so a token
// lives no longer than its line's text stays unchanged), or an owned copy
// for tokens read from the cached form of a source.
#pragma once
#include "base/bstr.h"
#include "edit/code/symbol_ptr.h"
#include "edit/code/token_type.h"

namespace MV {
namespace Edit {
struct Line;
}

// The texts the parsers give the brackets of a template argument list.
inline constexpr CChar TemplateOpenText[] = u"<T";
inline constexpr CChar TemplateCloseText[] = u"T>";

struct Token {
  BStr        text;
  Bool        decl = false;  // consumed by the declaration parser as part of a declaration
  Bool        mark = false;  // the declaration parser's second mark
  Bool        macro = false; // names a macro
  TOKEN_TYPE  type = TOKEN_NONE;
  // The keyword the tokenizer found its text to spell, as its place among
  // the keywords in code-unit order (TokenKeywordSymbol); NO_KEYWORD for
  // other tokens. A hint only: readers check it against the text.
  Byte        keyword = NO_KEYWORD;
  Int         col = 0;        // of the first character in its line
  Int         aux = -1;       // the parsers' own
  Int         depth = 0;      // macro expansion depth of an expanded token
  Int         macro_col = -1; // column of the macro invocation it came from; -1 none
  Int         macro_line = 0; // line of that invocation
  SymbolPtr   symbol;         // what it refers to or declares
  Symbol*     parent = null;  // the space it was parsed in; not counted
  Edit::Line* line = null;

  static constexpr Byte NO_KEYWORD = 0xFF;

  // Points the view at text (not owned) and sets the place and type.
  Token& set(CChar* t, Int length, Int c, Edit::Line* l, TOKEN_TYPE tp) {
    text.setBorrowed(t, length);
    col = c;
    line = l;
    type = tp;
    keyword = NO_KEYWORD;
    return *this;
  }
  // Forgets what the parsers found: symbol, parent and the two marks; text,
  // type and place stay.
  Token& clearParse();

  Bool fromMacro() const { return macro_col >= 0; }
  Bool isTemplateOpen() const { return text == TemplateOpenText; }
  Bool isTemplateClose() const { return text == TemplateCloseText; }
  Token& setTemplateOpen() { text.setBorrowed(TemplateOpenText, 2); return *this; }
  Token& setTemplateClose() { text.setBorrowed(TemplateCloseText, 2); return *this; }

  // The line's place in its source (-1 without a line).
  Int lineIndex() const;
};
// A line holds many tokens and the compiler copies them: a new field should
// fill a padding byte rather than grow the token.
static_assert(sizeof(void*) != 8 || sizeof(Token) == 72);
} // namespace MV
