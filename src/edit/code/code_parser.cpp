/*
 * Hands each step of a document's parse cycle to the free functions that do it and keeps no state
 * of its own. The one parser is a static object, made and registered through UseCodeParser.
 */
#include "edit/code/code_parser.h"

#include "edit/code/declarations.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_record.h"

namespace MV::Edit {
void CodeParser::preprocess(Source& source, Int first, Int count) { source.preprocessLines(first, count); }

void CodeParser::parseDeclarations(Source& source) {
  Bool was = CppMode;
  // CppMode is shared beyond this document, so the caller's value is put back after the passes.
  // Their order matters: bases need the known types, members need both.
  CppMode = source.cpp;
  ParseTypeDeclarations(source.decls, source.symbols, source.tokens, null);
  ResolveTypedefsAndBases(source.decls, source.tokens);
  ParseMemberDeclarations(source.decls, source.tokens);
  CppMode = was;
}

void CodeParser::parseFuncAtCursor(Source& source) {
  Int    index = -1;
  Token* t = source.findToken(source.cur, index);
  if (!t || !t->parent) return;
  Memc<Command>        cmds;
  Memc<CompileMessage> msgs;
  // The commands and messages are dropped on return.
  source.parseFuncBody(t->parent->enclosingFunc(), cmds, msgs);
}

Bool CodeParser::loadSymbol(Symbol& symbol, File& f, const StrLibrary& strings, Source& source) {
  return ReadSymbolRecord(f, strings, symbol, &source);
}

Bool CodeParser::saveSymbol(const Symbol& symbol, File& f, const StrLibrary& strings) {
  return WriteSymbolRecord(f, strings, symbol);
}

CodeParser& UseCodeParser() {
  static CodeParser parser;
  SetSourceParser(&parser);
  return parser;
}
} // namespace MV::Edit
