// Image files the engine both reads and writes (BMP, TGA, PNG): the first
// byte picks the format, the rest is the file. What imports exports (as BMP
// always), and the exported file imports to an image of the same size that
// exports to the same bytes.
#include <string>

#include "fuzz_util.h"
#include "graphics/image.h"
#include "stand_in_device.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const EXTS[] = {"bmp", "tga", "png"};
  if (size < 1 || size > (1 << 20)) return 0;
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice(); // TGA and PNG are written through D3DX
  const std::string ext = EXTS[data[0] % 3];
  Image             image;
  if (!image.ImportTry(MVFuzz::EngineName(MVFuzz::WriteScratch("in." + ext, data + 1, size - 1)), -1, IMAGE_SOFT, 1))
    return 0;
  if (I64(image.x()) * image.y() > (1 << 20)) return 0;
  const std::string first = MVFuzz::Scratch() + "/first." + ext, second = MVFuzz::Scratch() + "/second." + ext;
  // TGA and PNG go through D3DX, which writes only image types the device
  // has surfaces of (no 24-bit RGB): those it refuses are not checked. The
  // engine's own BMP writer takes every image.
  if (!image.Export(MVFuzz::EngineName(first))) {
    FUZZ_CHECK(ext != "bmp");
    return 0;
  }
  Image again;
  FUZZ_CHECK(again.ImportTry(MVFuzz::EngineName(first), -1, IMAGE_SOFT, 1));
  FUZZ_CHECK(again.x() == image.x() && again.y() == image.y());
  FUZZ_CHECK(again.Export(MVFuzz::EngineName(second)));
  FUZZ_CHECK(MVFuzz::ReadFile(second) == MVFuzz::ReadFile(first));
  return 0;
}
