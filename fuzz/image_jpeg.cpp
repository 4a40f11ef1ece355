// JPEG in memory through libjpeg: any bytes decode or fail with an empty
// image (the error jump leaks nothing); a decoded image encodes again.
#include "base/mems.h"
#include "fuzz_util.h"
#include "graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  Image image;
  if (!image.ImportJPG(data, Int(size))) {
    FUZZ_CHECK(!image.is());
    return 0;
  }
  FUZZ_CHECK(image.x() >= 1 && image.y() >= 1 && image.x() <= 16384 && image.y() <= 16384);
  FUZZ_CHECK(image.type() == IMAGE_L8 || image.type() == IMAGE_R8G8B8);
  if (ULong(image.x()) * ULong(image.y()) <= (1u << 20)) {
    Mems<Byte> out;
    FUZZ_CHECK(image.ExportJPG(out, 50));
    FUZZ_CHECK(out.elms() > 0);
  }
  return 0;
}
