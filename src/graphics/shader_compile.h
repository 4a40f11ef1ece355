// The compile step of shader files: an effect source compiled by the D3DX
// effect compiler for a shader model, its parameters reflected into
// constants with their register layout, each technique's single pass into
// de-duplicated shader byte code with register ranges and sampler stages,
// written as a compiled shader file (graphics/shader_file.h). Tools reach it
// through the script bindings; the game only loads.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "graphics/display_enums.h"

namespace MV {
struct ShaderMacro {
  Str8 name, definition;
  ShaderMacro& set(const Str8& name, const Str8& definition) {
    this->name = name;
    this->definition = definition;
    return *this;
  }
};

// Compiles `src` for `model` (SM_2 or SM_3; the caller's macros and "MODEL")
// and writes `dest`. False with the compiler's messages ("\r\n" line ends)
// in `messages`; structural faults of the effect end the program.
Bool ShaderCompileTry(Str src, Str dest, SHADER_MODEL model, const Memc<ShaderMacro>* macros = null,
                      Str* messages = null);
// The same, ending the program when it fails.
void ShaderCompile(Str src, Str dest, SHADER_MODEL model, const Memc<ShaderMacro>* macros = null);
} // namespace MV
