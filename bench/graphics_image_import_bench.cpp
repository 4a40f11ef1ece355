// Image import and export against the libraries a user would call directly:
// ImportJPG and ExportJPG against a plain libjpeg scanline loop in memory on
// the same 1024 x 768 picture and quality, and a PNG file imported through
// the D3DX stand-in into a soft image against libpng alone reading the same
// file into memory of the same layout.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>
// libjpeg's TRUE and FALSE would hide the Win32 stand-in's constants.
#undef TRUE
#undef FALSE

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/mems.h"
#include "bench_display.h"
#include "bench_util.h"
#include "graphics/image.h"

namespace {
using namespace MV;
constexpr Int W = 1024, H = 768, QUALITY = 90;

// A picture with gradients and some noise, as RGB rows without padding.
const std::vector<Byte>& Picture() {
  // Built on the first call and returned by reference afterwards. The seed is fixed, so each run
  // of the program works on the same pixels.
  static const std::vector<Byte> p = [] {
    std::vector<Byte> v(size_t(W) * H * 3);
    UInt seed = 12345;
    for (Int y = 0; y < H; y++)
      for (Int x = 0; x < W; x++) {
        seed = seed * 1664525u + 1013904223u;
        Byte* o = &v[(size_t(y) * W + x) * 3];
        // The cast wraps: at x = 1023 the gradient is 255, and noise of 7 makes 262, stored as 6.
        // Blue has no noise and peaks at (1023 + 767) / 7 = 255, so it never wraps.
        o[0] = Byte(x / 4 + (seed >> 29));
        o[1] = Byte(y / 3 + ((seed >> 26) & 7));
        o[2] = Byte((x + y) / 7);
      }
    return v;
  }();
  return p;
}

void PictureImage(Image& image) {
  image.createSoftTry(W, H, 1, IMAGE_R8G8B8);
  // Copied row by row because the image's pitch may exceed the 3072 bytes of a packed row.
  for (Int y = 0; y < H; y++) std::memcpy(image.data() + size_t(y) * image.pitch(), &Picture()[size_t(y) * W * 3], size_t(W) * 3);
}

// The plain libjpeg encoder: scanline by scanline into jpeg_mem_dest.
std::vector<Byte> LibjpegEncode(const std::vector<Byte>& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr       e;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it. The standard one ends the process on a fatal error.
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  // A null buffer with size 0 makes jpeg_mem_dest allocate and grow the memory itself. Both
  // variables hold their final values only after jpeg_finish_compress.
  unsigned char* mem = nullptr;
  unsigned long  size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = W;
  c.image_height = H;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space set beforehand, and resets the quantisation tables, so the quality has to
  // follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, QUALITY, 1);
  // The 1 asks for a complete stream with all its tables; it is a literal because TRUE is
  // undefined above.
  jpeg_start_compress(&c, 1);
  while (c.next_scanline < c.image_height) {
    // libjpeg's row type is not const, though the compressor only reads the row.
    // jpeg_write_scanlines advances next_scanline, which ends the loop; row 2 starts at byte 6144.
    JSAMPROW row = const_cast<Byte*>(&rgb[size_t(c.next_scanline) * W * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<Byte> out(mem, mem + size);
  // libjpeg got this buffer from malloc and leaves it to the caller, even after
  // jpeg_destroy_compress.
  std::free(mem);
  return out;
}

const std::vector<Byte>& Jpeg() {
  static const std::vector<Byte> j = LibjpegEncode(Picture());
  return j;
}

void BM_ImageImportJpg(benchmark::State& state) {
  Image image;
  for (auto _ : state) {
    image.ImportJPG(Jpeg().data(), Int(Jpeg().size()));
    benchmark::DoNotOptimize(image.data());
  }
  // Items are pixels, 786432 an iteration.
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_ImageImportJpg)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode(benchmark::State& state) {
  // Allocated once, outside the timing. Three bytes a pixel suffice because libjpeg decodes a
  // colour JPEG to RGB by default.
  std::vector<Byte> out(size_t(W) * H * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr         e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, Jpeg().data(), static_cast<unsigned long>(Jpeg().size()));
    jpeg_read_header(&d, 1);
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &out[size_t(d.output_scanline) * W * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    // Valid only once all scanlines have been read, which the loop above ensures.
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_ImageExportJpg(benchmark::State& state) {
  Image image;
  PictureImage(image);
  Mems<Byte> data;
  for (auto _ : state) {
    image.ExportJPG(data, QUALITY);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_ImageExportJpg)->Unit(benchmark::kMillisecond);

void BM_LibjpegEncode(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Byte> out = LibjpegEncode(Picture());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond);

// The picture as a PNG file with alpha, written once.
const std::string& PngFile() {
  static const std::string path = [] {
    const std::string p = MVBench::RemoveAtExit(std::filesystem::temp_directory_path().string() + "/mv_bench_import.png");
    png_image img;
    // libpng's simplified interface requires a zeroed structure with its version set before any
    // call.
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    img.width = W;
    img.height = H;
    img.format = PNG_FORMAT_RGBA;
    std::vector<Byte> rgba(size_t(W) * H * 4);
    for (size_t i = 0; i < size_t(W) * H; i++) {
      std::memcpy(&rgba[i * 4], &Picture()[i * 3], 3);
      // Since 7 is odd, alpha runs through all 256 values before repeating: i = 37 gives 259,
      // stored as 3.
      rgba[i * 4 + 3] = Byte(i * 7);
    }
    png_image_write_to_file(&img, p.c_str(), 0, rgba.data(), 0, nullptr);
    return p;
  }();
  return path;
}

void BM_ImagePngImportD3dx(benchmark::State& state) {
  const Str           name(PngFile().c_str());
  // Declared before the image, so it is destroyed after it.
  MVBench::BenchDisplay display(false);
  Image               image;
  for (auto _ : state) {
    image.ImportTry(name, -1, IMAGE_SOFT, 1);
    benchmark::DoNotOptimize(image.data());
  }
  // Checked after the loop, outside the timing, and before del.
  if (image.x() != W) state.SkipWithError("import failed");
  image.del();
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_ImagePngImportD3dx)->Unit(benchmark::kMillisecond);

void BM_LibpngRead(benchmark::State& state) {
  std::vector<Byte> out(size_t(W) * H * 4);
  for (auto _ : state) {
    // The file is opened and read in every iteration, since the import it is compared with also
    // starts from a file name.
    std::ifstream     in(PngFile(), std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    png_image         img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, file.data(), file.size());
    // Set after the begin call, which fills in the file's own format; finish_read then converts to
    // this one.
    img.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
    png_image_free(&img);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
MV_BENCHMARK(BM_LibpngRead)->Unit(benchmark::kMillisecond);
} // namespace
