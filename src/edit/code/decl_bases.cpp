// Pass 2: what the typedefs of a source stand for and the base lists of its
// classes, read once every type of pass 1 is known.
#include "edit/code/declarations.h"
#include "edit/code/token_scan.h"

namespace MV {
// Walks the declarations from last to first and reads the tokens around each declared name: a
// typedef's type lies between the start of its statement and its name, a class's bases follow a
// ':' after its name. Old results are cleared before new ones are stored. Null entries, those with
// a zero declCount and typedefs flagged SYMF_IN_TYPEDEF are passed over.
void ResolveTypedefsAndBases(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens) {
  Str scratch;
  for (Int d = declared.elms() - 1; d >= 0; d--) {
    Symbol* s = declared[d];
    if (!s || !s->declCount) continue;
    if (s->type == SYMBOL_TYPEDEF && !(s->flags & SYMF_IN_TYPEDEF)) {
      Int start = StatementStart(tokens, s->declToken);
      if (start < 0) continue;
      s->value.base.clear();
      Int                 i = start + 1;
      Symbol*             type = null;
      Memc<QualifiedType> args;
      Symbol*             space = tokens[s->declToken]->parent;
      while (i < tokens.elms() && i < s->declToken) {
        Int at = i;
        type = ParseType(tokens, i, scratch, space, args, null, null, true);
        // A result that is only a specifier keyword is dropped and the next token tried; i is
        // forced forward in case ParseType consumed nothing.
        if (!type || !(type->type == SYMBOL_KEYWORD && (type->flags & SYMF_SPECIFIER))) break;
        if (i <= at) i = at + 1;
        type = null;
      }
      // A keyword that names no type leaves the typedef without a base.
      if (type && type->type == SYMBOL_KEYWORD && !(type->flags & SYMF_TYPE)) type = null;
      s->value.setBase(type);
      s->value.templateArgs = args;
      s->typeEnd = i - 1;
    } else if (s->type == SYMBOL_CLASS) {
      s->bases.clear();
      Int i = s->nameEnd + 1;
      if (!TokenIs(tokens, i, ':')) continue;
      Symbol* space = s->parent;
      for (i++; i < tokens.elms();) {
        // Each base starts from the class's own access until a keyword replaces it; "virtual" is
        // passed over without being recorded.
        Int access = s->access;
        while (TokenAt(tokens, i) && tokens[i]->type == TOKEN_KEYWORD &&
               (tokens[i]->text == "private" || tokens[i]->text == "protected" || tokens[i]->text == "public" ||
                tokens[i]->text == "virtual")) {
          if (!(tokens[i]->text == "virtual"))
            access = tokens[i]->text == "private" ? 0 : tokens[i]->text == "protected" ? 1 : 2;
          tokens[i++]->parent = space;
        }
        Memc<QualifiedType> args;
        Int                 at = i;
        Symbol*             base = ParseType(tokens, i, scratch, space, args, null, null, true);
        if (base && base->type != SYMBOL_KEYWORD) {
          QualifiedType& b = s->bases.New();
          b.setBase(base);
          b.templateArgs = args;
          b.flags = Int(AccessFlags(access));
        }
        if (i <= at) break;
        // The name's end moves past the bases read, so on entry nameEnd must still be the end of
        // the name itself for the ':' to be found.
        s->nameEnd = i - 1;
        if (!TokenIs(tokens, i, ',')) break;
        tokens[i++]->parent = space;
      }
    }
  }
}
} // namespace MV
