// Template parameter lists: type parameters (typename T, class T, or a bare
// T) and value parameters (int N, const char* s, void (*f)(int), ...).
#include "base/calc.h"
#include "edit/code/declarations.h"
#include "edit/code/token_scan.h"

namespace MV {
namespace {
// Tells a bare T from the type of a value parameter: in <T, int N> the T is followed by a comma
// and so is a name, while int is followed by N and is not.
Bool EndsParam(const Memc<Token*>& tokens, Int i) { return TokenIs(tokens, i, ',') || IsCloseAngle(tokens, i); }

// Marks the name token as a declaration in any case, but makes a symbol only with declare set and
// an owner present. Callers must expect null.
Symbol* DeclareParam(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int nameAt, Symbol* owner,
                     SYMBOL_TYPE kind, Bool declare, Str& scratch) {
  Token& n = *tokens[nameAt];
  n.decl = true;
  n.parent = owner;
  if (!declare || !owner) return null;
  n.text.copyTo(scratch);
  // The key nests the parameter under its owner: T of vec becomes vec\T.
  Symbol* s = DeclareSymbol(declared, owner->key + u'\\' + scratch, owner, kind, nameAt, TokenSource(&n));
  if (!s) return null;
  n.symbol = s;
  Add(owner->templateParams, s);
  return s;
}
} // namespace

// On entry i stands just after the opening angle. At a normal end it stands on the closing token,
// not past it, and the caller steps over that; the nested call below relies on this.
void ParseTemplateParams(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* owner,
                         Bool declare, RecursionGuard& guard) {
  RecursionStep step(guard);
  if (!step.ok()) return;
  while (i < tokens.elms()) {
    Token& t = *tokens[i];
    if (t.text == ')' || IsCloseAngle(tokens, i)) {
      if (t.text == '>') t.setTemplateClose();
      t.decl = true;
      return;
    }
    t.decl = true;
    t.parent = owner;
    // template<template<class> class TT>: the inner list is passed over.
    if (t.text == "template" && IsOpenAngle(tokens, i + 1)) {
      tokens[i + 1]->setTemplateOpen();
      i += 2;
      // With declare false the inner names get no symbols. The loop then goes on at class TT,
      // which is handled as an ordinary type parameter.
      ParseTemplateParams(declared, tokens, i, scratch, owner, false, guard);
      if (guard.exceeded) return;
      if (IsCloseAngle(tokens, i)) i++;
      continue;
    }
    // In typename... Ts the dots push the name from i + 1 to i + 2.
    Int    ellipsis = (t.text == "typename" || t.text == "class") && TokenIs(tokens, i + 1, "...") ? 1 : 0; // a pack
    Token* n = TokenAt(tokens, i + 1 + ellipsis);
    if ((t.text == "typename" || t.text == "class" || t.text == "struct") && n && n->type == TOKEN_NAME) {
      Symbol* s = DeclareParam(declared, tokens, i + 1 + ellipsis, owner, SYMBOL_TYPENAME, declare, scratch);
      // Only the first declaration sets the positions; a repeated one leaves them as they are. The
      // same test guards each later change to s.
      if (s && s->declCount == 1) s->typeStart = s->typeEnd = i, s->nameStart = s->nameEnd = i + 1 + ellipsis;
      i += 2 + ellipsis;
    } else if (t.type == TOKEN_NAME && EndsParam(tokens, i + 1)) {
      Symbol* s = DeclareParam(declared, tokens, i, owner, SYMBOL_TYPENAME, declare, scratch);
      if (s && s->declCount == 1) s->nameStart = s->nameEnd = i;
      i++;
    } else if ((t.text == "typename" || t.text == "class") && EndsParam(tokens, i + 1 + ellipsis)) {
      i += 1 + ellipsis; // a nameless type parameter
    } else {
      // A value parameter.
      Int  start = i;
      Bool base_const = false;
      if (t.text == "const") {
        base_const = true;
        i++;
      }
      Memc<QualifiedType> args;
      Symbol*             type = ParseType(tokens, i, scratch, owner, args, null, null, true, guard);
      if (guard.exceeded) return;
      if (!type || i <= start) {
        SkipExpression(tokens, i, scratch, owner, true, guard);
        // At least one token must be passed, or the loop would meet the same one forever.
        if (i <= start) i = start + 1;
        if (TokenIs(tokens, i, ',')) i++;
        continue;
      }
      Int  type_end = i - 1, ptrs = 0, paren = 0;
      // Bit 0 is the const of the base type, bit n the const after the n-th star. For const char*
      // const s the leading const gives 1 and the one after the star adds 2, so bits ends as 3.
      UInt bits = base_const ? 1 : 0;
      Bool ref = false;
      // Collects stars, references, consts and opening brackets up to the name. A ')' without an
      // open bracket is not taken, as it belongs to the surrounding code.
      for (;;) {
        Token* m = TokenAt(tokens, i);
        if (!m) return;
        if (m->text == '*') ptrs++;
        else if (m->text == '&' || m->text == "&&") ref = true;
        else if (m->text == '(') paren++;
        else if (m->text == ')' && paren) paren--;
        else if (m->text == "const") bits |= ptrs < 8 ? 1u << ptrs : 0;
        else if (m->text == "long") {
        } else break;
        m->parent = owner;
        i++;
      }
      Symbol* s = null;
      if (TokenAt(tokens, i) && tokens[i]->type == TOKEN_NAME) {
        s = DeclareParam(declared, tokens, i, owner, SYMBOL_VAR, declare, scratch);
        if (s && s->declCount == 1) {
          s->typeStart = start;
          s->typeEnd = type_end;
          // The name range starts right after the type, so the stars and brackets between them
          // fall into it: for const char* s the type is const char and the name range is * s.
          s->nameStart = s->nameEnd = type_end + 1;
          s->value.setBase(type);
          s->value.templateArgs = args;
          s->value.ptrs = I8(ptrs);
          s->value.constBits = Byte(bits);
          if (ref) s->value.flags |= QTF_REFERENCE;
        }
        i++;
      }
      while (paren && TokenIs(tokens, i, ')')) paren--, tokens[i++]->parent = owner;
      // Whatever follows the name: the parameters of a function pointer, a default value, or array
      // dimensions, in any order and number.
      for (;;) {
        if (TokenIs(tokens, i, '(')) {
          WalkParameterList(tokens, i, scratch, owner);
        } else if (TokenIs(tokens, i, '=')) {
          // The range starts after the '=', so for N = 4 it covers only the 4.
          Int init = ++i;
          SkipExpression(tokens, i, scratch, owner, true, guard);
          if (s && s->declCount == 1) {
            s->flags |= SYMF_HAS_INIT;
            s->initStart = init;
            s->initEnd = i - 1;
          }
        } else if (TokenIs(tokens, i, '[')) {
          Str text;
          Int k = i + 1;
          for (; k < tokens.elms() && !TokenIs(tokens, k, ']') && !IsCloseAngle(tokens, k); k++) {
            // The space keeps neighbouring tokens from running together in the text given to
            // CalcI.
            if (text.is()) text += u' ';
            text += tokens[k]->text;
          }
          if (!TokenIs(tokens, k, ']')) return;
          Int v = CalcI(text);
          if (s && s->declCount == 1) {
            Mems<Int>& dims = s->value.dims;
            dims.setNum(dims.elms() + 1);
            // Each new dimension goes to the front, so [2][3] ends as {3, 2}.
            for (Int m = dims.elms() - 1; m > 0; m--) dims[m] = dims[m - 1];
            dims[0] = v < 1 ? DIM_UNKNOWN : v;
          }
          i = k + 1;
        } else {
          break;
        }
      }
      // Widens the name range over the suffixes, so the definition of int N = 4 shows the default
      // too.
      if (s && s->declCount == 1) s->nameEnd = i - 1;
    }
    // Default of a type parameter.
    if (TokenIs(tokens, i, '=')) {
      // Defaults of value parameters were consumed above, so this one belongs to a type parameter.
      i++;
      SkipExpression(tokens, i, scratch, owner, true, guard);
    }
    if (TokenIs(tokens, i, ',')) {
      tokens[i]->decl = true;
      i++;
      continue;
    }
    // Leaves the closing token to the top of the loop, which marks it and returns.
    if (IsCloseAngle(tokens, i) || TokenIs(tokens, i, ')')) continue;
    return; // anything else ends the list
  }
}
} // namespace MV
