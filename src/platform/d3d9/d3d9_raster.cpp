// The stand-in's reference rasteriser (the programs are described in
// d3d9_ref_programs.h). Section index: programs; sampling; vertices; pixels
// and blending; primitives; the draw.
#include "platform/d3d9/d3d9_raster.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/d3d9/d3d9_ref_programs.h"

namespace Platform::D3D9 {
namespace {
enum class Prog { None, Draw, Flat, Col, Tex, TexC, TexHq, Mask, Font, Yuv, ColTrans, Mesh, Material, ColLight, Bloom, BloomDS };

struct ProgRow {
  const char* tag;
  Prog        prog;
};
const ProgRow PROG_ROWS[] = {{"Draw", Prog::Draw},       {"Draw2DFlat", Prog::Flat}, {"Draw2DCol", Prog::Col},
                             {"DrawTex", Prog::Tex},     {"DrawTexC", Prog::TexC},   {"DrawTexHq", Prog::TexHq},
                             {"DrawMask", Prog::Mask},   {"Font", Prog::Font},       {"FontD", Prog::Font},
                             {"YUV", Prog::Yuv},         {"ColTrans", Prog::ColTrans}, {"SetCol", Prog::Flat},
                             {"DrawC", Prog::TexC},      {"FontH", Prog::Font},      {"FontHD", Prog::Font},
                             {"Mesh", Prog::Mesh},       {"ColLight0", Prog::ColLight}, {"Bloom", Prog::Bloom},
                             {"BloomD", Prog::Bloom},    {"BloomDS", Prog::BloomDS}, {"BloomDSH", Prog::BloomDS},
                             {"BloomDSC", Prog::BloomDS}, {"BloomDSCH", Prog::BloomDS}, {"BloomGDS", Prog::BloomDS},
                             {"BloomGDSH", Prog::BloomDS}, {"BloomGDSC", Prog::BloomDS}, {"BloomGDSCH", Prog::BloomDS}};

Prog ProgOf(const char* tag) {
  for (const ProgRow& r : PROG_ROWS)
    if (!std::strcmp(r.tag, tag)) return r.prog;
  return Prog::None;
}
} // namespace

bool RefProgram::Runs(const char* tag) { return ProgOf(tag) != Prog::None; }

bool Internal::Runs(const std::string& vs, const std::string& ps) {
  const Prog v = ProgOf(vs.c_str());
  return v == Prog::Mesh || (v != Prog::None && ProgOf(ps.c_str()) != Prog::None);
}

const char* RefProgram::Tag(int i) { return i >= 0 && i < int(std::size(PROG_ROWS)) ? PROG_ROWS[i].tag : nullptr; }
} // namespace Platform::D3D9

namespace Platform::D3D9::Internal {
namespace {
// --- sampling --------------------------------------------------------------------------------------------
// NaN saturates to 0: a NaN (a float texel, a division by a zero weight)
// would otherwise reach the conversion to a byte, which is undefined.
inline float Sat(float v) { return !(v > 0) ? 0 : v > 1 ? 1 : v; }
// Coordinates limited to where whole-number conversions stay defined (NaN: 0).
inline float Safe(float v) { return v > 1e7f ? 1e7f : v < -1e7f ? -1e7f : v == v ? v : 0; }
// std::floor of a coordinate Safe has limited, without a call into libm
// (whose floorf is a call on the baseline instruction set); -0 stays -0.
inline float Floor(float v) {
  const float t = float(int(v));
  return t > v ? t - 1 : t == 0 ? v * 0 : t;
}

// Decode's conversions as tables, to the bit: an 8-bit channel (v / 255) and
// a half float. The scene passes read several texels of these formats per
// pixel, where a call to Decode and its switch cost more than the texel.
const float* Unit8() {
  struct Table {
    float v[256];
    Table() {
      for (int i = 0; i < 256; i++) v[i] = float(uint32_t(i)) / float(255u);
    }
  };
  static const Table t;
  return t.v;
}
const float* Halves() {
  struct Table {
    float v[65536];
    Table() {
      for (uint32_t i = 0; i < 65536; i++) v[i] = HalfToFloat(uint16_t(i));
    }
  };
  static const Table t;
  return t.v;
}

struct Sampler {
  const Plane* p = nullptr;
  DWORD        filter = D3DTEXF_POINT, au = D3DTADDRESS_WRAP, av = D3DTADDRESS_WRAP;
  float        border[4] = {0, 0, 0, 0};
  // How a texel's bytes become RGBA: A8R8G8B8 as the scene has always read
  // it (times 1 / 255), the other common formats as Decode reads them, the
  // rest through Decode itself.
  enum class Fetch : uint8_t { Argb8, Xrgb8, Abgr8, L8, Half4, Other };
  Fetch        fetchKind = Fetch::Other;
  const float* unit8 = nullptr;  // Unit8() and Halves(), looked up once per draw
  const float* halves = nullptr;
  // The plane's facts, read once per draw rather than once per texel.
  const uint8_t* bits = nullptr;
  size_t         pitch = 0, bytes = 0;
  int            width = 0, height = 0;
  D3DFORMAT      format = D3DFMT_UNKNOWN;
  bool           block = false; // DXT: texels come from the 4 x 4 block decoded last
  mutable int     cachedBlock = -1;
  mutable uint8_t blockRgba[64];

  // Index along an axis of n texels by the addressing mode; -1 for the border.
  static int Address(int i, int n, DWORD mode) {
    switch (mode) {
      case D3DTADDRESS_CLAMP: return i < 0 ? 0 : i >= n ? n - 1 : i;
      case D3DTADDRESS_BORDER: return i < 0 || i >= n ? -1 : i;
      case D3DTADDRESS_MIRROR: {
        int period = 2 * n, m = i % period;
        if (m < 0) m += period;
        return m < n ? m : period - 1 - m;
      }
      case D3DTADDRESS_MIRRORONCE: {
        int m = i < 0 ? -1 - i : i;
        return m >= n ? n - 1 : m;
      }
      default: {
        int m = i % n;
        return m < 0 ? m + n : m;
      }
    }
  }
  // A texel's bytes read at once, before any float is stored (a byte may
  // alias the floats, which would make the compiler read it again).
  static uint32_t Bytes4(const uint8_t* px) {
    uint32_t v;
    std::memcpy(&v, px, 4);
    return v;
  }
  [[gnu::always_inline]] static void Argb(const uint8_t* px, float out[4]) {
    const uint8_t b = px[0], g = px[1], r = px[2], a = px[3];
    out[0] = r * (1 / 255.0f);
    out[1] = g * (1 / 255.0f);
    out[2] = b * (1 / 255.0f);
    out[3] = a * (1 / 255.0f);
  }
  static Fetch FetchOf(D3DFORMAT f) {
    switch (f) {
      case D3DFMT_A8R8G8B8: return Fetch::Argb8;
      case D3DFMT_X8R8G8B8: return Fetch::Xrgb8;
      case D3DFMT_A8B8G8R8: return Fetch::Abgr8;
      case D3DFMT_L8: return Fetch::L8;
      case D3DFMT_A16B16G16R16F: return Fetch::Half4;
      default: return Fetch::Other;
    }
  }
  [[gnu::always_inline]] void fetch(const uint8_t* px, float out[4]) const {
    switch (fetchKind) {
      case Fetch::Argb8: return fetchAs<Fetch::Argb8>(px, out);
      case Fetch::Xrgb8: return fetchAs<Fetch::Xrgb8>(px, out);
      case Fetch::Abgr8: return fetchAs<Fetch::Abgr8>(px, out);
      case Fetch::L8: return fetchAs<Fetch::L8>(px, out);
      case Fetch::Half4: return fetchAs<Fetch::Half4>(px, out);
      case Fetch::Other: return fetchAs<Fetch::Other>(px, out);
    }
  }
  template <Fetch K> [[gnu::always_inline]] void fetchAs(const uint8_t* px, float out[4]) const {
    switch (K) {
      case Fetch::Argb8: Argb(px, out); return;
      case Fetch::Xrgb8: {
        const uint32_t v = Bytes4(px);
        out[0] = unit8[(v >> 16) & 255], out[1] = unit8[(v >> 8) & 255], out[2] = unit8[v & 255], out[3] = 1;
        return;
      }
      case Fetch::Abgr8: {
        const uint32_t v = Bytes4(px);
        out[0] = unit8[v & 255], out[1] = unit8[(v >> 8) & 255], out[2] = unit8[(v >> 16) & 255],
        out[3] = unit8[v >> 24];
        return;
      }
      case Fetch::L8: out[0] = out[1] = out[2] = unit8[px[0]], out[3] = 1; return;
      case Fetch::Half4: {
        uint64_t v;
        std::memcpy(&v, px, 8);
        for (int c = 0; c < 4; c++) out[c] = halves[(v >> (16 * c)) & 0xFFFF];
        return;
      }
      case Fetch::Other:
        if (!Decode(format, px, out)) out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
  }
  void texel(int x, int y, float out[4]) const {
    x = Address(x, width, au);
    y = Address(y, height, av);
    if (x < 0 || y < 0) {
      std::memcpy(out, border, sizeof(border));
      return;
    }
    if (block) {
      // Neighbouring samples mostly fall in one block: decode it once.
      const int bx = x / 4, by = y / 4, id = by * ((width + 3) / 4) + bx;
      if (id != cachedBlock) {
        squish::Decompress(blockRgba, bits + size_t(by) * pitch + size_t(bx) * bytes, SquishFlags(format));
        cachedBlock = id;
      }
      const uint8_t* px = blockRgba + (y % 4 * 4 + x % 4) * 4;
      for (int c = 0; c < 4; c++) out[c] = px[c] * (1 / 255.0f);
      return;
    }
    fetch(bits + size_t(y) * pitch + size_t(x) * bytes, out);
  }
  void sample(float u, float v, float out[4]) const {
    if (!p) {
      out[0] = out[1] = out[2] = out[3] = 0;
      return;
    }
    float x = Safe(u * float(width)), y = Safe(v * float(height));
    if (filter != D3DTEXF_LINEAR) {
      texel(int(Floor(x)), int(Floor(y)), out);
      return;
    }
    x -= 0.5f;
    y -= 0.5f;
    float fx = Floor(x), fy = Floor(y), ax = x - fx, ay = y - fy;
    int   ix = int(fx), iy = int(fy);
    float a[4], b[4], c[4], d[4];
    if (!block && ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height) {
      // All four inside, where every addressing mode reads them as they are:
      // the full-screen scene passes sample so at every pixel.
      const uint8_t* r0 = bits + size_t(iy) * pitch + size_t(ix) * bytes;
      switch (fetchKind) {
        case Fetch::Argb8: return inside<Fetch::Argb8>(r0, ax, ay, out);
        case Fetch::Xrgb8: return inside<Fetch::Xrgb8>(r0, ax, ay, out);
        case Fetch::Abgr8: return inside<Fetch::Abgr8>(r0, ax, ay, out);
        case Fetch::L8: return inside<Fetch::L8>(r0, ax, ay, out);
        case Fetch::Half4: return inside<Fetch::Half4>(r0, ax, ay, out);
        case Fetch::Other: return inside<Fetch::Other>(r0, ax, ay, out);
      }
    }
    texel(ix, iy, a);
    texel(ix + 1, iy, b);
    texel(ix, iy + 1, c);
    texel(ix + 1, iy + 1, d);
    for (int i = 0; i < 4; i++) {
      float top = a[i] + (b[i] - a[i]) * ax, bottom = c[i] + (d[i] - c[i]) * ax;
      out[i] = top + (bottom - top) * ay;
    }
  }
  // The four texels from r0 on, all inside the plane, weighed by the
  // fractions: one switch on the format for the four.
  template <Fetch K> void inside(const uint8_t* r0, float ax, float ay, float out[4]) const {
    float a[4], b[4], c[4], d[4];
    fetchAs<K>(r0, a);
    fetchAs<K>(r0 + bytes, b);
    fetchAs<K>(r0 + pitch, c);
    fetchAs<K>(r0 + pitch + bytes, d);
    for (int i = 0; i < 4; i++) {
      float top = a[i] + (b[i] - a[i]) * ax, bottom = c[i] + (d[i] - c[i]) * ax;
      out[i] = top + (bottom - top) * ay;
    }
  }
  // Catmull-Rom over the 4 x 4 texels around the point, on a grid of w x h texels.
  void sampleCubic(float u, float v, float w, float h, float out[4]) const {
    if (!p || w <= 0 || h <= 0) {
      sample(u, v, out);
      return;
    }
    float x = Safe(u * w - 0.5f), y = Safe(v * h - 0.5f), fx = std::floor(x), fy = std::floor(y), tx = x - fx, ty = y - fy;
    auto weights = [](float t, float wt[4]) {
      float t2 = t * t, t3 = t2 * t;
      wt[0] = -0.5f * t + t2 - 0.5f * t3;
      wt[1] = 1 - 2.5f * t2 + 1.5f * t3;
      wt[2] = 0.5f * t + 2 * t2 - 1.5f * t3;
      wt[3] = -0.5f * t2 + 0.5f * t3;
    };
    float wx[4], wy[4];
    weights(tx, wx);
    weights(ty, wy);
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int j = 0; j < 4; j++)
      for (int i = 0; i < 4; i++) {
        float t[4];
        texel(int(fx) - 1 + i, int(fy) - 1 + j, t);
        for (int c = 0; c < 4; c++) out[c] += t[c] * wx[i] * wy[j];
      }
  }
};

// Level 0 of a 2D texture, or null.
const Plane* TexturePlane(const IDirect3DBaseTexture9* t) {
  auto* tex = dynamic_cast<IDirect3DTexture9*>(const_cast<IDirect3DBaseTexture9*>(t));
  if (!tex) return nullptr;
  IDirect3DSurface9* s = nullptr;
  if (tex->GetSurfaceLevel(0, &s) != D3D_OK || !s) return nullptr;
  const Plane* p = Facts(s).plane;
  s->Release(); // the texture keeps its level
  return p && p->format && (p->format->colour || p->format->block) ? p : nullptr;
}

Sampler MakeSampler(const RasterDraw& d, DWORD stage) {
  Sampler s;
  s.p = TexturePlane(d.textures[stage]);
  if (!s.p) return s;
  const DWORD* st = d.ss[stage];
  s.filter = st[D3DSAMP_MAGFILTER];
  s.au = st[D3DSAMP_ADDRESSU];
  s.av = st[D3DSAMP_ADDRESSV];
  DWORD b = st[D3DSAMP_BORDERCOLOR];
  s.border[0] = float((b >> 16) & 255) / 255;
  s.border[1] = float((b >> 8) & 255) / 255;
  s.border[2] = float(b & 255) / 255;
  s.border[3] = float(b >> 24) / 255;
  s.fetchKind = s.p->format->block ? Sampler::Fetch::Other : Sampler::FetchOf(s.p->format->format);
  if (s.fetchKind == Sampler::Fetch::Half4) s.halves = Halves();
  else s.unit8 = Unit8();
  s.bits = s.p->bits;
  s.pitch = size_t(s.p->layout.pitch);
  s.bytes = size_t(s.p->format->bytes);
  s.width = int(s.p->width);
  s.height = int(s.p->height);
  s.format = s.p->format->format;
  s.block = s.p->format->block;
  return s;
}

// --- vertices ----------------------------------------------------------------------------------------------
constexpr int ATTRS = 9; // colour 4, uv0 2, uv1 2, shade 1
struct Vert {
  float x, y;
  float a[ATTRS];
  float z = 0, q = 1; // a mesh vertex's depth and 1 / w (its attributes are kept times q)
};

struct Reader {
  int pos = -1, col = -1, tex0 = -1, tex1 = -1, shade = -1;
  BYTE posType = 0, colType = 0, shadeType = 0;

  explicit Reader(const std::vector<D3DVERTEXELEMENT9>& elements) {
    for (const D3DVERTEXELEMENT9& e : elements) {
      if (e.Stream != 0) continue;
      if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0) pos = e.Offset, posType = e.Type;
      else if (e.Usage == D3DDECLUSAGE_COLOR && col < 0) col = e.Offset, colType = e.Type;
      else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT2) tex0 = e.Offset;
      else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 1 && e.Type == D3DDECLTYPE_FLOAT2) tex1 = e.Offset;
      else if ((e.Usage == D3DDECLUSAGE_PSIZE || (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 2)) &&
               e.Type == D3DDECLTYPE_FLOAT1)
        shade = e.Offset;
    }
  }
  Vert read(const uint8_t* v, const float coords[4], const D3DVIEWPORT9& vp) const {
    Vert out{};
    float p[2] = {0, 0};
    if (pos >= 0 && posType >= D3DDECLTYPE_FLOAT2 && posType <= D3DDECLTYPE_FLOAT4) std::memcpy(p, v + pos, 8);
    float cx = p[0] * coords[0] + coords[2], cy = p[1] * coords[1] + coords[3];
    out.x = Safe(float(vp.X) + (cx + 1) * 0.5f * float(vp.Width));
    out.y = Safe(float(vp.Y) + (1 - cy) * 0.5f * float(vp.Height));
    out.a[0] = out.a[1] = out.a[2] = out.a[3] = 1;
    if (col >= 0) {
      const uint8_t* c = v + col;
      bool           bgra = colType == D3DDECLTYPE_D3DCOLOR;
      out.a[0] = (bgra ? c[2] : c[0]) / 255.0f;
      out.a[1] = c[1] / 255.0f;
      out.a[2] = (bgra ? c[0] : c[2]) / 255.0f;
      out.a[3] = c[3] / 255.0f;
    }
    if (tex0 >= 0) std::memcpy(out.a + 4, v + tex0, 8);
    if (tex1 >= 0) std::memcpy(out.a + 6, v + tex1, 8);
    if (shade >= 0) std::memcpy(out.a + 8, v + shade, 4);
    return out;
  }
};

// A mesh vertex in clip space with its attributes (before the division by w).
struct ClipVert {
  float p[4]; // x, y, z, w
  float a[ATTRS];
};

// The mesh program's vertex side: the position through its bone matrices
// into camera space, then the projection.
struct MeshReader {
  int  pos = -1, col = -1, tex0 = -1, index = -1, weight = -1;
  BYTE colType = 0, weightType = 0;
  const float (*c)[4];
  bool skinned;

  MeshReader(const std::vector<D3DVERTEXELEMENT9>& elements, const float (*vs_const)[4]) : c(vs_const) {
    for (const D3DVERTEXELEMENT9& e : elements) {
      if (e.Stream != 0) continue;
      if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) pos = e.Offset;
      else if (e.Usage == D3DDECLUSAGE_COLOR && col < 0) col = e.Offset, colType = e.Type;
      else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT2) tex0 = e.Offset;
      else if (e.Usage == D3DDECLUSAGE_BLENDINDICES && (e.Type == D3DDECLTYPE_UBYTE4 || e.Type == D3DDECLTYPE_D3DCOLOR))
        index = e.Offset;
      else if (e.Usage == D3DDECLUSAGE_BLENDWEIGHT && (e.Type == D3DDECLTYPE_FLOAT1 || e.Type == D3DDECLTYPE_UBYTE4N))
        weight = e.Offset, weightType = e.Type;
    }
    skinned = index >= 0 && c[RefProgram::VS_SKINNING][0] > 0;
  }
  // Row r of bone matrix i applied to the point.
  float row(int i, int r, const float p[3]) const {
    const float* m = c[RefProgram::VS_MATRIX_OC + 3 * i + r];
    return m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
  }
  ClipVert read(const uint8_t* v) const {
    ClipVert out{};
    float p[3] = {0, 0, 0};
    if (pos >= 0) std::memcpy(p, v + pos, 12);
    for (float& f : p) f = Safe(f);
    float cam[3];
    int   i0 = 0, i1 = 0;
    float w = 1;
    if (skinned) {
      i0 = v[index] < RefProgram::MESH_MATRICES ? v[index] : 0;
      i1 = v[index + 1] < RefProgram::MESH_MATRICES ? v[index + 1] : 0;
      if (weight >= 0 && weightType == D3DDECLTYPE_FLOAT1) std::memcpy(&w, v + weight, 4);
      else if (weight >= 0) w = v[weight] / 255.0f;
      w = Sat(w);
    }
    for (int r = 0; r < 3; r++) cam[r] = w == 1 ? row(i0, r, p) : row(i0, r, p) * w + row(i1, r, p) * (1 - w);
    const float* p0 = c[RefProgram::VS_MATRIX_PROJ];
    const float* p1 = c[RefProgram::VS_MATRIX_PROJ + 1];
    out.p[0] = cam[0] * p0[0] + p1[0];
    out.p[1] = cam[1] * p0[1] + p1[1];
    out.p[2] = cam[2] * p0[2] + p1[2];
    out.p[3] = cam[2] * p0[3] + p1[3];
    out.a[0] = out.a[1] = out.a[2] = out.a[3] = 1;
    if (col >= 0) {
      const uint8_t* k = v + col;
      const bool     bgra = colType == D3DDECLTYPE_D3DCOLOR;
      out.a[0] = (bgra ? k[2] : k[0]) / 255.0f;
      out.a[1] = k[1] / 255.0f;
      out.a[2] = (bgra ? k[0] : k[2]) / 255.0f;
      out.a[3] = k[3] / 255.0f;
    }
    if (tex0 >= 0) std::memcpy(out.a + 4, v + tex0, 8);
    return out;
  }
};

// Clip space to device pixels: x and y divided by w through the viewport,
// depth z / w within its range, the attributes kept times 1 / w.
Vert ToScreen(const ClipVert& c, const D3DVIEWPORT9& vp) {
  Vert        v{};
  const float q = 1 / c.p[3];
  v.x = Safe(float(vp.X) + (c.p[0] * q + 1) * 0.5f * float(vp.Width));
  v.y = Safe(float(vp.Y) + (1 - c.p[1] * q) * 0.5f * float(vp.Height));
  v.z = vp.MinZ + c.p[2] * q * (vp.MaxZ - vp.MinZ);
  v.q = q;
  for (int k = 0; k < ATTRS; k++) v.a[k] = c.a[k] * q;
  return v;
}

// The part of a polygon in front of the near plane (z >= 0, w above 0).
int ClipNear(const ClipVert* in, int n, ClipVert* out) {
  constexpr float MIN_W = 1e-6f;
  auto dist = [](const ClipVert& v) { return std::min(v.p[2], v.p[3] - MIN_W); };
  int m = 0;
  for (int i = 0; i < n; i++) {
    const ClipVert &a = in[i], &b = in[(i + 1) % n];
    const float     da = dist(a), db = dist(b);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) {
      const float t = da / (da - db);
      ClipVert&   c = out[m++];
      for (int k = 0; k < 4; k++) c.p[k] = a.p[k] + (b.p[k] - a.p[k]) * t;
      for (int k = 0; k < ATTRS; k++) c.a[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
    }
  }
  return m;
}

// --- pixels and blending -----------------------------------------------------------------------------------
struct Shading {
  Prog         prog = Prog::None;
  const float* c0 = nullptr;
  const float* c1 = nullptr;
  const float* c8 = nullptr; // the mesh and scene programs' own constants
  const float* c9 = nullptr;
  float        imgW = 0, imgH = 0, fontShade = 0, step = 0;
  const float (*colTrans)[4] = nullptr;
  Sampler      t0, t1, t2;
  int          attrBegin = 0, attrEnd = ATTRS; // the vertex attributes run reads

  // The first vertex attribute a program reads and the one after its last;
  // the material reads its coordinates only with a texture.
  static constexpr int AttrBegin(Prog p) { return p == Prog::Col || p == Prog::Flat || p == Prog::None ? 0 : 4; }
  static constexpr int AttrEnd(Prog p, bool textured) {
    switch (p) {
      case Prog::Col: return 4;
      case Prog::Mask: return 8;
      case Prog::Font: return 9;
      case Prog::Flat:
      case Prog::None: return 0;
      case Prog::Material: return textured ? 6 : 4;
      default: return 6; // one pair of texture coordinates
    }
  }
  void setProg(Prog p) {
    prog = p;
    attrBegin = AttrBegin(p);
    attrEnd = AttrEnd(p, t0.p != nullptr);
  }

  static void Copy4(const float* from, float out[4]) {
    for (int i = 0; i < 4; i++) out[i] = from[i];
  }
  void run(const float* a, float out[4]) const {
    switch (prog) {
      case Prog::Flat: return runAs<Prog::Flat>(a, out);
      case Prog::Col: return runAs<Prog::Col>(a, out);
      case Prog::Draw:
      case Prog::Tex: return runAs<Prog::Tex>(a, out);
      case Prog::TexC: return runAs<Prog::TexC>(a, out);
      case Prog::TexHq: return runAs<Prog::TexHq>(a, out);
      case Prog::Mask: return runAs<Prog::Mask>(a, out);
      case Prog::Font: return runAs<Prog::Font>(a, out);
      case Prog::Yuv: return runAs<Prog::Yuv>(a, out);
      case Prog::ColTrans: return runAs<Prog::ColTrans>(a, out);
      case Prog::Material: return runAs<Prog::Material>(a, out);
      case Prog::ColLight: return runAs<Prog::ColLight>(a, out);
      case Prog::Bloom: return runAs<Prog::Bloom>(a, out);
      case Prog::BloomDS: return runAs<Prog::BloomDS>(a, out);
      case Prog::Mesh:
      case Prog::None: return runAs<Prog::None>(a, out);
    }
  }
  // One program's pixel, inlined where a triangle's pixels run one program
  // (Draw runs as Tex, Mesh as None).
  template <Prog P> [[gnu::always_inline]] void runAs(const float* a, float out[4]) const {
    if constexpr (P == Prog::Flat) {
      // Four copies rather than memcpy, which the sanitized build makes a
      // call per pixel.
      Copy4(c0, out);
    } else if constexpr (P == Prog::Col) {
      Copy4(a, out);
    } else if constexpr (P == Prog::Tex) {
      t0.sample(a[4], a[5], out);
    } else if constexpr (P == Prog::TexC) {
      t0.sample(a[4], a[5], out);
      for (int i = 0; i < 4; i++) out[i] = out[i] * c0[i] + c1[i];
    } else if constexpr (P == Prog::TexHq) {
      t0.sampleCubic(a[4], a[5], imgW, imgH, out);
      for (int i = 0; i < 4; i++) out[i] = out[i] * c0[i] + c1[i];
    } else if constexpr (P == Prog::Mask) {
      float m[4];
      t0.sample(a[4], a[5], out);
      t1.sample(a[6], a[7], m);
      for (int i = 0; i < 4; i++) out[i] = out[i] * c0[i] + c1[i];
      out[3] *= m[3];
    } else if constexpr (P == Prog::Font) {
      float g[4];
      t0.sample(a[4], a[5], g);
      float lum = 1 + (Sat(a[8]) - 1) * fontShade;
      for (int i = 0; i < 3; i++) out[i] = c0[i] * lum;
      out[3] = c0[3] * g[3];
    } else if constexpr (P == Prog::Yuv) {
      float y[4], u[4], v[4];
      t0.sample(a[4], a[5], y);
      t1.sample(a[4], a[5], u);
      t2.sample(a[4], a[5], v);
      float l = 1.164f * (y[0] - 16 / 255.0f), cu = u[0] - 0.5f, cv = v[0] - 0.5f;
      out[0] = Sat(l + 1.596f * cv);
      out[1] = Sat(l - 0.392f * cu - 0.813f * cv);
      out[2] = Sat(l + 2.017f * cu);
      out[3] = 1;
    } else if constexpr (P == Prog::ColTrans) {
      float c[4];
      t0.sample(a[4], a[5], c);
      for (int i = 0; i < 3; i++) {
        float m = c[0] * colTrans[0][i] + c[1] * colTrans[1][i] + c[2] * colTrans[2][i] + colTrans[i][3];
        out[i] = c[i] + (m - c[i]) * step;
      }
      out[3] = c[3];
    } else if constexpr (P == Prog::Material) {
      if (t0.p) {
        t0.sample(a[4], a[5], out);
        for (int i = 0; i < 4; i++) out[i] *= c8[i];
      } else {
        Copy4(c8, out);
      }
    } else if constexpr (P == Prog::ColLight) {
      float l[4];
      t0.sample(a[4], a[5], out);
      t1.sample(a[4], a[5], l);
      for (int i = 0; i < 3; i++) out[i] *= l[i];
    } else if constexpr (P == Prog::Bloom) {
      float g[4];
      t0.sample(a[4], a[5], out);
      t1.sample(a[4], a[5], g);
      for (int i = 0; i < 3; i++) out[i] = out[i] * c8[0] + g[i] * c9[0];
    } else if constexpr (P == Prog::BloomDS) {
      t0.sample(a[4], a[5], out);
      for (int i = 0; i < 3; i++) out[i] = Sat(out[i] * c8[0] + c8[1]) - c9[0];
    } else {
      static_assert(P == Prog::None, "Draw runs as Tex, Mesh as None");
      out[0] = out[1] = out[2] = out[3] = 0;
    }
  }
};

struct Output {
  Plane* p = nullptr;
  bool   argb8 = false, blend = false, separate = false;
  // The two ways most pixels are written, each done as the general path
  // would do it, to the bit: a 32-bit target, all four channels, either no
  // blending (Plain) or source alpha over the target (Over).
  enum class Mode : uint8_t { General, Plain, Over };
  Mode   mode = Mode::General;
  DWORD  src = D3DBLEND_ONE, dest = D3DBLEND_ZERO, op = D3DBLENDOP_ADD, srcA = D3DBLEND_ONE, destA = D3DBLEND_ZERO,
        opA = D3DBLENDOP_ADD, mask = 15;
  float  factor[4] = {1, 1, 1, 1};
  int    x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the pixels that may be written: [x0, x1) x [y0, y1)
  // The target's facts, read once per draw rather than once per pixel.
  uint8_t*  bits = nullptr;
  size_t    pitch = 0, bytes = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;

  static float Factor(DWORD f, int c, const float s[4], const float d[4], const float k[4]) {
    switch (f) {
      case D3DBLEND_ZERO: return 0;
      case D3DBLEND_ONE: return 1;
      case D3DBLEND_SRCCOLOR: return s[c];
      case D3DBLEND_INVSRCCOLOR: return 1 - s[c];
      case D3DBLEND_SRCALPHA: return s[3];
      case D3DBLEND_INVSRCALPHA: return 1 - s[3];
      case D3DBLEND_DESTALPHA: return d[3];
      case D3DBLEND_INVDESTALPHA: return 1 - d[3];
      case D3DBLEND_DESTCOLOR: return d[c];
      case D3DBLEND_INVDESTCOLOR: return 1 - d[c];
      case D3DBLEND_SRCALPHASAT: return c == 3 ? 1 : std::min(s[3], 1 - d[3]);
      case D3DBLEND_BLENDFACTOR: return k[c];
      case D3DBLEND_INVBLENDFACTOR: return 1 - k[c];
      default: return 0;
    }
  }
  static float Op(DWORD op, float s, float fs, float d, float fd) {
    switch (op) {
      case D3DBLENDOP_SUBTRACT: return s * fs - d * fd;
      case D3DBLENDOP_REVSUBTRACT: return d * fd - s * fs;
      case D3DBLENDOP_MIN: return std::min(s, d);
      case D3DBLENDOP_MAX: return std::max(s, d);
      default: return s * fs + d * fd;
    }
  }
  void choose() {
    mode = Mode::General;
    if (!argb8 || mask != 15) return;
    if (!blend) mode = Mode::Plain;
    else if (!separate && src == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA && op == D3DBLENDOP_ADD)
      mode = Mode::Over;
  }
  void write(int x, int y, const float in[4]) const {
    switch (mode) {
      case Mode::Plain: return writeAs<Mode::Plain>(x, y, in);
      case Mode::Over: return writeAs<Mode::Over>(x, y, in);
      case Mode::General: return writeAs<Mode::General>(x, y, in);
    }
  }
  template <Mode M> [[gnu::always_inline]] void writeAs(int x, int y, const float in[4]) const {
    uint8_t* px = bits + size_t(y) * pitch + size_t(x) * bytes;
    // The bytes are formed before any is stored: a byte store may alias the
    // floats read, which would make the compiler read them again after each.
    if constexpr (M == Mode::Plain) {
      const uint8_t r = uint8_t(Sat(in[0]) * 255 + 0.5f), g = uint8_t(Sat(in[1]) * 255 + 0.5f),
                    b = uint8_t(Sat(in[2]) * 255 + 0.5f), a = uint8_t(Sat(in[3]) * 255 + 0.5f);
      px[0] = b, px[1] = g, px[2] = r, px[3] = a;
      return;
    }
    if constexpr (M == Mode::Over) {
      const float   a = Sat(in[3]), ia = 1 - a;
      const uint8_t r = uint8_t(Sat(Sat(in[0]) * a + px[2] * (1 / 255.0f) * ia) * 255 + 0.5f),
                    g = uint8_t(Sat(Sat(in[1]) * a + px[1] * (1 / 255.0f) * ia) * 255 + 0.5f),
                    b = uint8_t(Sat(Sat(in[2]) * a + px[0] * (1 / 255.0f) * ia) * 255 + 0.5f),
                    al = uint8_t(Sat(a * a + px[3] * (1 / 255.0f) * ia) * 255 + 0.5f);
      px[0] = b, px[1] = g, px[2] = r, px[3] = al;
      return;
    }
    float    s[4], d[4] = {0, 0, 0, 0}, o[4];
    for (int i = 0; i < 4; i++) s[i] = Sat(in[i]); // fixed-point targets hold 0..1
    if (argb8) {
      if (blend || mask != 15) { // else the target's pixel is not read
        d[0] = px[2] * (1 / 255.0f);
        d[1] = px[1] * (1 / 255.0f);
        d[2] = px[0] * (1 / 255.0f);
        d[3] = px[3] * (1 / 255.0f);
      }
    } else if (!Decode(format, px, d)) {
      return;
    }
    if (blend) {
      for (int c = 0; c < 4; c++) {
        bool  alpha = c == 3 && separate;
        DWORD fs = alpha ? srcA : src, fd = alpha ? destA : dest, o_ = alpha ? opA : op;
        o[c] = Sat(Op(o_, s[c], Factor(fs, c, s, d, factor), d[c], Factor(fd, c, s, d, factor)));
      }
    } else {
      std::memcpy(o, s, sizeof(o));
    }
    for (int c = 0; c < 4; c++)
      if (!(mask & (1u << c))) o[c] = d[c];
    if (argb8) {
      px[2] = uint8_t(o[0] * 255 + 0.5f);
      px[1] = uint8_t(o[1] * 255 + 0.5f);
      px[0] = uint8_t(o[2] * 255 + 0.5f);
      px[3] = uint8_t(o[3] * 255 + 0.5f);
    } else {
      Encode(format, o, px);
    }
  }
};

// The depth test and write of mesh draws against the bound depth-stencil
// surface, compared as the surface stores depths.
struct Depth {
  uint8_t*  bits = nullptr;
  size_t    pitch = 0, bytes = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  bool      test = false, write = false;
  DWORD     func = D3DCMP_LESSEQUAL;

  static bool Pass(DWORD func, float z, float d) {
    switch (func) {
      case D3DCMP_NEVER: return false;
      case D3DCMP_LESS: return z < d;
      case D3DCMP_EQUAL: return z == d;
      case D3DCMP_LESSEQUAL: return z <= d;
      case D3DCMP_GREATER: return z > d;
      case D3DCMP_NOTEQUAL: return z != d;
      case D3DCMP_GREATEREQUAL: return z >= d;
      default: return true;
    }
  }
  // Whether the pixel passes; its depth written when it does and writing is on.
  bool check(int x, int y, float z) const {
    if (!bits) return true;
    uint8_t* px = bits + size_t(y) * pitch + size_t(x) * bytes;
    uint8_t  stored[4];
    std::memcpy(stored, px, bytes);
    if (!DepthEncode(format, z, stored)) return true;
    if (test) {
      float d = 1, zq = z;
      DepthDecode(format, px, d);
      DepthDecode(format, stored, zq);
      if (!Pass(func, zq, d)) return false;
    }
    if (write) std::memcpy(px, stored, bytes);
    return true;
  }
};

// --- primitives --------------------------------------------------------------------------------------------
struct Raster {
  const Shading& shade;
  const Output&  out;
  DWORD          cull;
  const Depth*   depth = nullptr; // mesh draws: depth and 1 / w interpolated, perspective-correct attributes

  void pixel(int x, int y, const float* a) const {
    if (x < out.x0 || y < out.y0 || x >= out.x1 || y >= out.y1) return;
    float c[4];
    shade.run(a, c);
    out.write(x, y, c);
  }

  // Top-left rule at pixel centres (whole coordinates), y down. Along a row
  // each edge's function only falls or only rises (rounding keeps that
  // order), so the pixels it keeps are one run: a bisection per edge finds
  // the row's run, whose pixels get the same weights a test of every pixel
  // of the box would give them.
  void triangle(Vert a, Vert b, Vert c) const {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if ((cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0)) return;
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    const Vert* v[3] = {&a, &b, &c};
    // Edge i runs from v[i] to v[i+1]; its function is positive inside.
    float ex[3], ey[3];
    bool  own[3]; // top and left edges keep the pixels on them
    for (int i = 0; i < 3; i++) {
      const Vert &p = *v[i], &q = *v[(i + 1) % 3];
      ex[i] = q.x - p.x;
      ey[i] = q.y - p.y;
      bool top = ey[i] == 0 && ex[i] > 0, left = ey[i] < 0;
      own[i] = top || left;
    }
    int minX = std::max(out.x0, int(std::ceil(std::min({a.x, b.x, c.x})))),
        maxX = std::min(out.x1 - 1, int(std::floor(std::max({a.x, b.x, c.x})))),
        minY = std::max(out.y0, int(std::ceil(std::min({a.y, b.y, c.y})))),
        maxY = std::min(out.y1 - 1, int(std::floor(std::max({a.y, b.y, c.y}))));
    const Edges edges{{ey[0], ey[1], ey[2]}, {a.x, b.x, c.x}};
    for (int y = minY; y <= maxY; y++) {
      float row[3]; // each edge's function without its x part
      int   lo = minX, hi = maxX;
      for (int i = 0; i < 3 && lo <= hi; i++) {
        const float r = row[i] = ex[i] * (float(y) - v[i]->y), dy = ey[i], px = v[i]->x;
        const bool  keep = own[i];
        auto        in = [=](int x) {
          float e = r - dy * (float(x) - px);
          return e > 0 || (e == 0 && keep);
        };
        if (dy > 0) { // falls along the row: the run starts at lo
          if (!in(lo)) {
            hi = lo - 1;
            break;
          }
          int l = lo, h = hi;
          while (l < h) {
            int m = l + (h - l + 1) / 2;
            if (in(m)) l = m;
            else h = m - 1;
          }
          hi = l;
        } else if (dy < 0) { // rises: the run ends at hi
          if (!in(hi)) {
            hi = lo - 1;
            break;
          }
          int l = lo, h = hi;
          while (l < h) {
            int m = l + (h - l) / 2;
            if (in(m)) h = m;
            else l = m + 1;
          }
          lo = h;
        } else if (!in(lo)) {
          hi = lo - 1;
        }
      }
      if (lo <= hi) span(Row{y, lo, hi, {row[0], row[1], row[2]}}, edges, a, b, c, area);
    }
  }

  // --- a row's run of pixels ---
  struct Row {
    int   y, lo, hi;
    float row[3];
  };
  struct Edges {
    float ey[3], px[3]; // each edge's y extent and its first vertex's x
  };
  // The run with its program and write inlined where they are among the
  // common ones (a draw runs one program with one way of writing), else
  // through the general per-pixel calls.
  void span(const Row& r, const Edges& e, const Vert& a, const Vert& b, const Vert& c, float area) const {
    if (out.mode == Output::Mode::Plain) return spanOf<Output::Mode::Plain>(r, e, a, b, c, area);
    if (out.mode == Output::Mode::Over) return spanOf<Output::Mode::Over>(r, e, a, b, c, area);
    return spanAs<Prog::None, Output::Mode::General, false>(r, e, a, b, c, area);
  }
  template <Output::Mode M>
  void spanOf(const Row& r, const Edges& e, const Vert& a, const Vert& b, const Vert& c, float area) const {
    switch (shade.prog) {
      case Prog::Flat: return spanAs<Prog::Flat, M, true>(r, e, a, b, c, area);
      case Prog::Col: return spanAs<Prog::Col, M, true>(r, e, a, b, c, area);
      case Prog::Draw:
      case Prog::Tex: return spanAs<Prog::Tex, M, true>(r, e, a, b, c, area);
      case Prog::TexC: return spanAs<Prog::TexC, M, true>(r, e, a, b, c, area);
      case Prog::Font: return spanAs<Prog::Font, M, true>(r, e, a, b, c, area);
      case Prog::ColTrans: return spanAs<Prog::ColTrans, M, true>(r, e, a, b, c, area);
      case Prog::Material: return spanAs<Prog::Material, M, true>(r, e, a, b, c, area);
      case Prog::ColLight: return spanAs<Prog::ColLight, M, true>(r, e, a, b, c, area);
      case Prog::Bloom: return spanAs<Prog::Bloom, M, true>(r, e, a, b, c, area);
      case Prog::BloomDS: return spanAs<Prog::BloomDS, M, true>(r, e, a, b, c, area);
      default: return spanAs<Prog::None, M, false>(r, e, a, b, c, area);
    }
  }
  // Fixed: P and M are the draw's program and write (else both are read
  // per pixel). The weights and attributes are computed exactly as written
  // whichever way the pixel goes.
  template <Prog P, Output::Mode M, bool Fixed>
  void spanAs(const Row& r, const Edges& e, const Vert& a, const Vert& b, const Vert& c, float area) const {
    constexpr bool fixedRange = Fixed && P != Prog::Material; // the material's range depends on its texture
    const int      begin = fixedRange ? Shading::AttrBegin(P) : shade.attrBegin,
              end = fixedRange ? Shading::AttrEnd(P, true) : shade.attrEnd;
    const float r0 = r.row[0], r1 = r.row[1], r2 = r.row[2], ey0 = e.ey[0], ey1 = e.ey[1], ey2 = e.ey[2],
                px0 = e.px[0], px1 = e.px[1], px2 = e.px[2];
    const Depth* const dep = depth;
    const int          y = r.y;
    // Only the program's own attributes are read, each written first.
    float attrs[ATTRS] = {};
    for (int x = r.lo; x <= r.hi; x++) {
      float w[3]; // the edge opposite a vertex weighs it
      w[2] = r0 - ey0 * (float(x) - px0);
      w[0] = r1 - ey1 * (float(x) - px1);
      w[1] = r2 - ey2 * (float(x) - px2);
      if (dep) {
        const float z = (w[0] * a.z + w[1] * b.z + w[2] * c.z) / area;
        if (!(z >= 0 && z <= 1) || !dep->check(x, y, z) || !out.mask) continue;
        const float q = w[0] * a.q + w[1] * b.q + w[2] * c.q;
        for (int k = begin; k < end; k++) attrs[k] = (w[0] * a.a[k] + w[1] * b.a[k] + w[2] * c.a[k]) / q;
      } else {
        for (int k = begin; k < end; k++) attrs[k] = (w[0] * a.a[k] + w[1] * b.a[k] + w[2] * c.a[k]) / area;
      }
      float col[4];
      if constexpr (Fixed) {
        shade.runAs<P>(attrs, col);
        out.writeAs<M>(x, y, col);
      } else {
        shade.run(attrs, col);
        out.write(x, y, col);
      }
    }
  }

  // From a's pixel along the major axis, b's pixel left out.
  void line(const Vert& a, const Vert& b) const {
    float dx = b.x - a.x, dy = b.y - a.y;
    int   steps = int(std::floor(std::max(std::fabs(dx), std::fabs(dy)) + 0.5f));
    float attrs[ATTRS];
    for (int s = 0; s < steps; s++) {
      float t = float(s) / float(steps);
      for (int k = 0; k < ATTRS; k++) attrs[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
      pixel(int(std::floor(a.x + dx * t + 0.5f)), int(std::floor(a.y + dy * t + 0.5f)), attrs);
    }
  }
  void point(const Vert& a) const { pixel(int(std::floor(a.x + 0.5f)), int(std::floor(a.y + 0.5f)), a.a); }
};

UINT VertexCount(D3DPRIMITIVETYPE type, UINT prims) {
  switch (type) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return 2 * prims;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return 3 * prims;
    default: return prims + 2;
  }
}

// The vertex of the i-th index (or the i-th vertex) of a draw.
const uint8_t* VertexAt(const RasterDraw& d, UINT i) {
  int64_t index = d.base;
  if (d.indices) {
    uint32_t v = 0;
    std::memcpy(&v, d.indices + size_t(i) * d.indexWidth, d.indexWidth);
    index += v;
  } else {
    index += i;
  }
  return d.stream0 + size_t(index) * d.stride;
}

// Triangles of a mesh draw, each cut at the near plane and drawn as a fan.
void DrawMesh(const RasterDraw& d, const Shading& sh, const Output& o, const Depth& depth) {
  const MeshReader reader(d.elements, d.vsConst);
  const UINT       n = VertexCount(d.type, d.prims);
  std::vector<ClipVert> verts(n);
  for (UINT i = 0; i < n; i++) verts[i] = reader.read(VertexAt(d, i));
  Raster r{sh, o, d.rs[D3DRS_CULLMODE], &depth};
  auto   triangle = [&](const ClipVert& a, const ClipVert& b, const ClipVert& c) {
    const ClipVert in[3] = {a, b, c};
    ClipVert       cut[4];
    const int      m = ClipNear(in, 3, cut);
    if (m < 3) return;
    const Vert first = ToScreen(cut[0], d.viewport);
    for (int i = 1; i + 1 < m; i++) r.triangle(first, ToScreen(cut[i], d.viewport), ToScreen(cut[i + 1], d.viewport));
  };
  switch (d.type) {
    case D3DPT_TRIANGLELIST:
      for (UINT i = 0; i + 2 < n; i += 3) triangle(verts[i], verts[i + 1], verts[i + 2]);
      break;
    case D3DPT_TRIANGLESTRIP:
      for (UINT i = 0; i + 2 < n; i++)
        if (i & 1) triangle(verts[i + 1], verts[i], verts[i + 2]);
        else triangle(verts[i], verts[i + 1], verts[i + 2]);
      break;
    case D3DPT_TRIANGLEFAN:
      for (UINT i = 1; i + 1 < n; i++) triangle(verts[0], verts[i], verts[i + 1]);
      break;
    default: break; // points and lines of meshes are not drawn
  }
}
} // namespace

// --- the draw ----------------------------------------------------------------------------------------------
void Rasterise(const RasterDraw& d) {
  const Prog vs = ProgOf(d.vs.c_str());
  // The mesh vertex program draws with the material program, whatever the
  // pixel tag (which names the technique).
  const bool mesh = vs == Prog::Mesh;
  const Prog ps = mesh ? Prog::Material : ProgOf(d.ps.c_str());
  if (!Runs(d.vs, d.ps) || !d.target || !d.target->bits || !d.target->format || !d.target->format->colour ||
      d.target->format->block)
    return;
  Shading sh;
  sh.c8 = d.psConst[RefProgram::PS_SCENE];
  sh.c9 = d.psConst[RefProgram::PS_SCENE + 1];
  sh.c0 = d.psConst[RefProgram::PS_COLOR];
  sh.c1 = d.psConst[RefProgram::PS_COLOR + 1];
  sh.imgW = d.psConst[RefProgram::PS_IMG_SIZE][0];
  sh.imgH = d.psConst[RefProgram::PS_IMG_SIZE][1];
  sh.fontShade = d.psConst[RefProgram::PS_FONT_SHADE][0];
  sh.colTrans = d.psConst + RefProgram::PS_COL_TRANS;
  sh.step = d.psConst[RefProgram::PS_STEP][0];
  sh.t0 = MakeSampler(d, RefProgram::STAGE_COL);
  sh.t1 = MakeSampler(d, RefProgram::STAGE_COL1);
  sh.t2 = MakeSampler(d, RefProgram::STAGE_COL2);
  sh.setProg(ps); // after the samplers: the material reads its coordinates only with a texture

  Output o;
  o.p = d.target;
  o.bits = d.target->bits;
  o.pitch = size_t(d.target->layout.pitch);
  o.bytes = size_t(d.target->format->bytes);
  o.format = d.target->format->format;
  o.argb8 = d.target->format->format == D3DFMT_A8R8G8B8 || d.target->format->format == D3DFMT_X8R8G8B8;
  const DWORD* rs = d.rs;
  o.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
  o.separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
  o.src = rs[D3DRS_SRCBLEND];
  o.dest = rs[D3DRS_DESTBLEND];
  o.op = rs[D3DRS_BLENDOP];
  o.srcA = rs[D3DRS_SRCBLENDALPHA];
  o.destA = rs[D3DRS_DESTBLENDALPHA];
  o.opA = rs[D3DRS_BLENDOPALPHA];
  o.mask = rs[D3DRS_COLORWRITEENABLE] & 15;
  DWORD f = rs[D3DRS_BLENDFACTOR];
  o.factor[0] = float((f >> 16) & 255) / 255;
  o.factor[1] = float((f >> 8) & 255) / 255;
  o.factor[2] = float(f & 255) / 255;
  o.factor[3] = float(f >> 24) / 255;
  o.choose();
  o.x0 = std::max<int>(0, int(d.viewport.X));
  o.y0 = std::max<int>(0, int(d.viewport.Y));
  o.x1 = std::min<int>(int(d.target->width), int(d.viewport.X + d.viewport.Width));
  o.y1 = std::min<int>(int(d.target->height), int(d.viewport.Y + d.viewport.Height));
  if (rs[D3DRS_SCISSORTESTENABLE]) {
    o.x0 = std::max<int>(o.x0, d.scissor.left);
    o.y0 = std::max<int>(o.y0, d.scissor.top);
    o.x1 = std::min<int>(o.x1, d.scissor.right);
    o.y1 = std::min<int>(o.y1, d.scissor.bottom);
  }
  Depth depth;
  if (mesh && d.depth && d.depth->bits && d.depth->format && d.depth->format->depth && rs[D3DRS_ZENABLE]) {
    float         kept = 0;
    const uint8_t probe[4] = {};
    if (DepthDecode(d.depth->format->format, probe, kept)) { // a format whose depth the stand-in keeps
      depth.bits = d.depth->bits;
      depth.pitch = size_t(d.depth->layout.pitch);
      depth.bytes = size_t(d.depth->format->bytes);
      depth.format = d.depth->format->format;
      depth.test = true;
      depth.write = rs[D3DRS_ZWRITEENABLE] != 0;
      depth.func = rs[D3DRS_ZFUNC];
      o.x1 = std::min<int>(o.x1, int(d.depth->width)); // no pixel beyond the depth surface
      o.y1 = std::min<int>(o.y1, int(d.depth->height));
    }
  }
  if (o.x0 >= o.x1 || o.y0 >= o.y1 || (!o.mask && !depth.write)) return;
  if (mesh) return DrawMesh(d, sh, o, depth);

  Reader       reader(d.elements);
  const float* coords = d.vsConst[RefProgram::VS_COORDS];
  UINT         n = VertexCount(d.type, d.prims);
  std::vector<Vert> verts(n);
  for (UINT i = 0; i < n; i++) verts[i] = reader.read(VertexAt(d, i), coords, d.viewport);
  Raster r{sh, o, rs[D3DRS_CULLMODE]};
  switch (d.type) {
    case D3DPT_POINTLIST:
      for (UINT i = 0; i < n; i++) r.point(verts[i]);
      break;
    case D3DPT_LINELIST:
      for (UINT i = 0; i + 1 < n; i += 2) r.line(verts[i], verts[i + 1]);
      break;
    case D3DPT_LINESTRIP:
      for (UINT i = 0; i + 1 < n; i++) r.line(verts[i], verts[i + 1]);
      break;
    case D3DPT_TRIANGLELIST:
      for (UINT i = 0; i + 2 < n; i += 3) r.triangle(verts[i], verts[i + 1], verts[i + 2]);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Every second triangle is wound the other way round.
      for (UINT i = 0; i + 2 < n; i++)
        if (i & 1) r.triangle(verts[i + 1], verts[i], verts[i + 2]);
        else r.triangle(verts[i], verts[i + 1], verts[i + 2]);
      break;
    case D3DPT_TRIANGLEFAN:
      for (UINT i = 1; i + 1 < n; i++) r.triangle(verts[0], verts[i], verts[i + 1]);
      break;
    default: break;
  }
}
} // namespace Platform::D3D9::Internal
