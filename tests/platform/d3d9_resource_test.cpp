// Resources of the Direct3D stand-in: textures, volumes, cubes and surfaces
// in each pool, their padded layouts, locks, dirty regions, refusals, the
// registry and resets, colour fills, stretch copies, the back buffer,
// D3DXLoadSurfaceFromSurface, and the capture fill of read-backs.
#include <gtest/gtest.h>
#include <squish.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

#include "d3d9_device_fixture.h"

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Drives the device's resource calls end to end: a test creates an object, locks it to write
// bytes, unlocks, and reads them back through another route such as a level surface, a copy or a
// second lock. Harness calls show what the API itself does not, such as dirty marks, the list of
// live resources and back buffer pixels. Faults are armed by method name just before the call
// meant to fail, and the call log is then counted. References are released by hand, and their
// order matters wherever a reset is tried. GoogleTest builds a fresh fixture object for each test,
// but within one test the steps build on each other's bytes and counts.
class D3dResourceTest : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  // The caller owns the returned reference and has to release it. The check is an EXPECT because
  // GoogleTest's ASSERT macros work only in functions returning void.
  D9::IDirect3DSurface9* Plain(unsigned w, unsigned h, D9::D3DFORMAT f, D9::D3DPOOL pool) {
    D9::IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(w, h, f, pool, &s, nullptr), D9::D3D_OK);
    return s;
  }
  // Only for formats of 4 bytes a pixel, on a surface that may be locked and is not locked
  // already. Rows are reached by Pitch and not by width, since they are padded: a 4-pixel row
  // holds 16 bytes but the next one starts 96 bytes on.
  static D9::D3DCOLOR SurfacePixel32(D9::IDirect3DSurface9* s, int x, int y) {
    D9::D3DLOCKED_RECT r{};
    EXPECT_EQ(s->LockRect(&r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
    D9::D3DCOLOR c;
    std::memcpy(&c, static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * 4, 4);
    s->UnlockRect();
    return c;
  }
};

TEST_F(D3dResourceTest, LevelsArePaddedBlocksOfTheirOwn) {
  // Rows: a row's bytes rounded up to 64, then 32 more; block formats count rows of blocks.
  struct Row { D9::D3DFORMAT format; unsigned w, h, level; int pitch; unsigned levels; } rows[] = {
      {D9::D3DFMT_A8R8G8B8, 10, 6, 0, 96, 4},  // 40 -> 64 + 32
      {D9::D3DFMT_A8R8G8B8, 10, 6, 1, 96, 4},  // 5 x 3
      {D9::D3DFMT_L8, 64, 4, 0, 96, 7},
      {D9::D3DFMT_A32B32G32R32F, 16, 2, 0, 288, 5},
      {D9::D3DFMT_DXT1, 20, 8, 0, 96, 5},      // 5 blocks of 8 bytes
      {D9::D3DFMT_DXT5, 20, 8, 0, 160, 5},     // 5 blocks of 16 bytes
      {D9::D3DFMT_DXT5, 20, 8, 2, 96, 5},      // 5 x 2: one block
  };
  // The rounding leaves exact multiples of 64 alone: 16 pixels of 16 bytes make 256, so the pitch
  // is 256 + 32 = 288. Five DXT5 blocks make 80 bytes, which round up to 128 and give 160.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.format);
    D9::IDirect3DTexture9* t = nullptr;
    // A level count of 0 asks for the full chain down to 1 x 1, halving and rounding down: a width
    // of 10 gives 10, 5, 2, 1, hence the 4 in the table.
    ASSERT_EQ(dev->CreateTexture(r.w, r.h, 0, 0, r.format, D9::D3DPOOL_MANAGED, &t, nullptr), D9::D3D_OK);
    D9::D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(r.level, &lr, nullptr, 0), D9::D3D_OK);
    EXPECT_EQ(lr.Pitch, r.pitch);
    EXPECT_EQ(t->UnlockRect(r.level), D9::D3D_OK);
    D9::D3DSURFACE_DESC d{};
    ASSERT_EQ(t->GetLevelDesc(r.level, &d), D9::D3D_OK);
    // The width halves per level but stops at 1; level 2 of the 20-wide texture is 20 >> 2 = 5
    // pixels, which still needs two blocks a row.
    EXPECT_EQ(d.Width, std::max(1u, r.w >> r.level));
    EXPECT_EQ(d.Format, r.format);
    EXPECT_EQ(d.Pool, D9::D3DPOOL_MANAGED);
    EXPECT_EQ(t->GetLevelCount(), r.levels); // the whole chain
    t->Release();
  }
  D9::IDirect3DVolumeTexture9* v = nullptr;
  ASSERT_EQ(dev->CreateVolumeTexture(4, 3, 5, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM, &v, nullptr), D9::D3D_OK);
  D9::D3DLOCKED_BOX box{};
  ASSERT_EQ(v->LockBox(0, &box, nullptr, 0), D9::D3D_OK);
  EXPECT_EQ(box.RowPitch, 96);
  EXPECT_EQ(box.SlicePitch, 96 * 3 + 64); // slices are padded too
  // With a slice pitch of 352 this is byte 4 * 352 + 2 * 96 + 15 = 1615, so the memory handed out
  // must reach through the fifth slice, padding of the earlier slices included.
  static_cast<uint8_t*>(box.pBits)[4 * box.SlicePitch + 2 * box.RowPitch + 15] = 7; // the last byte of the last pixel
  v->UnlockBox(0);
  D9::D3DVOLUME_DESC vd{};
  v->GetLevelDesc(0, &vd);
  EXPECT_EQ(vd.Depth, 5u);
  EXPECT_EQ(v->GetType(), D9::D3DRTYPE_VOLUMETEXTURE);
  v->Release();
}

// The steps share one texture, and the dirty count checked later depends on the flags of each lock
// before it, so adding or reordering a writing lock changes the expected numbers.
TEST_F(D3dResourceTest, LocksHonourTheirFlagsAndRefuseWhatCannotBeLocked) {
  D9::IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 2, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &t, nullptr), D9::D3D_OK);
  D9::D3DLOCKED_RECT r{};
  ASSERT_EQ(t->LockRect(0, &r, nullptr, D9::D3DLOCK_NO_DIRTY_UPDATE), D9::D3D_OK); // no mark counted below
  // Kept so that the read-only lock further down can be shown to return the very same address.
  void* level0 = r.pBits;
  // These 256 bytes run straight through the padding: with a pitch of 96 they cover two whole rows
  // and 64 bytes of the third. Byte 32, just past the first row's pixels, is therefore 0x77 as
  // well.
  std::memset(r.pBits, 0x77, 8 * 4 * 8);
  t->UnlockRect(0);
  // A discarding lock hands the level back as it is, without filling it.
  ASSERT_EQ(t->LockRect(0, &r, nullptr, D9::D3DLOCK_DISCARD), D9::D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[31], 0x77);
  // The memset after this still writes through r, so the test relies on the refused call leaving
  // pBits as the successful lock set it.
  EXPECT_EQ(t->LockRect(0, &r, nullptr, 0), D9::D3DERR_INVALIDCALL); // one lock at a time
  std::memset(r.pBits, 0x11, 32);
  t->UnlockRect(0);
  EXPECT_EQ(t->UnlockRect(0), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(2, &r, nullptr, 0), D9::D3DERR_INVALIDCALL); // no such level

  // A read-only lock of a managed level hands out its own memory, no copy.
  ASSERT_EQ(t->LockRect(0, &r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  EXPECT_EQ(r.pBits, level0);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[0], 0x11);
  // The second memset stopped after 32 bytes, so this first padding byte still holds the earlier
  // value. It shows that the lock exposes the real memory, padding and all.
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[32], 0x77);
  t->UnlockRect(0);

  // A rectangle: the pointer moves to its corner.
  D9::RECT rc{2, 3, 4, 5};
  ASSERT_EQ(t->LockRect(0, &r, &rc, 0), D9::D3D_OK);
  static_cast<uint8_t*>(r.pBits)[0] = 0x42;
  t->UnlockRect(0);
  ASSERT_EQ(t->LockRect(0, &r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  // Seen from the whole level, the corner at x = 2, y = 3 is byte 3 * 96 + 2 * 4 = 296.
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[3 * r.Pitch + 2 * 4], 0x42);
  t->UnlockRect(0);
  // The right edge of 9 lies beyond the width of 8; the rectangle is refused and not clipped.
  D9::RECT outside{6, 6, 9, 8};
  EXPECT_EQ(t->LockRect(0, &r, &outside, 0), D9::D3DERR_INVALIDCALL);

  // Marks of regions to send again: writing locks and AddDirtyRect.
  int marks = D9::Harness::DirtyMarks(t);
  EXPECT_EQ(marks, 2);
  t->AddDirtyRect(nullptr);
  ASSERT_EQ(t->LockRect(1, &r, nullptr, D9::D3DLOCK_NO_DIRTY_UPDATE), D9::D3D_OK);
  t->UnlockRect(1);
  EXPECT_EQ(D9::Harness::DirtyMarks(t), 3);
  t->Release();

  // What the device keeps for itself cannot be locked.
  D9::IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_DEFAULT, &rt, nullptr),
            D9::D3D_OK);
  EXPECT_EQ(rt->LockRect(0, &r, nullptr, 0), D9::D3DERR_INVALIDCALL);
  D9::IDirect3DSurface9 *ms = nullptr, *ds = nullptr;
  ASSERT_EQ(dev->CreateRenderTarget(8, 8, D9::D3DFMT_A8R8G8B8, D9::D3DMULTISAMPLE_NONMASKABLE, 1, 1, &ms, nullptr),
            D9::D3D_OK);
  EXPECT_EQ(ms->LockRect(&r, nullptr, 0), D9::D3DERR_INVALIDCALL); // multisampled, even when asked lockable
  ASSERT_EQ(dev->CreateDepthStencilSurface(8, 8, D9::D3DFMT_D24S8, 0, 0, 0, &ds, nullptr), D9::D3D_OK);
  EXPECT_EQ(ds->LockRect(&r, nullptr, 0), D9::D3DERR_INVALIDCALL);
  // The fault waits for a method of this name, so creating the surface in between does not use it
  // up. It fires once: the first LockRect fails and the same call then succeeds.
  PW::FailNext("LockRect");
  D9::IDirect3DSurface9* plain = Plain(4, 4, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM);
  EXPECT_EQ(plain->LockRect(&r, nullptr, 0), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(plain->LockRect(&r, nullptr, 0), D9::D3D_OK);
  plain->UnlockRect();
  for (auto* s : {ms, ds, plain}) s->Release();
  rt->Release();
}

TEST_F(D3dResourceTest, FacesAndLevelsAreSurfacesAndVolumesOfTheirTexture) {
  D9::IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(dev->CreateCubeTexture(8, 0, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &cube, nullptr), D9::D3D_OK);
  D9::IDirect3DSurface9* face = nullptr;
  // Faces are numbered 0 to 5, so 6 is the first index out of range.
  EXPECT_EQ(cube->GetCubeMapSurface(6, 0, &face), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(cube->GetCubeMapSurface(3, 4, &face), D9::D3DERR_INVALIDCALL); // 8, 4, 2, 1: four levels
  ASSERT_EQ(cube->GetCubeMapSurface(3, 1, &face), D9::D3D_OK);
  D9::D3DSURFACE_DESC d{};
  face->GetDesc(&d);
  EXPECT_EQ(d.Width, 4u);
  EXPECT_EQ(d.Pool, D9::D3DPOOL_MANAGED);
  // The face's memory is the cube's: written through one, read through the other.
  D9::D3DLOCKED_RECT r{};
  ASSERT_EQ(face->LockRect(&r, nullptr, 0), D9::D3D_OK);
  // Row 1, pixel 1 of the 4 x 4 level: a row of 16 bytes has a pitch of 96, so this is byte 100.
  // An offset inside the second row also proves that both routes agree on the pitch.
  static_cast<uint8_t*>(r.pBits)[r.Pitch + 4] = 0x5A;
  face->UnlockRect();
  ASSERT_EQ(cube->LockRect(3, 1, &r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[r.Pitch + 4], 0x5A);
  cube->UnlockRect(3, 1);
  ASSERT_EQ(cube->LockRect(2, 1, &r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[r.Pitch + 4], 0); // another face
  cube->UnlockRect(2, 1);
  // The writing lock went through the face surface but is counted on the cube that owns the
  // memory; the two read-only locks are not counted.
  EXPECT_EQ(D9::Harness::DirtyMarks(cube), 1);
  face->Release();

  D9::IDirect3DVolumeTexture9* vt = nullptr;
  ASSERT_EQ(dev->CreateVolumeTexture(8, 8, 4, 0, 0, D9::D3DFMT_L8, D9::D3DPOOL_SYSTEMMEM, &vt, nullptr), D9::D3D_OK);
  // The largest side sets the chain: 8, 4, 2, 1. Depth halves with it, so level 1 has 4 >> 1 = 2
  // slices.
  EXPECT_EQ(vt->GetLevelCount(), 4u);
  D9::IDirect3DVolume9* level = nullptr;
  ASSERT_EQ(vt->GetVolumeLevel(1, &level), D9::D3D_OK);
  D9::D3DVOLUME_DESC vd{};
  level->GetDesc(&vd);
  EXPECT_EQ(vd.Depth, 2u);
  D9::D3DLOCKED_BOX box{};
  // The fields run left, top, right, bottom, front, back, with the far edges exclusive: columns 1
  // and 2, rows 1 and 2, and slice 1 alone.
  D9::D3DBOX part{1, 1, 3, 3, 1, 2};
  ASSERT_EQ(level->LockBox(&box, &part, D9::D3DLOCK_DISCARD), D9::D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(box.pBits)[0], 0); // handed back as it is
  static_cast<uint8_t*>(box.pBits)[0] = 0xCD;           // at the box's corner
  // The lock state belongs to the level, so even a lock of the whole volume is refused while a
  // part of it is held.
  EXPECT_EQ(level->LockBox(&box, nullptr, 0), D9::D3DERR_INVALIDCALL);
  level->UnlockBox();
  ASSERT_EQ(vt->LockBox(1, &box, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  const uint8_t* bits = static_cast<uint8_t*>(box.pBits);
  // Slice 1, row 1, column 1 is the box's corner counted from the start of the level. The next two
  // checks look at column 3, just past the right edge, and at the same spot in slice 0.
  EXPECT_EQ(bits[box.SlicePitch + box.RowPitch + 1], 0xCD);
  EXPECT_EQ(bits[box.SlicePitch + box.RowPitch + 3], 0);
  EXPECT_EQ(bits[box.RowPitch + 1], 0);
  vt->UnlockBox(1);
  vt->AddDirtyBox(nullptr);
  // One mark for the discarding box lock and one for AddDirtyBox; the refused lock and the
  // read-only lock leave none.
  EXPECT_EQ(D9::Harness::DirtyMarks(vt), 2);
  level->Release();
  cube->Release();
  vt->Release();
}

TEST_F(D3dResourceTest, CreationRefusesWhatTheDeviceCannotMake) {
  D9::IDirect3DTexture9* t = nullptr;
  // Each row pairs the arguments with the expected result. The last one keeps within the size
  // limit but needs 8192 * 8192 * 16 bytes, exactly 1 GiB, so it fails for memory and not as an
  // invalid call.
  struct Row { unsigned w, h, levels; D9::DWORD usage; D9::D3DFORMAT format; D9::D3DPOOL pool; D9::HRESULT r; } rows[] = {
      {0, 8, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, D9::D3DERR_INVALIDCALL},
      {8193, 8, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, D9::D3DERR_INVALIDCALL},  // beyond the caps
      {8, 8, 5, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, D9::D3DERR_INVALIDCALL},     // 4 levels at most
      {8, 8, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, D9::D3DERR_INVALIDCALL},
      {8, 8, 1, 0, D9::D3DFMT_D24S8, D9::D3DPOOL_DEFAULT, D9::D3DERR_INVALIDCALL},        // depth without its usage
      {8, 8, 1, D9::D3DUSAGE_DEPTHSTENCIL, D9::D3DFMT_INTZ, D9::D3DPOOL_DEFAULT, D9::D3D_OK},
      {8, 8, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_DXT1, D9::D3DPOOL_DEFAULT, D9::D3DERR_INVALIDCALL},
      {8, 8, 1, 0, 12345, D9::D3DPOOL_MANAGED, D9::D3DERR_INVALIDCALL},                   // unknown format
      {8192, 8192, 1, 0, D9::D3DFMT_A32B32G32R32F, D9::D3DPOOL_DEFAULT, D9::D3DERR_OUTOFVIDEOMEMORY},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.w << " " << r.format << " " << r.usage);
    EXPECT_EQ(dev->CreateTexture(r.w, r.h, r.levels, r.usage, r.format, r.pool, &t, nullptr), r.r);
    // One row succeeds, so its texture has to be released here. Setting t back to null keeps a
    // later refused row from releasing it a second time.
    if (t) t->Release();
    t = nullptr;
  }
  // The harness's format table refuses formats, by usage.
  D9::Harness::RefuseFormat(D9::D3DFMT_A16B16G16R16F, D9::D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(dev->CreateTexture(8, 8, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_A16B16G16R16F, D9::D3DPOOL_DEFAULT, &t,
                               nullptr),
            D9::D3DERR_INVALIDCALL);
  // The same format without the render target usage is still made, which shows that the refusal is
  // held per usage and not for the format as a whole.
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D9::D3DFMT_A16B16G16R16F, D9::D3DPOOL_MANAGED, &t, nullptr), D9::D3D_OK);
  t->Release();
  // A fault armed for the method.
  PW::FailNext("CreateCubeTexture");
  D9::IDirect3DCubeTexture9* c = nullptr;
  EXPECT_EQ(dev->CreateCubeTexture(8, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &c, nullptr),
            D9::D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(c, nullptr);
  // The failed call is logged too, so a count in the log means calls made and not calls that
  // succeeded.
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_CreateCubeTexture"), 1u);
}

TEST_F(D3dResourceTest, TheRegistryKnowsPoolAndUsageAndDefaultPoolObjectsBlockAReset) {
  D9::IDirect3DTexture9 *managed = nullptr, *rt = nullptr;
  D9::IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &managed, nullptr), D9::D3D_OK);
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_DEFAULT, &rt, nullptr),
            D9::D3D_OK);
  ASSERT_EQ(dev->CreateCubeTexture(4, 0, 0, D9::D3DFMT_L8, D9::D3DPOOL_SCRATCH, &cube, nullptr), D9::D3D_OK);
  // The list follows the order of creation, so index 1 is the render target and index 2 the cube.
  // Creating another resource above would shift these indices.
  auto facts = D9::Harness::Resources(dev);
  ASSERT_EQ(facts.size(), 3u);
  EXPECT_EQ(facts[1].type, D9::D3DRTYPE_TEXTURE);
  EXPECT_EQ(facts[1].pool, D9::D3DPOOL_DEFAULT);
  EXPECT_EQ(facts[1].usage, D9::D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(facts[2].type, D9::D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(cube->GetLevelCount(), 3u);

  D9::D3DLOCKED_RECT r{};
  ASSERT_EQ(managed->LockRect(0, &r, nullptr, 0), D9::D3D_OK);
  static_cast<uint8_t*>(r.pBits)[5] = 77;
  managed->UnlockRect(0);
  // Only the render target stands in the way. The managed texture and the scratch cube are still
  // alive when the later Reset succeeds.
  EXPECT_EQ(dev->Reset(&pp), D9::D3DERR_INVALIDCALL);
  // A surface of a texture counts with it.
  D9::IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D9::D3D_OK);
  // The remaining reference is the one held through the level surface, which keeps the whole
  // texture alive. Releasing that surface is what finally lets the reset through.
  EXPECT_EQ(rt->Release(), 1u);
  EXPECT_EQ(dev->Reset(&pp), D9::D3DERR_INVALIDCALL);
  level->Release();
  EXPECT_EQ(dev->Reset(&pp), D9::D3D_OK);
  ASSERT_EQ(managed->LockRect(0, &r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[5], 77); // managed memory survives resets
  managed->UnlockRect(0);
  managed->Release();
  cube->Release();
  EXPECT_TRUE(D9::Harness::Resources(dev).empty());

  // The null reference device keeps no copies: no MANAGED pool.
  D9::IDirect3DDevice9* null_ref = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D9::D3DDEVTYPE_NULLREF, window, D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &null_ref),
            D9::D3D_OK);
  D9::IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(null_ref->CreateTexture(4, 4, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &t, nullptr),
            D9::D3DERR_INVALIDCALL);
  // The same call with only the pool changed succeeds, so the refusal above comes from MANAGED and
  // from nothing else in the arguments.
  ASSERT_EQ(null_ref->CreateTexture(4, 4, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SCRATCH, &t, nullptr), D9::D3D_OK);
  t->Release();
  null_ref->Release();
}

TEST_F(D3dResourceTest, FillsAndStretchCopiesWorkOnDefaultPoolSurfacesAndTheBackBuffer) {
  D9::IDirect3DSurface9* a = Plain(2, 1, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_DEFAULT);
  D9::IDirect3DSurface9* sys = Plain(2, 1, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM);
  D9::RECT right{1, 0, 2, 1};
  EXPECT_EQ(dev->ColorFill(a, nullptr, 0xFF000000), D9::D3D_OK);
  EXPECT_EQ(dev->ColorFill(a, &right, 0xFFFF0080), D9::D3D_OK);
  EXPECT_EQ(dev->ColorFill(sys, nullptr, 0xFFFF0080), D9::D3DERR_INVALIDCALL); // not in the DEFAULT pool

  // Linear stretching from 2 to 4 pixels: 0, 1/4, 3/4, 1 of the way.
  D9::IDirect3DSurface9* b = nullptr;
  ASSERT_EQ(dev->CreateRenderTarget(4, 1, D9::D3DFMT_A8R8G8B8, 0, 0, 0, &b, nullptr), D9::D3D_OK);
  EXPECT_EQ(dev->StretchRect(a, nullptr, b, nullptr, D9::D3DTEXF_LINEAR), D9::D3D_OK);
  EXPECT_EQ(dev->StretchRect(sys, nullptr, b, nullptr, D9::D3DTEXF_LINEAR), D9::D3DERR_INVALIDCALL);
  // A stretch from a surface onto itself is refused, although this surface is in the right pool.
  EXPECT_EQ(dev->StretchRect(a, nullptr, a, nullptr, D9::D3DTEXF_LINEAR), D9::D3DERR_INVALIDCALL);
  // Read back through D3DX into a lockable surface.
  D9::IDirect3DSurface9* check = Plain(4, 1, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SCRATCH);
  ASSERT_EQ(D9::D3DXLoadSurfaceFromSurface(check, nullptr, nullptr, b, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3D_OK);
  // Pixel centres map to -0.25, 0.25, 0.75 and 1.25 in the source, and the ends clamp to 0 and 1.
  // A quarter of the way red is 63.75, rounded to 0x40, and blue is 32, or 0x20; at three quarters
  // they are 0xBF and 0x60.
  const D9::D3DCOLOR want[4] = {0xFF000000, 0xFF400020, 0xFFBF0060, 0xFFFF0080};
  for (int x = 0; x < 4; x++) EXPECT_EQ(SurfacePixel32(check, x, 0), want[x]) << x;

  // Target 0 is the back buffer; a held back buffer keeps the device from a reset.
  D9::IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(0, &back), D9::D3D_OK);
  D9::IDirect3DSurface9* again = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(0, &again), D9::D3D_OK);
  // Both calls hand out the same pointer but each adds a reference, so the second is released at
  // once and the first later on.
  EXPECT_EQ(again, back);
  again->Release();
  D9::D3DSURFACE_DESC d{};
  back->GetDesc(&d);
  EXPECT_EQ(d.Width, 64u);
  EXPECT_EQ(dev->GetRenderTarget(1, &again), D9::D3DERR_NOTFOUND);
  // A 2 x 2 target for a 2 x 1 source: point sampling puts the left pixel in column 3 and the
  // right one in column 4, and the single source row fills both rows.
  D9::RECT spot{3, 2, 5, 4};
  EXPECT_EQ(dev->StretchRect(a, nullptr, back, &spot, D9::D3DTEXF_POINT), D9::D3D_OK);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 3, 2), 0xFF000000u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 4, 3), 0xFFFF0080u);
  // A fill covers its rectangle, every row of it, and not a pixel beside it.
  D9::D3DCOLOR around[6][8];
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) around[y][x] = D9::Harness::BackBufferPixel(dev, x, y);
  D9::RECT wide{1, 1, 6, 4};
  EXPECT_EQ(dev->ColorFill(back, &wide, 0xFF123456), D9::D3D_OK);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) {
      // Right and bottom are exclusive, so the fill covers columns 1 to 5 and rows 1 to 3, 15
      // pixels of the 48 compared.
      bool in = x >= wide.left && x < wide.right && y >= wide.top && y < wide.bottom;
      EXPECT_EQ(D9::Harness::BackBufferPixel(dev, x, y), in ? 0xFF123456u : around[y][x]) << x << "," << y;
    }
  EXPECT_EQ(dev->Reset(&pp), D9::D3DERR_INVALIDCALL);
  back->Release();
  // The surfaces a and b are in the DEFAULT pool and would block the reset just as the back buffer
  // does, so they must go before the last call.
  for (auto* s : {a, sys, b, check}) s->Release();
  EXPECT_EQ(dev->Reset(&pp), D9::D3D_OK);
}

TEST_F(D3dResourceTest, D3dxConvertsThroughFloatsAndEncodesBlocksOnlyWhenAllowed) {
  D9::IDirect3DSurface9* src = Plain(8, 4, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SCRATCH);
  D9::D3DLOCKED_RECT r{};
  ASSERT_EQ(src->LockRect(&r, nullptr, 0), D9::D3D_OK);
  // A tightly packed copy of the source in R, G, B, A order, the layout libsquish takes, kept to
  // work out the expected blocks below.
  std::vector<uint8_t> rgba(8 * 4 * 4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) {
      uint8_t* p = static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * 4;
      uint8_t* q = &rgba[(y * 8 + x) * 4];
      // A8R8G8B8 lies in memory as B, G, R, A, hence red at p[2] and blue at p[0]. Red varies only
      // with x and green only with y, so swapped channels or axes would show.
      q[0] = p[2] = uint8_t(x * 30), q[1] = p[1] = uint8_t(y * 60), q[2] = p[0] = 200, q[3] = p[3] = uint8_t(255 - x);
    }
  src->UnlockRect();

  // To L8 (red), to R16F.
  D9::IDirect3DSurface9* l8 = Plain(8, 4, D9::D3DFMT_L8, D9::D3DPOOL_SCRATCH);
  ASSERT_EQ(D9::D3DXLoadSurfaceFromSurface(l8, nullptr, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0), D9::D3D_OK);
  ASSERT_EQ(l8->LockRect(&r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  // Red at x = 5 is 5 * 30 = 150. Green in row 3 is 180 and blue 200, so a weighted luminance or
  // the wrong channel would give another number.
  EXPECT_EQ(static_cast<uint8_t*>(r.pBits)[3 * r.Pitch + 5], 150);
  l8->UnlockRect();

  // A block destination is refused unless the harness lets D3DX encode it.
  D9::IDirect3DSurface9* dxt = Plain(8, 4, D9::D3DFMT_DXT5, D9::D3DPOOL_SCRATCH);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromSurface(dxt, nullptr, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3DERR_NOTAVAILABLE);
  D9::Harness::SetD3dxEncodesBlocks(true);
  ASSERT_EQ(D9::D3DXLoadSurfaceFromSurface(dxt, nullptr, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0), D9::D3D_OK);
  ASSERT_EQ(dxt->LockRect(&r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
  for (int bx = 0; bx < 2; bx++) {
    uint8_t block[16], want[16];
    uint8_t pixels[64];
    // Gathers one 4 x 4 block out of the 8-wide image. For bx = 1 and i = 6 it takes row 1, column
    // 4 + 2, which is pixel 14, or byte 56 of rgba.
    for (int i = 0; i < 16; i++) std::memcpy(pixels + i * 4, &rgba[((i / 4) * 8 + bx * 4 + i % 4) * 4], 4);
    squish::Compress(pixels, want, squish::kDxt5 | squish::kColourClusterFit);
    std::memcpy(block, static_cast<uint8_t*>(r.pBits) + bx * 16, 16);
    EXPECT_EQ(std::memcmp(block, want, 16), 0) << bx; // what libsquish makes of the same pixels
  }
  dxt->UnlockRect();
  // Blocks read back: the other way round.
  D9::IDirect3DSurface9* back = Plain(8, 4, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SCRATCH);
  ASSERT_EQ(D9::D3DXLoadSurfaceFromSurface(back, nullptr, nullptr, dxt, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0), D9::D3D_OK);
  // Refusals: a locked surface, a palette, a depth format, an armed fault.
  ASSERT_EQ(src->LockRect(&r, nullptr, 0), D9::D3D_OK);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromSurface(back, nullptr, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3DERR_INVALIDCALL);
  // Unlocked again before the next refusals, as otherwise the held lock could be the reason they
  // fail.
  src->UnlockRect();
  D9::PALETTEENTRY palette[1] = {};
  EXPECT_EQ(D9::D3DXLoadSurfaceFromSurface(back, palette, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3DERR_INVALIDCALL);
  D9::IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(dev->CreateDepthStencilSurface(8, 4, D9::D3DFMT_D16, 0, 0, 0, &depth, nullptr), D9::D3D_OK);
  EXPECT_EQ(D9::D3DXLoadSurfaceFromSurface(back, nullptr, nullptr, depth, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3DERR_INVALIDCALL);
  PW::FailNext("D3DXLoadSurfaceFromSurface");
  EXPECT_EQ(D9::D3DXLoadSurfaceFromSurface(back, nullptr, nullptr, src, nullptr, nullptr, D9::D3DX_FILTER_NONE, 0),
            D9::D3DERR_INVALIDCALL);
  // Four conversions to L8, DXT5 (refused, then allowed) and back, then the locked surface, the
  // palette, the depth format and the armed fault: refused calls count as well.
  EXPECT_EQ(PW::Log().count("D3DXLoadSurfaceFromSurface"), 8u);
  for (auto* s : {src, l8, dxt, back, depth}) s->Release();
}
} // namespace

// The capture fill: the test's pattern lands in the render target itself
// before the read-back copies it, per target with its own capture count;
// failed read-backs reach no fill, and clearing the fill leaves the pixels.
struct FillRecord {
  // One entry per fill, in call order. The surface pointers serve only for comparison and hold no
  // reference.
  std::vector<std::pair<D9::IDirect3DSurface9*, int>> calls;
};
// The user pointer must be the FillRecord given to SetCaptureFill. Writes 4 bytes a pixel, so the
// target needs a 32-bit format.
void FillPattern(const D9::Harness::CaptureTarget& t, void* user) {
  static_cast<FillRecord*>(user)->calls.push_back({t.surface, t.capture});
  for (D9::UINT y = 0; y < t.height; y++)
    for (D9::UINT x = 0; x < t.width; x++) {
      // Red carries x, green y and blue the capture number: pixel (2, 1) of capture 0 becomes
      // 0xFF020100. Each must stay below 256 or it spills into the next channel.
      const D9::D3DCOLOR c = 0xFF000000u | x << 16 | y << 8 | D9::D3DCOLOR(t.capture);
      std::memcpy(t.bits + size_t(y) * t.pitch + x * 4, &c, 4);
    }
}

TEST_F(D3dResourceTest, CaptureFillWritesTheTargetBeforeItIsReadBack) {
  D9::IDirect3DSurface9 *a = nullptr, *b = nullptr;
  ASSERT_EQ(dev->CreateRenderTarget(3, 2, D9::D3DFMT_A8R8G8B8, 0, 0, 0, &a, nullptr), D9::D3D_OK);
  ASSERT_EQ(dev->CreateRenderTarget(3, 2, D9::D3DFMT_A8R8G8B8, 0, 0, 0, &b, nullptr), D9::D3D_OK);
  D9::IDirect3DSurface9* sys = Plain(3, 2, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM);
  D9::IDirect3DSurface9* small = Plain(2, 2, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM);
  FillRecord rec;
  // The harness keeps a pointer to a local, so the fill has to be taken off again before rec goes
  // out of scope, as the end of the test does.
  D9::Harness::SetCaptureFill(FillPattern, &rec);
  // Drops what the setup logged, so the counts below cover only the calls from here on.
  PW::Log().clear();
  ASSERT_EQ(dev->GetRenderTargetData(a, sys), D9::D3D_OK);
  EXPECT_EQ(SurfacePixel32(sys, 2, 1), 0xFF020100u);
  ASSERT_EQ(dev->GetRenderTargetData(a, sys), D9::D3D_OK);
  EXPECT_EQ(SurfacePixel32(sys, 1, 0), 0xFF010001u); // a's second capture
  ASSERT_EQ(dev->GetRenderTargetData(b, sys), D9::D3D_OK);
  EXPECT_EQ(SurfacePixel32(sys, 1, 1), 0xFF010100u); // b counts on its own
  // The destination is 2 x 2 against a 3 x 2 target. Neither this failure nor the armed one adds a
  // fill or moves the capture count on.
  EXPECT_EQ(dev->GetRenderTargetData(a, small), D9::D3DERR_INVALIDCALL);
  PW::FailNext("GetRenderTargetData");
  EXPECT_EQ(dev->GetRenderTargetData(a, sys), D9::D3DERR_DEVICELOST);
  const std::vector<std::pair<D9::IDirect3DSurface9*, int>> want = {{a, 0}, {a, 1}, {b, 0}};
  EXPECT_EQ(rec.calls, want);
  const auto notes = PW::Log().records("Harness_CaptureFill");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[1].args.find("|1"), std::string::npos) << notes[1].args;
  // Three copies that worked and two that failed; the log takes them all, while the fill notes
  // stop at three.
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_GetRenderTargetData"), 5u);
  // Without a fill the target keeps what the last fill wrote.
  D9::Harness::SetCaptureFill(nullptr);
  ASSERT_EQ(dev->GetRenderTargetData(a, sys), D9::D3D_OK);
  // The blue byte is 01 because the last fill of a was its second capture, which shows that the
  // pattern was written into the target and not just into the copy.
  EXPECT_EQ(SurfacePixel32(sys, 2, 1), 0xFF020101u);
  EXPECT_EQ(rec.calls.size(), 3u);
  // A fill set again counts from 0.
  D9::Harness::SetCaptureFill(FillPattern, &rec);
  ASSERT_EQ(dev->GetRenderTargetData(a, sys), D9::D3D_OK);
  // Target a had already reached capture 1, so a 0 here means that setting the fill starts the
  // counts afresh.
  EXPECT_EQ(rec.calls.back(), std::make_pair(a, 0));
  D9::Harness::SetCaptureFill(nullptr);
  for (auto* s : {a, b, sys, small}) s->Release();
}
