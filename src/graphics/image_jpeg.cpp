// JPEG in memory through libjpeg: decoding into a soft grey or RGB image and
// encoding an image. libjpeg ends failing calls by the error jump
// (platform/jpeg_memory.h): the functions that call it keep only plain data
// in their frames and free what they made on the way out.
#include <vector>

#include "base/mems.h"
#include "graphics/image.h"
#include "platform/jpeg_memory.h"

namespace MV {
namespace {
// A JPEG header can state sides up to 65535; anything above this bound is refused before pixel
// memory is made.
constexpr UInt JPEG_MAX_SIDE = 16384;

Bool DecodeJpeg(Image& image, const Byte* data, Int size) {
  jpeg_decompress_struct   codec;
  Platform::JpegErrors     errors;
  codec.err = Platform::JpegErrorsInit(errors);
  // setjmp returns 0 on the first pass. A libjpeg error in a later call jumps back here with a
  // nonzero value, so this branch also drops an image that is already partly filled.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&codec);
    image.del();
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(&codec, TRUE);
  // The header alone gives the size, so the test comes before jpeg_start_decompress and createTry
  // allocate for it.
  if (codec.image_width > JPEG_MAX_SIDE || codec.image_height > JPEG_MAX_SIDE) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  jpeg_start_decompress(&codec);
  const Int components = codec.output_components;
  // Output size and component count hold only after jpeg_start_decompress. Four-component (CMYK)
  // output is refused here.
  if ((components != 1 && components != 3) ||
      !image.createTry(Int(codec.output_width), Int(codec.output_height), 1, components == 1 ? IMAGE_L8 : IMAGE_R8G8B8,
                       IMAGE_SOFT, 1, false)) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  while (codec.output_scanline < codec.output_height) {
    // libjpeg writes straight into the image row. The address uses the pitch because rows may be
    // padded, and jpeg_read_scanlines advances output_scanline, which ends the loop.
    JSAMPROW row = image.data() + ULong(codec.output_scanline) * image.pitch();
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return true;
}

// The caller must hold a lock on the image, and its pixels must be one byte each when grey is set,
// otherwise R, G, B bytes.
Bool EncodeJpeg(const Image& image, Bool grey, Int quality, std::vector<Byte>& out) {
  jpeg_compress_struct     codec;
  Platform::JpegErrors     errors;
  Platform::JpegVectorDest dest;
  codec.err = Platform::JpegErrorsInit(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&codec);
    // An error can strike after some bytes were written, so the partial stream is dropped.
    out.clear();
    return false;
  }
  jpeg_create_compress(&codec);
  codec.image_width = JDIMENSION(image.x());
  codec.image_height = JDIMENSION(image.y());
  codec.input_components = grey ? 1 : 3;
  codec.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  Platform::JpegVectorDestInit(&codec, dest, out);
  // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
  // jpeg_set_quality must follow.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = image.data() + ULong(codec.next_scanline) * image.pitch();
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return true;
}
} // namespace

Bool Image::ImportJPG(CPtr data, Int size) {
  del();
  if (!data || size <= 0) return false;
  return DecodeJpeg(*this, static_cast<const Byte*>(data), size);
}

Bool Image::ExportJPG(Mems<Byte>& data, Int quality) const {
  // Negative asks for the default of 80; the rest is clamped to 1..100, so 0 becomes 1 and 250
  // becomes 100.
  if (quality < 0) quality = 80;
  else if (quality == 0) quality = 1;
  else if (quality > 100) quality = 100;
  if (!is()) return false;
  // A cube as its strip; other types than the encoder takes as RGB (grey for "I16").
  const Image* src = this;
  Image        strip, converted;
  if (_mode == IMAGE_CUBE) {
    if (!strip.fromCube(*this, ImageTypeCompressed(_type) ? IMAGE_R8G8B8 : -1, IMAGE_SOFT)) return false;
    src = &strip;
  }
  const IMAGE_TYPE hw = src->hwType();
  // These types already have a layout the encoder reads directly. A8 counts as grey, its alpha
  // bytes being written as brightness; B8G8R8 is converted because its byte order differs.
  if (hw != IMAGE_R8G8B8 && hw != IMAGE_A8 && hw != IMAGE_L8) {
    if (!src->copyTry(converted, -1, -1, 1, src->type() == IMAGE_I16 ? IMAGE_L8 : IMAGE_R8G8B8, IMAGE_SOFT, 1,
                      FILTER_LINEAR, true))
      return false;
    src = &converted;
  }
  Image& locked = const_cast<Image&>(*src);
  if (!locked.lock(LOCK_READ)) {
    data.del();
    return false;
  }
  // The vector lives in this frame, outside the function that calls setjmp, so an error jump never
  // skips its destructor.
  std::vector<Byte> out;
  const Bool        ok = EncodeJpeg(locked, locked.hwType() != IMAGE_R8G8B8, quality, out);
  locked.unlock();
  if (!ok) return false;
  data.setNum(Int(out.size()));
  if (!out.empty()) std::memcpy(data.data(), out.data(), out.size());
  return true;
}
} // namespace MV
