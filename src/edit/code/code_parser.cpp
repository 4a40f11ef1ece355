#include "edit/code/code_parser.h"

#include "edit/code/declarations.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_record.h"

namespace MV::Edit {
void CodeParser::preprocess(Source& source, Int first, Int count) { source.preprocessLines(first, count); }

void CodeParser::parseDeclarations(Source& source) {
  Bool was = CppMode;
  CppMode = source.cpp;
  ParseTypeDeclarations(source.decls, source.symbols, source.tokens, null);
  ResolveTypedefsAndBases(source.decls, source.tokens);
  ParseMemberDeclarations(source.decls, source.tokens);
  CppMode = was;
}

void CodeParser::parseFuncAtCursor(Source&) {}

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
