// Generated code text: lists of CodeLine that keep, for every character, the
// source column and token type it came from, so generators can copy source
// text, find it again by source position, blank or cut ranges and tidy up
// what is left; the literal conversion to C++, the namespace writer, and
// writing a file only when its text changed.
#pragma once
#include "edit/code/code_line.h"
#include "file/file_text.h"
#include "math/vec_int.h"

namespace MV {
struct Symbol;

// The separator line the generated files use between their sections.
Str CodeSeparator();

// The last line (searched from the end) that came from source line
// source_line, or null.
Edit::CodeLine* FindCodeLine(Memc<Edit::CodeLine>& out, Int source_line);
// That line and its last cell from source column source_x (cell), or null.
Edit::CodeLine* FindCodeCell(Memc<Edit::CodeLine>& out, Int source_line, Int source_x, Int& cell);
// The same as line and cell indexes; false when not found.
Bool FindCodePos(Memc<Edit::CodeLine>& out, Int source_line, Int source_x, Int& line_index, Int& cell);

// Positions are (cell, line index), both ends included. Lines between the
// two go; on the end lines the cells are deleted with remove, else blanked
// (' ', column -1, TOKEN_RESERVED) so that the rest keeps its place.
void ClearCodeRange(Memc<Edit::CodeLine>& out, VecI2 from, VecI2 to, Bool remove);

// The lines marked gone removed in one pass, the others kept in order.
void RemoveCodeLines(Memc<Edit::CodeLine>& out, const Memc<Bool>& gone);
// Tidies a copy after cutting: blanked lines go (with the empty lines they
// would leave after "{", before "}" or doubled), blanked columns are closed
// where that joins nothing, and a blank before ";" moves after it.
void CleanCodeLines(Memc<Edit::CodeLine>& out);

// Closes and opens namespace blocks so that target's is open (null: none);
// current is the namespace whose block is open.
void WriteNamespaces(Memc<Edit::CodeLine>& out, Symbol*& current, Symbol* target);

// Script literals as C++ ones: the 8-bit prefix "8" goes; wide literals get
// the 16-bit prefix "u" (an "L" becomes "u": the engine's characters are 16
// bits, Linux's wchar_t is 32), except the linkage string after "extern"
// and the names after "#include", which stay 8-bit.
void ConvertLiterals(Memc<Edit::CodeLine>& out);

// Writes text to path in the encoding unless the file already holds the
// same lines (then nothing is written, so its time stays). The new text
// goes to a temporary file beside it that then replaces the old one, so a
// failed write leaves the old file whole; a failure is shown as "Error"
// message and answers false.
Bool SaveTextIfChanged(FileText& text, const Str& path, ENCODING encoding);
// The lines as UTF-8 with a mark, CR LF after every line, if changed.
Bool SaveCodeLines(const Memc<Edit::CodeLine>& out, const Str& path);
// And the line map beside it (path + ".line"), written always.
Bool SaveCodeLinesAndMap(const Memc<Edit::CodeLine>& out, const Str& source_name, const Str& path);
} // namespace MV
