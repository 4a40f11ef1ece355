// A compiled shader file: read, checked and merged into the global constant
// and slot maps as Shader::load does; a file that loads is written back from
// its description and must read to the same description. The maps start
// empty for each input, as files of one run would otherwise meet earlier
// files' constants.
#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  ShaderParams.del();
  ShaderImages.del();
  File f(data, UInt(size));
  ShaderFile file;
  if (file.read(f)) {
    File out;
    out.writeMem();
    FUZZ_CHECK(file.save(out));
    out.pos(0);
    ShaderFile again;
    FUZZ_CHECK(again.read(out));
    FUZZ_CHECK(again.params.elms() == file.params.elms() && again.techs.elms() == file.techs.elms());
    for (Int i = 0; i < file.params.elms(); i++)
      FUZZ_CHECK(again.params[i].translation.elms() == file.params[i].translation.elms());
  }
  f.pos(0);
  Shader shader;
  if (shader.load(f, u"fuzz")) {
    for (Int i = 0; i < shader.techniques.elms(); i++) {
      const ShaderTech& t = shader.techniques[i];
      for (Int j = 0; j < t.vsConstants.elms(); j++) {
        const ShaderConstant& c = t.vsConstants[j];
        FUZZ_CHECK(c.data + 16 * c.count <= c.param->data + c.param->gpuSize);
      }
    }
    // Raw values through every constant's translation stay inside its data.
    static Byte record[SHADER_MAX_PARAM_BYTES];
    ShaderParams.lock();
    for (Int i = 0; i < ShaderParams.elms(); i++) ShaderParams.lockedData(i).set(record, Int(sizeof(record)));
    ShaderParams.unlock();
  }
  return 0;
}
