// mvshdr: writes a compiled shader file ("SHDR") from a text description
// whose programs are reference programs ("ref:<Tag>"), for tests and for
// drawing without compiled shaders. The description's format is in
// shader_text.h; files are written whole or not at all.
//   mvshdr <description> <shader file>
//   mvshdr --engine <folder>   the engine's "Main" and effect groups for
//                              every shader model, under <folder>/Shader/
//   mvshdr --help
// Exit codes: 0 done, 1 failed, 2 wrong usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/tool_file.h"
#include "engine_shaders.h"
#include "file/file.h"
#include "platform/d3d9/d3d9_ref_programs.h"
#include "shader_text.h"

using namespace MV;

namespace {
const char USAGE[] =
    "usage: mvshdr <description> <shader file>\n"
    "       mvshdr --engine <folder>\n"
    "       mvshdr --help\n"
    "\n"
    "Writes the compiled shader file (\"SHDR\") of a text description: one\n"
    "statement a line (param, tr, default, image, tech, sampler, vs-range,\n"
    "ps-range; tools/mvshdr/shader_text.h describes each). The programs of a\n"
    "technique are reference programs, \"ref:<Tag>\" or the tag alone, which the\n"
    "Direct3D 9 stand-in draws with:\n"
    "  %s\n"
    "--engine writes the engine's \"Main\" and effect group files for every shader\n"
    "model under <folder>/Shader/ (their programs are named after their\n"
    "techniques, and only logged by the stand-in).\n"
    "Exit codes: 0 done, 1 failed, 2 wrong usage.\n";

// The tags the stand-in runs, joined with ", ".
std::string KnownPrograms() {
  std::string out;
  for (int i = 0; const char* tag = Platform::D3D9::RefProgram::Tag(i); i++) {
    if (i) out += ", ";
    out += tag;
  }
  return out;
}

// The list broken into lines of at most 76 characters after the indent.
void Usage(std::FILE* to) {
  std::string list = KnownPrograms(), lines;
  for (size_t at = 0, line = 0; at < list.size();) {
    size_t next = list.find(", ", at);
    next = next == std::string::npos ? list.size() : next + 2;
    if (line && line + (next - at) > 76) lines += "\n  ", line = 0;
    lines += list.substr(at, next - at);
    line += next - at;
    at = next;
  }
  while (!lines.empty() && lines.back() == ' ') lines.pop_back();
  std::fprintf(to, USAGE, lines.c_str());
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "mvshdr: %s\n", what.c_str());
  Usage(stderr);
  return 2;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "mvshdr: %s\n", what.c_str());
  return 1;
}

// The tag of a reference program's code ("" when it is none).
std::string Tag(const Mems<Byte>& code) {
  std::string t(reinterpret_cast<const char*>(code.data()), strnlen(reinterpret_cast<const char*>(code.data()),
                                                                     size_t(code.elms())));
  return t.rfind("ref:", 0) == 0 ? t.substr(4) : "";
}

// Every technique's programs are ones the stand-in runs; else false with
// the first that is not.
bool KnownProgramsOnly(const ShaderFile& file, std::string& error) {
  for (Int i = 0; i < file.techs.elms(); i++) {
    const ShaderFileTech& t = file.techs[i];
    for (const Mems<Byte>* code : {&file.vs[t.vs], &file.ps[t.ps]}) {
      std::string tag = Tag(*code);
      if (Platform::D3D9::RefProgram::Runs(tag.c_str())) continue;
      error = "technique '" + std::string(t.name()) + "': unknown reference program '" + tag + "' (known: " +
              KnownPrograms() + ")";
      return false;
    }
  }
  return true;
}
} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
  for (int i = 1; i < argc; i++)
    if (argv[i][0] == '-' && argv[i][1] && std::strcmp(argv[i], "--engine"))
      return UsageError(std::string("unknown option '") + argv[i] + "'");
  if (argc >= 2 && !std::strcmp(argv[1], "--engine")) {
    if (argc != 3) return UsageError("--engine needs one folder");
    std::string error;
    for (SHADER_MODEL m : {SM_GL, SM_2, SM_3, SM_4}) {
      EngineShaderOptions o;
      o.model = m;
      if (!EngineShadersWrite(argv[2], o, error)) return Fail(error);
    }
    return 0;
  }
  if (argc != 3) return UsageError(argc < 3 ? "a description and a shader file are needed" : "too many arguments");
  std::string text, error;
  if (!ToolFile::ReadWhole(argv[1], text, error)) return Fail(error);
  ShaderFile file;
  if (!ShaderTextRead(text, file, error) || !ShaderTextLoads(file, error) ||
      !KnownProgramsOnly(file, error))
    return Fail(std::string(argv[1]) + ": " + error);
  File out;
  out.writeMem();
  file.save(out);
  std::string bytes(size_t(out.size()), '\0');
  out.pos(0);
  out.get(bytes.data(), Int(bytes.size()));
  if (!ToolFile::WriteWhole(argv[2], bytes, error)) return Fail(error);
  return 0;
}
