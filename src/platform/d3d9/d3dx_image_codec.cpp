// The file formats of the D3DX image stand-in: PNG through libpng's
// simplified interface (which catches its own errors), JPEG through libjpeg
// with the error jump, TGA and DDS written byte by byte.
// Section index: helpers; PNG; JPEG; TGA and DDS.
#include "platform/d3d9/d3dx_image_codec.h"

#include <png.h>

#include <cstring>

#include "platform/jpeg_memory.h"

namespace Platform::D3D9::Internal {
namespace {
// --- helpers -----------------------------------------------------------------------------------
bool HasAlpha(D3DFORMAT f) {
  // Decides in EncodePng whether a colour plane keeps its fourth channel. DXT1 counts because its
  // blocks can hold transparent pixels; a format left out here, such as X8R8G8B8, is written
  // without alpha.
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A8L8:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_A32B32G32R32F:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: return true;
    default: return false;
  }
}
// Both are saved as 8-bit grey, so L16 loses its low bits in PNG and JPEG.
bool Grey(D3DFORMAT f) { return f == D3DFMT_L8 || f == D3DFMT_L16; }

// The plane itself when it is in `format`, else its pixels converted into `tmp`.
const Plane& As(const Plane& p, D3DFORMAT format, Plane& tmp) {
  // The result refers either to `p` or to `tmp`, so the caller must keep both alive while using
  // it; the encoders declare `tmp` right beside it.
  if (p.format->format == format) return p;
  tmp = MakePlane(*Format(format), p.width, p.height, 1);
  const RECT whole{0, 0, LONG(p.width), LONG(p.height)};
  // Equal rectangles and the unscaled copy change the format only, never the size.
  CopyPlane(p, whole, tmp, whole, D3DTEXF_POINT, true);
  return tmp;
}

// Writes the lowest byte first whatever the machine's own order: Put(out, 300, 2) appends 2C 01.
// TGA and DDS both store their numbers this way.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back(uint8_t(v >> (8 * i)));
}

// The start-of-image marker FF D8, then the FF that opens the next marker. Shorter data is refused
// before it is indexed.
bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// --- PNG ---------------------------------------------------------------------------------------
bool ProbePng(const uint8_t* data, size_t size, ImageFile& file) {
  // Reads the header only; no pixels are decoded. The structure must be zeroed and given its
  // version before libpng accepts it.
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  const bool colour = img.format & PNG_FORMAT_FLAG_COLOR, alpha = img.format & PNG_FORMAT_FLAG_ALPHA;
  file.kind = D3DXIFF_PNG;
  // Only the colour and alpha flags count, so 16-bit samples and palettes land in the same four
  // formats: a palette file with transparency becomes A8R8G8B8.
  file.format = colour ? (alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8) : (alpha ? D3DFMT_A8L8 : D3DFMT_L8);
  file.width = img.width;
  file.height = img.height;
  // The begin call allocated reading state that a finish call would normally release; none follows
  // here, so it is freed by hand.
  png_image_free(&img);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, const ImageFile& file, uint8_t* bits, size_t pitch) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  // Starts again from the first byte, since ProbePng kept nothing open.
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  // Overrides the file's own layout, and libpng converts to it. X8R8G8B8 also asks for BGRA, which
  // fills the missing alpha with 255 and matches the byte order of both 32-bit formats.
  img.format = file.format == D3DFMT_L8 ? PNG_FORMAT_GRAY : file.format == D3DFMT_A8L8 ? PNG_FORMAT_GA : PNG_FORMAT_BGRA;
  // The caller sized its rows from the probe, so other sides would write outside them. The pitch
  // must also fit libpng's signed 32-bit stride.
  if (img.width != file.width || img.height != file.height || pitch > 0x7FFFFFFF) {
    png_image_free(&img);
    return false;
  }
  // The row stride counts components, which are bytes at 8 bits.
  bool ok = png_image_finish_read(&img, nullptr, bits, png_int_32(pitch), nullptr) != 0;
  png_image_free(&img);
  return ok;
}

// --- JPEG --------------------------------------------------------------------------------------
// Both work in frames holding only plain data, so that the error jump skips no destructor.
bool ProbeJpeg(const uint8_t* data, size_t size, ImageFile& file) {
  jpeg_decompress_struct codec;
  JpegErrors             errors;
  // The error handler goes in before the decompressor is created, because creating it can already
  // report an error.
  codec.err = JpegErrorsInit(errors);
  // A libjpeg error jumps back here with a non-zero value. The handler then frees what the codec
  // holds and reports failure, so the code below needs no checks after each call.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(&codec, TRUE);
  // Copied out because destroying the codec ends the use of its fields.
  const int components = codec.num_components;
  file.kind = D3DXIFF_JPG;
  file.format = components == 1 ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
  file.width = codec.image_width;
  file.height = codec.image_height;
  jpeg_destroy_decompress(&codec);
  // Other counts, such as four-channel CMYK, are refused. `file` has been filled by then, but
  // ProbeImage's false result tells callers not to use it.
  return components == 1 || components == 3;
}

bool DecodeJpeg(const uint8_t* data, size_t size, const ImageFile& file, uint8_t* bits, size_t pitch) {
  jpeg_decompress_struct codec;
  JpegErrors             errors;
  codec.err = JpegErrorsInit(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(&codec, TRUE);
  // The header is read anew, so it is matched against the probe before any row is written to
  // memory sized from it.
  if (codec.image_width != file.width || codec.image_height != file.height ||
      (codec.num_components != 1 && codec.num_components != 3)) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  // Must be set after the header is read, which picks a default, and before decompression starts.
  // The BGRA layout is libjpeg-turbo's extension and writes 255 as the fourth byte.
  codec.out_color_space = file.format == D3DFMT_L8 ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  jpeg_start_decompress(&codec);
  while (codec.output_scanline < codec.output_height) {
    // libjpeg advances output_scanline itself; stepping by the pitch leaves any padding at the row
    // ends alone.
    JSAMPROW row = bits + size_t(codec.output_scanline) * pitch;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return true;
}

// Takes a plane already in L8 or R8G8B8. It is separate from EncodeJpeg so that the converted
// plane lives in the caller's frame, where the error jump can't skip its destructor.
bool JpegEncode(const Plane& p, bool grey, int quality, std::vector<uint8_t>& out) {
  jpeg_compress_struct codec;
  JpegErrors           errors;
  JpegVectorDest       dest;
  codec.err = JpegErrorsInit(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&codec);
    // Drops whatever was already produced, so a failure never leaves a partial file in `out`.
    out.clear();
    return false;
  }
  jpeg_create_compress(&codec);
  codec.image_width = p.width;
  codec.image_height = p.height;
  codec.input_components = grey ? 1 : 3;
  // R8G8B8 keeps blue in its first byte, hence BGR.
  codec.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  JpegVectorDestInit(&codec, dest, out);
  // The defaults depend on the input colour space, so that is set above; they also set a quality
  // of their own, so the wanted one has to follow.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    JSAMPROW row = p.bits + size_t(codec.next_scanline) * p.layout.pitch;
    jpeg_write_scanlines(&codec, &row, 1);
  }
  // Writes out what is still buffered and the end marker; without it the file would be cut short.
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return true;
}

// --- DDS pixel formats -------------------------------------------------------------------------
struct DdsFormat {
  D3DFORMAT format;
  // Same order as in a DDS header, where EncodeDds writes them one after another. Formats named by
  // a FourCC leave the bit count and masks at 0.
  uint32_t  flags, fourCC, bits, r, g, b, a;
};
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000;
// The first row must stay A8R8G8B8, as EncodeDds falls back to it by index. Masks are for the
// pixel read as a little-endian number, so A2B10G10R10 has red in the low ten bits, 0x3FF.
// Luminance uses the red mask, and the float formats use their D3DFORMAT number as the FourCC.
const DdsFormat DdsFormats[] = {
    {D3DFMT_A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8B8G8R8, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_R8G8B8, DDPF_RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_X1R5G5B5, DDPF_RGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_A2B10G10R10, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_A8, DDPF_ALPHA, 0, 8, 0, 0, 0, 0xFF},
    {D3DFMT_L8, DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_L16, DDPF_LUMINANCE, 0, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_DXT1, DDPF_FOURCC, D3DFMT_DXT1, 0, 0, 0, 0, 0},
    {D3DFMT_DXT3, DDPF_FOURCC, D3DFMT_DXT3, 0, 0, 0, 0, 0},
    {D3DFMT_DXT5, DDPF_FOURCC, D3DFMT_DXT5, 0, 0, 0, 0, 0},
    {D3DFMT_R16F, DDPF_FOURCC, D3DFMT_R16F, 0, 0, 0, 0, 0},
    {D3DFMT_G16R16F, DDPF_FOURCC, D3DFMT_G16R16F, 0, 0, 0, 0, 0},
    {D3DFMT_A16B16G16R16F, DDPF_FOURCC, D3DFMT_A16B16G16R16F, 0, 0, 0, 0, 0},
    {D3DFMT_R32F, DDPF_FOURCC, D3DFMT_R32F, 0, 0, 0, 0, 0},
    {D3DFMT_G32R32F, DDPF_FOURCC, D3DFMT_G32R32F, 0, 0, 0, 0, 0},
    {D3DFMT_A32B32G32R32F, DDPF_FOURCC, D3DFMT_A32B32G32R32F, 0, 0, 0, 0, 0},
};
} // namespace

bool ProbeImage(const uint8_t* data, size_t size, ImageFile& file) {
  file = ImageFile{};
  if (!data || !size) return false;
  bool ok = false;
  // png_sig_cmp gives 0 for a match. Data with a PNG signature is never tried as JPEG, even when
  // its header is broken.
  if (size >= 8 && !png_sig_cmp(data, 0, 8)) ok = ProbePng(data, size, file);
  else if (IsJpeg(data, size)) ok = ProbeJpeg(data, size, file);
  // The limit also bounds the memory a decode can need: 16384 x 16384 pixels of 4 bytes are 1 GiB.
  return ok && file.width >= 1 && file.height >= 1 && file.width <= IMAGE_FILE_MAX_SIDE &&
         file.height <= IMAGE_FILE_MAX_SIDE;
}

// Any kind other than PNG goes to the JPEG decoder, so `file` must come from a successful
// ProbeImage of the same data.
bool DecodeImage(const uint8_t* data, size_t size, const ImageFile& file, uint8_t* bits, size_t pitch) {
  return file.kind == D3DXIFF_PNG ? DecodePng(data, size, file, bits, pitch) : DecodeJpeg(data, size, file, bits, pitch);
}

bool EncodePng(const Plane& plane, std::vector<uint8_t>& out) {
  const D3DFORMAT f = plane.format->format;
  // The closest layout PNG can hold at 8 bits: L16 becomes L8, R5G6B5 becomes R8G8B8, and A8 or
  // DXT5 becomes A8R8G8B8.
  const D3DFORMAT as = Grey(f) ? D3DFMT_L8 : f == D3DFMT_A8L8 ? D3DFMT_A8L8 : HasAlpha(f) ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
  Plane        tmp;
  const Plane& p = As(plane, as, tmp);
  png_image    img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  img.width = p.width;
  img.height = p.height;
  img.format = as == D3DFMT_L8     ? PNG_FORMAT_GRAY
               : as == D3DFMT_A8L8 ? PNG_FORMAT_GA
               : as == D3DFMT_R8G8B8 ? PNG_FORMAT_BGR
                                     : PNG_FORMAT_BGRA;
  png_alloc_size_t bytes = 0;
  // Without a buffer this call only measures the file; the second one writes it into memory of
  // that size.
  if (!png_image_write_to_memory(&img, nullptr, &bytes, 0, p.bits, png_int_32(p.layout.pitch), nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.assign(bytes, 0);
  bool ok = png_image_write_to_memory(&img, out.data(), &bytes, 0, p.bits, png_int_32(p.layout.pitch), nullptr) != 0;
  png_image_free(&img);
  // Trims to the count the writing call reported, or empties the result when it failed.
  out.resize(ok ? bytes : 0);
  return ok;
}

// Alpha is dropped, since JPEG has no channel for it.
bool EncodeJpeg(const Plane& plane, int quality, std::vector<uint8_t>& out) {
  const bool   grey = Grey(plane.format->format);
  Plane        tmp;
  const Plane& p = As(plane, grey ? D3DFMT_L8 : D3DFMT_R8G8B8, tmp);
  return JpegEncode(p, grey, quality, out);
}

// --- TGA and DDS -------------------------------------------------------------------------------
bool EncodeTga(const Plane& plane, std::vector<uint8_t>& out) {
  Plane        tmp;
  const Plane& p = As(plane, D3DFMT_A8R8G8B8, tmp);
  // TGA stores each side in 16 bits.
  if (p.width > 0xFFFF || p.height > 0xFFFF) return false;
  out.clear();
  // The header fields below add up to 18 bytes; a 256x256 plane makes 18 + 262144 = 262162 bytes.
  out.reserve(18 + size_t(p.width) * p.height * 4);
  Put(out, 0, 1);          // no id
  Put(out, 0, 1);          // no colour map
  Put(out, 2, 1);          // uncompressed true colour
  Put(out, 0, 5);          // colour map specification
  Put(out, 0, 2);          // x origin
  Put(out, 0, 2);          // y origin
  Put(out, p.width, 2);
  Put(out, p.height, 2);
  Put(out, 32, 1);         // bits per pixel
  Put(out, 0x28, 1);       // the first row is the top row; 8 bits of alpha
  for (uint32_t y = 0; y < p.height; y++) {
    const uint8_t* row = p.bits + size_t(y) * p.layout.pitch;
    // Copies the pixels without the row's padding. A8R8G8B8 already has TGA's byte order: blue,
    // green, red, alpha.
    out.insert(out.end(), row, row + size_t(p.width) * 4);
  }
  return true;
}

bool EncodeDds(const Plane& plane, std::vector<uint8_t>& out) {
  const DdsFormat* pf = nullptr;
  // Each format occurs once in the table, so the search may run on after a match.
  for (const DdsFormat& f : DdsFormats)
    if (f.format == plane.format->format) pf = &f;
  Plane        tmp;
  const Plane& p = pf ? plane : As(plane, D3DFMT_A8R8G8B8, tmp);
  if (!pf) pf = &DdsFormats[0];
  const bool     block = p.format->block;
  // For block formats these count rows of 4x4 blocks, not of pixels.
  const uint32_t row = p.layout.rowBytes, rows = p.layout.rows;
  constexpr uint32_t CAPS = 0x1, HEIGHT = 0x2, WIDTH = 0x4, PITCH = 0x8, PIXELFORMAT = 0x1000, LINEARSIZE = 0x80000;
  out.clear();
  Put(out, 0x20534444, 4); // "DDS "
  Put(out, 124, 4);
  Put(out, CAPS | HEIGHT | WIDTH | PIXELFORMAT | (block ? LINEARSIZE : PITCH), 4);
  Put(out, p.height, 4);
  Put(out, p.width, 4);
  // Block formats give the size of the whole image, others that of one row: 16 block rows of 128
  // bytes make 2048.
  Put(out, block ? row * rows : row, 4);
  Put(out, 0, 4);                   // depth
  Put(out, 1, 4);                   // mip-map count
  // Reserved words. With them, the fields after the magic number come to the 124 bytes announced
  // above, so none may be added or dropped.
  for (int i = 0; i < 11; i++) Put(out, 0, 4);
  // Size of the pixel format part: this field and the seven after it.
  Put(out, 32, 4);
  Put(out, pf->flags, 4);
  Put(out, pf->fourCC, 4);
  Put(out, pf->bits, 4);
  Put(out, pf->r, 4);
  Put(out, pf->g, 4);
  Put(out, pf->b, 4);
  Put(out, pf->a, 4);
  Put(out, 0x1000, 4);              // caps: a texture
  for (int i = 0; i < 4; i++) Put(out, 0, 4);
  for (uint32_t y = 0; y < rows; y++) {
    const uint8_t* r = p.bits + size_t(y) * p.layout.pitch;
    out.insert(out.end(), r, r + row);
  }
  return true;
}
} // namespace Platform::D3D9::Internal
