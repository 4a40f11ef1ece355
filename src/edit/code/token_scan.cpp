/*
 * Walks a token list both ways: forward over expressions, qualified names and bracket groups,
 * backward to find where a statement or declaration begins. The forward scanners move the caller's
 * index and store the given space as parent in the tokens they pass; the token they stop at is
 * left to the caller. SkipExpression hands words to ParseType and shares a recursion guard with
 * it, since ParseType calls back into it for template arguments. Template brackets are known by
 * their rewritten texts, which MarkTemplateCall and ReadSpecifiers also write.
 */
#include "edit/code/token_scan.h"

namespace MV {
namespace {
Bool IsOpenBracket(const Token& t) { return t.text == '(' || t.text == '[' || t.text == '{'; }
Bool IsCloseBracket(const Token& t) { return t.text == ')' || t.text == ']' || t.text == '}'; }
Bool IsStatementEnd(const Token& t) { return t.text == ';' || t.text == '{' || t.text == '}'; }
Bool IsLoopKeyword(const Token* t) {
  return t && (t->text == "if" || t->text == "for" || t->text == "while" || t->text == "switch");
}
} // namespace

void SkipExpression(const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* space, Bool tmpl, RecursionGuard& guard) {
  // level counts brackets of all three kinds together; angle counts '<' in template mode outside
  // brackets. With plain variables in "a < b, c > , d" the first comma meets angle 1 and is
  // passed, the second meets angle 0 and ends the scan.
  Int level = 0, angle = 0;
  Memc<QualifiedType> args;
  while (i < tokens.elms()) {
    Token& t = *tokens[i];
    if (IsOpenBracket(t)) {
      level++;
    } else if (IsCloseBracket(t)) {
      if (!level) return;
      level--;
    } else if (!level && (t.text == ',' || t.text == ';') && (!tmpl || !angle)) {
      return;
    } else if (tmpl && !level && (t.text == '<' || t.isTemplateOpen())) {
      angle++;
    } else if (tmpl && !level && (t.text == '>' || t.isTemplateClose())) {
      if (!angle) return;
      angle--;
    } else if (t.text == '>') {
      // This may close a call such as f<int>(x), whose '<' was passed as an ordinary operator;
      // MarkTemplateCall looks back for it.
      MarkTemplateCall(tokens, i);
    } else if ((IsWordToken(&t) || t.text == "::") && !IsScopeToken(tokens, i - 1)) {
      // ParseType gets a copy of the index. If it moves, everything it read takes the space, even
      // when no symbol came back; if not, the word is passed as an ordinary token, so each round
      // makes progress.
      Int at = i;
      ParseType(tokens, at, scratch, space, args, null, null, true, guard);
      if (guard.exceeded) return;
      if (at > i) {
        for (Int k = i; k < at; k++) tokens[k]->parent = space;
        i = at;
        continue;
      }
    }
    t.parent = space;
    i++;
  }
}

void SkipExpression(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space, Bool inTemplateArgs) {
  // Starts a new depth count, so it is for outermost calls; nested calls must hand on the guard
  // they were given.
  RecursionGuard guard;
  SkipExpression(tokens, index, scratch, space, inTemplateArgs, guard);
}

void SkipQualifiedName(Int& i, const Memc<Token*>& tokens, Symbol* space) {
  if (IsScopeToken(tokens, i)) tokens[i++]->parent = space;
  while (IsWordToken(TokenAt(tokens, i))) {
    tokens[i++]->parent = space;
    if (IsOpenAngle(tokens, i)) {
      Int level = 0;
      for (; i < tokens.elms(); i++) {
        Token& t = *tokens[i];
        // An unclosed '<' ends here with the index on the statement end, so it cannot run into the
        // next statement.
        if (IsStatementEnd(t)) return;
        t.parent = space;
        if (t.text == '<' || t.isTemplateOpen()) level++;
        else if ((t.text == '>' || t.isTemplateClose()) && !--level) {
          i++;
          break;
        }
      }
    }
    // The operator is consumed only when a word follows: in "a.b.;" the index stays on the second
    // '.'.
    if (!IsScopeToken(tokens, i) || !IsWordToken(TokenAt(tokens, i + 1))) return;
    tokens[i++]->parent = space;
  }
}

void SkipToCloser(Int& i, const Memc<Token*>& tokens, Symbol* space) {
  Int level = 0;
  for (; i < tokens.elms(); i++) {
    Token& t = *tokens[i];
    if (IsStatementEnd(t)) return;
    // In "b(c)d)" level goes 0, 1, 0, so the first ')' is passed and the second, met at 0, ends
    // the scan.
    if (t.text == '(') level++;
    else if (t.text == ')' && !level--) return;
    t.parent = space;
  }
}

void SkipParenGroup(Int& i, const Memc<Token*>& tokens, Symbol* space) {
  if (!TokenIs(tokens, i, '(')) return;
  tokens[i++]->parent = space;
  SkipToCloser(i, tokens, space);
  // SkipToCloser can also stop at a statement end or the end of the list, so the ')' is tested
  // before it is consumed.
  if (TokenIs(tokens, i, ')')) tokens[i++]->parent = space;
}

void MarkTemplateCall(const Memc<Token*>& tokens, Int i) {
  if (!TokenIs(tokens, i, '>') || !TokenIs(tokens, i + 1, '(')) return;
  // Another bracket or closing angle met first means no rewriting: "a < (b) > (c)" stops at the
  // ')' and stays a comparison.
  for (Int j = i - 1; j >= 0; j--) {
    const Token& t = *tokens[j];
    if (IsStatementEnd(t) || t.text == ')' || t.text == ']' || t.text == '>' || t.isTemplateClose()) return;
    if (t.text == '(' || t.text == '[') return;
    if (t.text == '<' || t.isTemplateOpen()) {
      for (Int k = j; k <= i; k++) {
        if (tokens[k]->text == '<') tokens[k]->setTemplateOpen();
        else if (tokens[k]->text == '>') tokens[k]->setTemplateClose();
      }
      return;
    }
  }
}

Int StatementStart(const Memc<Token*>& tokens, Int i) {
  // The cast makes a negative index huge, so one compare checks both ends.
  if (UInt(i) >= UInt(tokens.elms())) return -1;
  for (Int j = i; j >= 0; j--) {
    const Token& t = *tokens[j];
    if (IsStatementEnd(t) || t.text == ':') return j + 1;
  }
  return 0;
}

// Walks left over what may precede the type in one declaration: template lists, scope operators,
// commas, and words naming types, specifiers or namespaces. The token that stops the walk then
// decides.
Bool IsDeclarationStart(const Memc<Token*>& tokens, Symbol* declared, Int i) {
  if (UInt(i) >= UInt(tokens.elms())) return false;
  Int j = i, level = 0;
  for (; j >= 0; j--) {
    const Token& t = *tokens[j];
    if (t.isTemplateClose()) {
      level++;
      continue;
    }
    if (t.isTemplateOpen()) {
      if (!level) break;
      level--;
      continue;
    }
    if (level) continue;
    if (j < i && declared && t.symbol() == declared) return false;
    if (IsScopeToken(tokens, j) || t.text == ',') continue;
    if (IsWordToken(&t) && t.symbol &&
        ((t.symbol->flags & (SYMF_TYPE | SYMF_SPECIFIER)) || t.symbol->type == SYMBOL_NAMESPACE))
      continue;
    break;
  }
  if (j < 0) return true;
  const Token& b = *tokens[j];
  if (IsStatementEnd(b) || b.text == "do" || b.text == "else" || b.text == "typedef") return true;
  // The '(' of "for (int" follows a loop keyword and starts a declaration; that of "f(int" does
  // not.
  if (b.text == '(') return IsLoopKeyword(TokenAt(tokens, j - 1));
  // After a ')' its matching '(' is found, so that "if (x) int y" is told from a cast or a call.
  if (b.text == ')') {
    Int depth = 0;
    for (Int k = j; k >= 0; k--) {
      const Token& t = *tokens[k];
      if (IsStatementEnd(t)) return false;
      if (t.text == ')') depth++;
      else if (t.text == '(' && !--depth) return IsLoopKeyword(TokenAt(tokens, k - 1));
    }
    return false;
  }
  if (b.text == ':') {
    const Token* p = TokenAt(tokens, j - 1);
    if (p && (p->text == "public" || p->text == "protected" || p->text == "private")) return true;
    // A name that is the first token or follows a statement end is a label.
    if (p && p->type == TOKEN_NAME && (j < 2 || IsStatementEnd(*tokens[j - 2]))) return true;
    // What is left is a case label or a conditional: "a ? b : c" meets no "case" before the
    // statement end and answers false.
    Int depth = 0;
    for (Int k = j - 1; k >= 0; k--) {
      const Token& t = *tokens[k];
      if (IsStatementEnd(t)) return false;
      if (IsCloseBracket(t)) depth++;
      else if (IsOpenBracket(t)) depth--;
      else if (!depth && t.text == "case") return true;
    }
    return false;
  }
  return false;
}

void ApplySpecifier(UInt& flags, const Token& t, Bool& isConst) {
  // const goes to isConst as it has no bit in flags here. The access words replace one another, so
  // private and protected are not both left set.
  if (t.text == "const") isConst = true;
  else if (t.text == "static") flags |= SYMF_STATIC;
  else if (t.text == "virtual") flags |= SYMF_VIRTUAL;
  else if (t.text == "friend") flags |= SYMF_FRIEND;
  else if (t.text == "mutable") flags |= SYMF_MUTABLE;
  else if (t.text == "explicit") flags |= SYMF_EXPLICIT;
  else if (t.text == "public") flags &= ~(SYMF_PRIVATE | SYMF_PROTECTED);
  else if (t.text == "protected") flags = (flags | SYMF_PROTECTED) & ~SYMF_PRIVATE;
  else if (t.text == "private") flags = (flags | SYMF_PRIVATE) & ~SYMF_PROTECTED;
}

UInt AccessFlags(Int level) { return level == 0 ? UInt(SYMF_PRIVATE) : level == 1 ? UInt(SYMF_PROTECTED) : 0u; }

Int ReadSpecifiers(const Memc<Token*>& tokens, Int i, Bool& isConst, UInt& flags, Memc<Int>& templateLists, Str& scratch) {
  // Specifiers are read first, then template lists. With "template < class T > static" as tokens 0
  // to 5 and i = 5, static gives result 5, the '>' at 4 leads back to the '<' at 1, templateLists
  // gets 2, and "template" makes the result 0.
  templateLists.clear();
  if (i >= tokens.elms()) i = tokens.elms() - 1;
  Int result = i + 1, j = i;
  for (; j >= 0; j--) {
    Token& t = *tokens[j];
    if (t.type != TOKEN_KEYWORD) break;
    Symbol* s = ResolveKeywordToken(t, scratch);
    if (!s || !(s->flags & SYMF_SPECIFIER)) break;
    ApplySpecifier(flags, t, isConst);
    result = j;
  }
  while (j >= 0 && IsCloseAngle(tokens, j)) {
    Int level = 0, open = -1;
    for (Int k = j; k >= 0; k--) {
      const Token& t = *tokens[k];
      if (IsStatementEnd(t)) return result;
      if (IsCloseAngle(tokens, k)) level++;
      else if (IsOpenAngle(tokens, k) && !--level) {
        open = k;
        break;
      }
    }
    if (open < 0) return result;
    tokens[open]->setTemplateOpen();
    // The rightmost list is met first, so each further one goes in front.
    templateLists.NewAt(0) = open + 1;
    j = open - 1;
    result = open;
    if (TokenIs(tokens, j, "template")) result = j--;
  }
  return result;
}
} // namespace MV
