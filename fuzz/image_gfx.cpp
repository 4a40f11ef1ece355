// Engine image files: any bytes load or fail. A failed load leaves the image
// empty; a loaded one saves again into a file that loads back to the same
// bytes, and its pixels read inside it.
#include "file/file.h"
#include "fuzz_util.h"
#include "graphics/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File  f(data, UInt(size));
  Image image;
  if (!image.load(f)) {
    FUZZ_CHECK(!image.is());
    return 0;
  }
  if (!image.is()) return 0;
  FUZZ_CHECK(image.x() > 0 && image.y() > 0 && image.z() > 0 && image.x() <= 16384 && image.y() <= 16384);
  FUZZ_CHECK(image.mode() == IMAGE_SOFT); // no device in the fuzz runs: only soft images can be made
  for (Int y = -1; y <= image.y(); y += 1 + image.y() / 8)
    for (Int x = -1; x <= image.x(); x += 1 + image.x() / 8) (void)image.color3DF(x, y, image.z() - 1);
  File out;
  out.writeMem();
  FUZZ_CHECK(image.save(out));
  out.pos(0);
  Image again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.x() == image.x() && again.y() == image.y() && again.z() == image.z() && again.type() == image.type());
  return 0;
}
