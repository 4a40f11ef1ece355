// Inside mvshdr: a shader file's description as text, read into the
// engine's ShaderFile. One statement a line, "#" starts a comment:
//
//   param <name> float|float2|float3|float4[ [<elements>] ]
//                    a float constant (or array), one register per element
//   param <name> cpu <bytes> gpu <bytes> [elements <n>]
//   tr <cpu offset> <gpu offset> <bytes>       a translation entry of the last param
//   default <float> ...                         its value in register layout, from byte 0
//   image <name>                                a texture slot
//   tech <name> vs <program> ps <program>       programs are "ref:<Tag>" reference programs
//   sampler <stage> <image>                     of the last technique (vertex samplers 257..260)
//   vs-range <param> <register> <count> <offset>
//   ps-range <param> <register> <count> <offset>
//
// Identical programs are stored once.
#pragma once
#include <string>

#include "graphics/shader_file.h"

namespace MV {
// False with the line's number and reason in `error`. What is read need not
// be a file the engine loads (the tests make damaged files this way).
bool ShaderTextRead(const std::string& text, ShaderFile& out, std::string& error);
// Whether the engine's reader loads the file as it is (constants of other
// files taken as known); false with the reason in `error`. mvshdr writes
// only such files.
bool ShaderTextLoads(const ShaderFile& file, std::string& error);
// A reference program's byte code: the tag, zeros to a whole word, the end token.
void ShaderRefCode(const std::string& tag, Mems<Byte>& code);
} // namespace MV
