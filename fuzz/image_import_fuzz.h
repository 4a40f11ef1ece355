// Shared by the import fuzz targets: the input as a scratch file with the
// reader's extension, imported soft with one level. A failed import leaves
// the image empty; a successful one is within the side cap and its texels
// read inside it.
#pragma once
#include "fuzz_util.h"
#include "graphics/image.h"

namespace MVFuzz {
inline int ImportFile(const char* file_name, const uint8_t* data, size_t size) {
  using namespace MV;
  Setup();
  const Str name = EngineName(WriteScratch(file_name, data, size));
  Image     image;
  if (!image.ImportTry(name, -1, IMAGE_SOFT, 1)) {
    FUZZ_CHECK(!image.is());
    return 0;
  }
  FUZZ_CHECK(image.x() >= 1 && image.y() >= 1 && image.x() <= 16384 && image.y() <= 16384);
  FUZZ_CHECK(image.mode() == IMAGE_SOFT);
  for (Int y = -1; y <= image.y(); y += 1 + image.y() / 8)
    for (Int x = -1; x <= image.x(); x += 1 + image.x() / 8) (void)image.color(x, y);
  return 0;
}
} // namespace MVFuzz
