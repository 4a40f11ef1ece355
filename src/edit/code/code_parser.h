// The language model's parse cycle for source documents: the preprocessor,
// the declaration passes and the cached symbol records, registered as the
// documents' SourceParser. The body of the function at the cursor is read
// by the statement parser so that its locals are known.
#pragma once
#include "edit/code/source_host.h"

namespace MV::Edit {
struct CodeParser : SourceParser {
  void preprocess(Source& source, Int first, Int count) override;
  void parseDeclarations(Source& source) override;
  void parseFuncAtCursor(Source& source) override;
  Bool loadSymbol(Symbol& symbol, File& f, const StrLibrary& strings, Source& source) override;
  Bool saveSymbol(const Symbol& symbol, File& f, const StrLibrary& strings) override;
};

// Registers the one CodeParser (again: nothing changes); returns it.
CodeParser& UseCodeParser();
} // namespace MV::Edit
