// "Play using Malvoret Compiler": the engine's own script compiler builds
// and runs the project. The compiler lies above the editor, so it registers
// the command here when it starts (as it registers the expression typer);
// without a registration the menu entry does nothing.
#pragma once

namespace MV::Edit {
struct CodeEditor;

using CompileAndRunCommand = void (*)(CodeEditor& editor);

CompileAndRunCommand SetCompileAndRun(CompileAndRunCommand command); // returns the previous one
CompileAndRunCommand GetCompileAndRun();
} // namespace MV::Edit
