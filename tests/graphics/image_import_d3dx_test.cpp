// Import and export through the device stand-in's D3DX image files: PNG and
// JPEG into every mode, the file's description and loading into surfaces,
// D3DX refusing what it cannot read, cube textures from six files, the
// export writers by extension with round trips through the readers, the
// BMP writer's bytes, and the stand-in's call log and fault table.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "testing/date.h"
#include "base/mems.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "graphics/image.h"
#include "graphics/image_import_fixtures.h"
#include "platform/d3d9/d3dx_image.h"
#include "platform/win32/api_log.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace image_import_d3dx_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
namespace fx = image_import_fixtures;

// A PNG of w x h: channels 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA);
// texel (x, y) has the channel values 40x + 10c and 80y + 5.
std::string Png(Int w, Int h, Int channels) {
  png_image img;
  std::memset(&img, 0, sizeof(img));
  img.version = PNG_IMAGE_VERSION;
  img.width = UInt(w);
  img.height = UInt(h);
  img.format = channels == 1 ? PNG_FORMAT_GRAY : channels == 2 ? PNG_FORMAT_GA : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  std::vector<Byte> px(size_t(w * h * channels));
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++)
      for (Int c = 0; c < channels; c++) px[size_t((y * w + x) * channels + c)] = Byte(c == 1 && channels == 2 ? 80 * y + 5 : 40 * x + 10 * c + (c == 0 ? 80 * y : 0));
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
  out.resize(size);
  return out;
}

Str Put(const MVTest::TempDir& dir, const std::string& name, const std::string& bytes) {
  EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
  return Str(dir.file(name).c_str());
}

void ExpectColor(const Image& image, Int x, Int y, const Color& c, Int tolerance = 0) {
  Image& i = const_cast<Image&>(image);
  const Bool locked = image.mode() == IMAGE_SOFT || i.lock(LOCK_READ);
  ASSERT_TRUE(locked);
  Color got = image.color(x, y);
  if (image.mode() != IMAGE_SOFT) i.unlock();
  EXPECT_NEAR(got.r, c.r, tolerance) << x << "," << y;
  EXPECT_NEAR(got.g, c.g, tolerance) << x << "," << y;
  EXPECT_NEAR(got.b, c.b, tolerance) << x << "," << y;
  EXPECT_NEAR(got.a, c.a, tolerance) << x << "," << y;
}

size_t Calls(const std::string& function) { return PW::Log().records(function).size(); }

class ImageD3dx : public MVTest::StandInDisplayTest {};

TEST_F(ImageD3dx, PngAndJpegIntoEveryMode) {
  MVTest::TempDir dir;
  const Str       rgb = Put(dir, "a.png", Png(3, 2, 3)), rgba = Put(dir, "b.png", Png(3, 2, 4)),
            grey = Put(dir, "c.png", Png(3, 2, 1));
  Image image;
  // Soft: the surface's type; opaque colour files have alpha 255.
  ASSERT_TRUE(image.ImportTry(rgb, -1, IMAGE_SOFT));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  ExpectColor(image, 2, 1, Color(160, 90, 100, 255));
  ASSERT_TRUE(image.ImportTry(rgba));
  EXPECT_EQ(image.mode(), IMAGE_SOFT); // mode -1 is soft
  ExpectColor(image, 1, 0, Color(40, 50, 60, 70));
  ASSERT_TRUE(image.ImportTry(grey, -1, IMAGE_SOFT));
  EXPECT_EQ(image.type(), IMAGE_L8);
  EXPECT_EQ(image.pixel(2, 1), 160u);
  // Asked types convert on the surface.
  ASSERT_TRUE(image.ImportTry(rgb, IMAGE_R8G8B8A8, IMAGE_SOFT));
  EXPECT_EQ(image.hwType(), IMAGE_R8G8B8A8);
  ExpectColor(image, 2, 1, Color(160, 90, 100, 255));
  // A texture with its full chain, through D3DXCreateTextureFromFileExW.
  PW::Log().clear();
  ASSERT_TRUE(image.ImportTry(rgb, -1, IMAGE_TEXTURE, 0));
  EXPECT_EQ(image.mode(), IMAGE_TEXTURE);
  EXPECT_EQ(image.mipMaps(), 2);
  EXPECT_EQ(Calls("D3DXCreateTextureFromFileExW"), 1u);
  ExpectColor(image, 0, 0, Color(0, 10, 20, 255));
  // Plain surfaces keep the file's type with the surface's.
  for (IMAGE_MODE mode : {IMAGE_SURF_SCRATCH, IMAGE_SURF_SYSMEM}) {
    ASSERT_TRUE(image.ImportTry(rgba, -1, mode));
    EXPECT_EQ(image.mode(), mode);
    ExpectColor(image, 1, 0, Color(40, 50, 60, 70));
  }
  // JPEG from the engine's own encoder.
  Image src;
  ASSERT_TRUE(src.createSoftTry(8, 8, 1, IMAGE_R8G8B8));
  for (Int i = 0; i < 64; i++) src.color(i % 8, i / 8, Color(200, 100, 50, 255));
  Mems<Byte> jpg;
  ASSERT_TRUE(src.ExportJPG(jpg, 95));
  const Str jpeg = Put(dir, "d.jpg", std::string(reinterpret_cast<const char*>(jpg.data()), size_t(jpg.elms())));
  ASSERT_TRUE(image.ImportTry(jpeg, -1, IMAGE_TEXTURE, 1));
  ExpectColor(image, 3, 3, Color(200, 100, 50, 255), 4);
}

TEST_F(ImageD3dx, CubesFromAStripOrSixFiles) {
  MVTest::TempDir dir;
  // A 12 x 2 strip becomes a cube of side 2 (faces -X, +Z, +X, -Z, -Y, +Y).
  Image strip;
  ASSERT_TRUE(strip.createSoftTry(12, 2, 1, IMAGE_R8G8B8));
  const Color faces[6] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                          Color(255, 255, 0, 255), Color(0, 255, 255, 255), Color(255, 0, 255, 255)};
  for (Int x = 0; x < 12; x++)
    for (Int y = 0; y < 2; y++) strip.color(x, y, faces[x / 2]);
  const Str png(dir.file("strip.png").c_str());
  ASSERT_TRUE(strip.Export(png));
  Image cube;
  ASSERT_TRUE(cube.ImportTry(png, -1, IMAGE_CUBE, 1));
  EXPECT_EQ(cube.mode(), IMAGE_CUBE);
  EXPECT_EQ(cube.x(), 2);
  ASSERT_TRUE(cube.lock(LOCK_READ, 0, DIR_ENUM(4))); // +Z is the strip's second square
  EXPECT_EQ(cube.color(1, 1).g, 255);
  EXPECT_EQ(cube.color(1, 1).r, 0);
  cube.unlock();
  // Exported again, the cube is the same strip.
  ASSERT_TRUE(cube.Export(Str(dir.file("again.png").c_str())));
  Image again;
  ASSERT_TRUE(again.ImportTry(Str(dir.file("again.png").c_str()), -1, IMAGE_SOFT));
  EXPECT_EQ(again.x(), 12);
  ExpectColor(again, 7, 1, faces[3]);

  // Six files: face i from file i, sides at the nearest power of two.
  Str names[6];
  for (Int i = 0; i < 6; i++) {
    Image face;
    ASSERT_TRUE(face.createSoftTry(3, 3, 1, IMAGE_R8G8B8));
    for (Int p = 0; p < 9; p++) face.color(p % 3, p / 3, faces[i]);
    names[i] = Str(dir.file("f" + std::to_string(i) + ".bmp").c_str());
    ASSERT_TRUE(face.ExportBMP(names[i]));
  }
  ASSERT_TRUE(cube.ImportCubeTry(names[0], names[1], names[2], names[3], names[4], names[5], IMAGE_B8G8R8A8, 0, true));
  EXPECT_EQ(cube.x(), 2); // 3 is nearer 2 than 4
  EXPECT_EQ(cube.mipMaps(), 2);
  for (Int i = 0; i < 6; i++) {
    ASSERT_TRUE(cube.lock(LOCK_READ, 0, DIR_ENUM(i)));
    Color c = cube.color(1, 1);
    cube.unlock();
    EXPECT_EQ(c.r, faces[i].r) << i;
    EXPECT_EQ(c.g, faces[i].g) << i;
    EXPECT_EQ(c.b, faces[i].b) << i;
  }
  EXPECT_FALSE(cube.ImportCubeTry(names[0], names[1], names[2], names[3], names[4], u"missing.bmp"));
  EXPECT_FALSE(cube.is());
}

TEST_F(ImageD3dx, WhatNoReaderTakesFailsCleanly) {
  MVTest::TempDir dir;
  Image           image;
  const Str       cube = Put(dir, "cube.dds", fx::DdsCube()), dx10 = Put(dir, "x.dds", fx::DdsDx10()),
            text = Put(dir, "t.png", "not an image");
  for (const Str& name : {cube, dx10, text})
    for (Int mode : {-1, Int(IMAGE_TEXTURE), Int(IMAGE_CUBE), Int(IMAGE_SURF_SCRATCH)}) {
      PW::Log().clear();
      EXPECT_FALSE(image.ImportTry(name, -1, mode));
      EXPECT_FALSE(image.is());
      size_t invalid = 0;
      for (const auto& r : PW::Log().records())
        invalid += r.result == int64_t(D9::D3DXERR_INVALIDDATA);
      EXPECT_EQ(invalid, 1u) << mode;
    }
  // A DXT5 file asked for as it is becomes a texture of its blocks.
  ASSERT_TRUE(image.ImportTry(Put(dir, "b.dds", fx::DdsDxt5())));
  EXPECT_EQ(image.mode(), IMAGE_TEXTURE);
  EXPECT_EQ(image.type(), IMAGE_DXT5);
  // Faults of the stand-in fail the import.
  const Str png = Put(dir, "a.png", Png(2, 2, 3));
  PW::FailNext("D3DXCreateTextureFromFileExW");
  EXPECT_FALSE(image.ImportTry(png, -1, IMAGE_TEXTURE));
  EXPECT_FALSE(image.is());
  PW::FailNext("D3DXLoadSurfaceFromFileW");
  EXPECT_FALSE(image.ImportTry(png, -1, IMAGE_SOFT));
  EXPECT_FALSE(image.is());
  PW::FailNext("D3DXGetImageInfoFromFileW");
  EXPECT_FALSE(image.ImportTry(png, -1, IMAGE_CUBE));
  EXPECT_TRUE(image.ImportTry(png, -1, IMAGE_SOFT));
}

TEST_F(ImageD3dx, ExportByExtensionRoundTrips) {
  MVTest::TempDir dir;
  Image           src;
  ASSERT_TRUE(src.createSoftTry(3, 2, 1, IMAGE_B8G8R8A8));
  for (Int i = 0; i < 6; i++) src.color(i % 3, i / 3, Color(Byte(i * 40), Byte(255 - i * 30), Byte(i * 7), Byte(100 + i)));
  for (const char* ext : {"bmp", "png", "tga", "dds", "gfx", "BMP"}) {
    SCOPED_TRACE(ext);
    const Str name(dir.file(std::string("out.") + ext).c_str());
    ASSERT_TRUE(src.Export(name));
    Image back;
    ASSERT_TRUE(back.ImportTry(name, -1, IMAGE_SOFT));
    EXPECT_EQ(back.x(), 3);
    for (Int i = 0; i < 6; i++) ExpectColor(back, i % 3, i / 3, src.color(i % 3, i / 3));
  }
  ASSERT_TRUE(src.Export(Str(dir.file("out.jpg").c_str())));
  Image back;
  ASSERT_TRUE(back.ImportTry(Str(dir.file("out.jpg").c_str()), -1, IMAGE_SOFT));
  EXPECT_EQ(back.y(), 2);
  EXPECT_FALSE(src.Export(Str(dir.file("out.gif").c_str())));
  EXPECT_FALSE(MVTest::Exists(dir.file("out.gif")));
  EXPECT_FALSE(Image().Export(Str(dir.file("empty.png").c_str())));

  // "A8" goes out as grey levels equal to the alpha.
  Image alpha;
  ASSERT_TRUE(alpha.createSoftTry(2, 1, 1, IMAGE_A8));
  alpha.pixel(0, 0, 30);
  alpha.pixel(1, 0, 220);
  const Str png(dir.file("alpha.png").c_str());
  ASSERT_TRUE(alpha.ExportPNG(png));
  ASSERT_TRUE(back.ImportTry(png, -1, IMAGE_SOFT));
  EXPECT_EQ(back.type(), IMAGE_L8);
  EXPECT_EQ(back.pixel(0, 0), 30u);
  EXPECT_EQ(back.pixel(1, 0), 220u);
  // The stand-in's TGA is 32-bit, uncompressed, top row first.
  const std::string tga = MVTest::ReadFile(dir.file("out.tga"));
  ASSERT_EQ(tga.size(), 18u + 24u);
  EXPECT_EQ(Byte(tga[2]), 2);
  EXPECT_EQ(Byte(tga[16]), 32);
  EXPECT_EQ(Byte(tga[17]), 0x28);
  // A refused save leaves false.
  PW::FailNext("D3DXSaveSurfaceToFileW");
  EXPECT_FALSE(src.ExportPNG(Str(dir.file("fail.png").c_str())));
}

TEST_F(ImageD3dx, BmpWriterBytes) {
  MVTest::TempDir dir;
  Image           grey;
  ASSERT_TRUE(grey.createSoftTry(3, 2, 1, IMAGE_L8));
  for (Int i = 0; i < 6; i++) grey.pixel(i % 3, i / 3, UInt(i * 50));
  const Str name(dir.file("g.bmp").c_str());
  ASSERT_TRUE(grey.ExportBMP(name));
  const std::string b = MVTest::ReadFile(dir.file("g.bmp"));
  auto u32 = [&b](size_t at) {
    return UInt(Byte(b[at])) | UInt(Byte(b[at + 1])) << 8 | UInt(Byte(b[at + 2])) << 16 | UInt(Byte(b[at + 3])) << 24;
  };
  ASSERT_EQ(b.size(), 1078u + 8u);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), 1086u);  // size
  EXPECT_EQ(u32(10), 1078u); // offset
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);
  EXPECT_EQ(b[28], 8);
  EXPECT_EQ(u32(34), 8u);    // image size
  EXPECT_EQ(u32(38), 2834u);
  EXPECT_EQ(u32(42), 2834u);
  EXPECT_EQ(u32(46), 256u);
  EXPECT_EQ(u32(50), 256u);
  EXPECT_EQ(u32(54 + 4 * 77), 0xFF4D4D4Du); // grey table entry 77
  // Bottom row first, 3 bytes and 1 of padding.
  EXPECT_EQ(b.substr(1078), std::string("\x96\xC8\xFA\0\0\x32\x64\0", 8));
  // It reads back through the BMP reader.
  Image back;
  ASSERT_TRUE(back.ImportTry(name));
  EXPECT_EQ(back.color(2, 1).r, 250);
  EXPECT_EQ(back.color(1, 0).g, 50);
}

TEST_F(ImageD3dx, PakEntriesGoInMemoryAndTheDataPathInFront) {
  MVTest::TempDir dir;
  InitCRC32();
  // A pak holding a PNG: read whole and handed over in memory.
  const std::string png = Png(2, 2, 4);
  File              data;
  data.writeMem().put(png.data(), Int(png.size()));
  DateTime      time = MVTest::Date(2020, 1, 2, 3);
  Memb<PakNode> nodes;
  nodes.New().set(u"in_pak.png", data, &time);
  const Str pak(dir.file("images.pak").c_str());
  ASSERT_TRUE(PakCreate(nodes, pak));
  ASSERT_TRUE(Paks.addTry(pak));
  Image image;
  PW::Log().clear();
  ASSERT_TRUE(image.ImportTry(u"in_pak.png", -1, IMAGE_SOFT));
  EXPECT_EQ(Calls("D3DXGetImageInfoFromFileInMemory"), 1u);
  EXPECT_EQ(Calls("D3DXLoadSurfaceFromFileInMemory"), 1u);
  EXPECT_EQ(Calls("D3DXGetImageInfoFromFileW"), 0u);
  ExpectColor(image, 1, 1, Color(120, 50, 60, 70));
  ASSERT_TRUE(image.ImportTry(u"in_pak.png", -1, IMAGE_TEXTURE));
  EXPECT_EQ(Calls("D3DXCreateTextureFromFileInMemoryEx"), 1u);
  Paks.del();
  // A relative name missing on disk is looked for under the data path.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("in_data.png"), png));
  DataPath(Str(dir.path().c_str()));
  PW::Log().clear();
  const Bool ok = image.ImportTry(u"in_data.png", -1, IMAGE_SOFT);
  DataPath(S);
  ASSERT_TRUE(ok);
  ASSERT_EQ(Calls("D3DXGetImageInfoFromFileW"), 1u);
  EXPECT_NE(PW::Log().records("D3DXGetImageInfoFromFileW")[0].args.find(dir.path()), std::string::npos);
}

TEST_F(ImageD3dx, StandInDescribesLoadsAndLogs) {
  const std::string png = Png(5, 3, 4);
  D9::D3DXIMAGE_INFO info{};
  ASSERT_EQ(D9::D3DXGetImageInfoFromFileInMemory(png.data(), UInt(png.size()), &info), D9::D3D_OK);
  EXPECT_EQ(info.Width, 5u);
  EXPECT_EQ(info.Height, 3u);
  EXPECT_EQ(info.Format, D9::D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D9::D3DXIFF_PNG);
  const std::string grey_alpha = Png(2, 2, 2);
  ASSERT_EQ(D9::D3DXGetImageInfoFromFileInMemory(grey_alpha.data(), UInt(grey_alpha.size()), &info), D9::D3D_OK);
  EXPECT_EQ(info.Format, D9::D3DFMT_A8L8);
  EXPECT_EQ(D9::D3DXGetImageInfoFromFileInMemory("BM", 2, &info), D9::D3DXERR_INVALIDDATA);

  // A surface of another format and size: NONE copies pixel for pixel, black beyond the file.
  D9::IDirect3DSurface9* s = nullptr;
  ASSERT_EQ(D3D->CreateOffscreenPlainSurface(6, 3, D9::D3DFMT_A8B8G8R8, D9::D3DPOOL_SCRATCH, &s, nullptr), D9::D3D_OK);
  PW::Log().clear();
  ASSERT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, png.data(), UInt(png.size()), nullptr,
                                                D9::D3DX_FILTER_NONE, 0, &info),
            D9::D3D_OK);
  EXPECT_EQ(Calls("D3DXLoadSurfaceFromFileInMemory"), 1u);
  D9::D3DLOCKED_RECT r{};
  ASSERT_EQ(s->LockRect(&r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  const Byte* row1 = static_cast<const Byte*>(r.pBits) + r.Pitch;
  EXPECT_EQ(row1[4 * 2 + 0], 80 + 80);   // r of (2, 1)
  EXPECT_EQ(row1[4 * 2 + 3], 30 + 80);   // a of (2, 1)
  EXPECT_EQ(row1[4 * 5 + 3], 0);         // beyond the file
  s->UnlockRect();
  // Refusals: a palette, a colour key, a locked surface, data of no known kind.
  const D9::PALETTEENTRY pal[1] = {};
  EXPECT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, pal, nullptr, png.data(), UInt(png.size()), nullptr, 1, 0, nullptr),
            D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, png.data(), UInt(png.size()), nullptr, 1, 0xFF000000u,
                                                nullptr),
            D9::D3DERR_INVALIDCALL);
  ASSERT_EQ(s->LockRect(&r, nullptr, 0), D9::D3D_OK);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, png.data(), UInt(png.size()), nullptr, 1, 0, nullptr),
            D9::D3DERR_INVALIDCALL);
  s->UnlockRect();
  const std::string bmp = fx::Bmp3x2(24);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, bmp.data(), UInt(bmp.size()), nullptr, 1, 0, nullptr),
            D9::D3DXERR_INVALIDDATA);
  // A damaged PNG body is invalid data too.
  std::string damaged = png.substr(0, png.size() - 20);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromFileInMemory(s, nullptr, nullptr, damaged.data(), UInt(damaged.size()), nullptr, 1, 0,
                                                nullptr),
            D9::D3DXERR_INVALIDDATA);
  s->Release();

  // Textures: levels from the file (1), the whole chain with a box filter, sides as asked.
  D9::IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D9::D3DXCreateTextureFromFileInMemoryEx(D3D, png.data(), UInt(png.size()), D9::D3DX_DEFAULT_NONPOW2,
                                                    D9::D3DX_DEFAULT_NONPOW2, D9::D3DX_FROM_FILE, 0, D9::D3DFMT_UNKNOWN,
                                                    D9::D3DPOOL_MANAGED, D9::D3DX_FILTER_NONE, D9::D3DX_DEFAULT, 0,
                                                    &info, nullptr, &t),
            D9::D3D_OK);
  EXPECT_EQ(t->GetLevelCount(), 1u);
  t->Release();
  ASSERT_EQ(D9::D3DXCreateTextureFromFileInMemoryEx(D3D, png.data(), UInt(png.size()), D9::D3DX_DEFAULT,
                                                    D9::D3DX_DEFAULT, 0, 0, D9::D3DFMT_DXT5, D9::D3DPOOL_MANAGED,
                                                    D9::D3DX_FILTER_LINEAR, D9::D3DX_DEFAULT, 0, &info, nullptr, &t),
            D9::D3D_OK);
  D9::D3DSURFACE_DESC desc{};
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Height, 4u);
  EXPECT_EQ(desc.Format, D9::D3DFMT_DXT5);
  EXPECT_EQ(t->GetLevelCount(), 4u);
  t->Release();
  PW::FailNext("D3DXCreateTextureFromFileInMemoryEx");
  EXPECT_EQ(D9::D3DXCreateTextureFromFileInMemoryEx(D3D, png.data(), UInt(png.size()), 0, 0, 1, 0, 0,
                                                    D9::D3DPOOL_MANAGED, 1, 1, 0, nullptr, nullptr, &t),
            D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(t, nullptr);
}
} // namespace image_import_d3dx_test
