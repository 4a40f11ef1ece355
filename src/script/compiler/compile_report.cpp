/*
 * Appends error messages to the compiler's list, at a token or at c.source. With no list the text
 * is dropped, so callers must signal failure through their own result. The literal overloads build
 * a Str only when there is a list.
 */
#include "script/compiler/compile_report.h"

#include "edit/code/compile_message.h"

namespace MV {
void CompileError(Compiler& c, const Str& text, Token* at) {
  if (c.msgs) c.msgs->New().error(text, at);
}
void CompileError(Compiler& c, CChar* text, Token* at) {
  if (c.msgs) c.msgs->New().error(Str(text), at);
}
void CompileError(Compiler& c, CChar8* text, Token* at) {
  if (c.msgs) c.msgs->New().error(Str(text), at);
}
void CompileErrorNoToken(Compiler& c, const Str& text) {
  if (c.msgs) c.msgs->New().set(text, c.source, -1, COMPILE_ERROR);
}
void CompileErrorNoToken(Compiler& c, CChar* text) {
  if (c.msgs) c.msgs->New().set(Str(text), c.source, -1, COMPILE_ERROR);
}
void CompileErrorNoToken(Compiler& c, CChar8* text) {
  if (c.msgs) c.msgs->New().set(Str(text), c.source, -1, COMPILE_ERROR);
}
} // namespace MV
