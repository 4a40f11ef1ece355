// mvshdr descriptions: any text is read into a shader file or refused with
// the line and reason; what mvshdr then writes (its check passes) the
// engine's reader loads back (constants of other files taken as known) and
// saves the same.
#include <string>

#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/shader_file.h"
#include "graphics/shader_param.h"
#include "mvshdr/shader_text.h"

using namespace MV;

namespace {
const ShaderParam* AnyParam(const Str8&) {
  static const ShaderParam* any = [] {
    ShaderParam* p = new ShaderParam;
    p->cpuSize = p->gpuSize = SHADER_MAX_PARAM_BYTES;
    return p;
  }();
  return any;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  MVFuzz::Setup();
  ShaderFile  file;
  std::string error;
  if (!ShaderTextRead(MVFuzz::Text8(data, size), file, error)) {
    FUZZ_CHECK(!error.empty() && !file.params.elms() && !file.techs.elms());
    return 0;
  }
  // What mvshdr would write (the check passes) the engine's reader loads,
  // and saves the same; what it refuses comes with a reason.
  if (!ShaderTextLoads(file, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  File saved;
  saved.writeMem();
  FUZZ_CHECK(file.save(saved));
  saved.pos(0);
  ShaderFile back;
  FUZZ_CHECK(back.read(saved, AnyParam));
  File again;
  again.writeMem();
  FUZZ_CHECK(back.save(again) && again.size() == saved.size());
  return 0;
}
