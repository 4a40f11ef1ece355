// mvshdr: writes a compiled shader file ("SHDR") from a text description
// whose programs are reference programs ("ref:<Tag>"), for tests and for
// drawing without compiled shaders.
//   mvshdr <description> <shader file>
//   mvshdr --engine <folder>   the engine's "Main" and effect groups for
//                              every shader model, under <folder>/Shader/
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "file/file.h"
#include "platform/utf.h"
#include "engine_shaders.h"
#include "shader_text.h"

using namespace MV;

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--engine") {
    std::string error;
    for (SHADER_MODEL m : {SM_GL, SM_2, SM_3, SM_4}) {
      EngineShaderOptions o;
      o.model = m;
      if (!EngineShadersWrite(argv[2], o, error)) {
        std::fprintf(stderr, "mvshdr: %s\n", error.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: mvshdr <description> <shader file> | mvshdr --engine <folder>\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mvshdr: can't read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  ShaderFile  file;
  std::string error;
  if (!ShaderTextRead(text.str(), file, error) || !ShaderTextLoads(file, error)) {
    std::fprintf(stderr, "mvshdr: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  File out;
  out.writeMem();
  file.save(out);
  out.pos(0);
  std::ofstream dest(argv[2], std::ios::binary | std::ios::trunc);
  for (Byte buf[4096]; !out.end();) {
    Int n = Int(out.left() < 4096 ? out.left() : 4096);
    out.get(buf, n);
    dest.write(reinterpret_cast<const char*>(buf), n);
  }
  if (!dest.flush()) {
    std::fprintf(stderr, "mvshdr: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
