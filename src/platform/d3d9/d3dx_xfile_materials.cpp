// X materials as D3DX material and effect-instance records. The records
// come first in each buffer, then what they point to, so one Release frees
// everything.
#include "platform/d3d9/d3dx_xfile_materials.h"

#include <cstring>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx9_effect.h"

namespace Platform::D3D9::Internal {
namespace {
// Both builders go over the materials twice: the first pass adds up the bytes needed, the second
// fills a zeroed buffer of exactly that size. The passes must agree on which materials have a
// texture and on the length of each text, or Put would write past the end. The records hold plain
// pointers into their own buffer, so they are valid only while that buffer lives.
constexpr char TEXTURE_PARAM[] = "Texture0@Name";

// Rounds up to a multiple of 8, so that the defaults, which hold pointers, start at an aligned
// offset: 36 gives 43 & ~7 = 40, while 40 stays 40.
size_t Aligned(size_t n) { return (n + 7) & ~size_t(7); }

// Copies `text` with its terminator at `at` inside `base`, moving `at` past it.
char* Put(uint8_t* base, size_t& at, const std::string& text) {
  char* out = reinterpret_cast<char*>(base + at);
  std::memcpy(out, text.c_str(), text.size() + 1);
  at += text.size() + 1;
  return out;
}
} // namespace

ID3DXBuffer* NewMaterialBuffer(const std::vector<XMaterialData>& materials) {
  if (materials.empty()) return nullptr;
  size_t size = materials.size() * sizeof(D3DXMATERIAL);
  for (const XMaterialData& x : materials)
    if (!x.texture.empty()) size += x.texture.size() + 1;
  ID3DXBuffer* buffer = NewBuffer(std::vector<uint8_t>(size, 0));
  uint8_t*     base = static_cast<uint8_t*>(buffer->GetBufferPointer());
  size_t       at = materials.size() * sizeof(D3DXMATERIAL);
  for (size_t i = 0; i < materials.size(); i++) {
    const XMaterialData& x = materials[i];
    D3DXMATERIAL         m{};
    m.MatD3D.Diffuse = {x.face[0], x.face[1], x.face[2], x.face[3]};
    m.MatD3D.Specular = {x.specular[0], x.specular[1], x.specular[2], 1.0f};
    m.MatD3D.Emissive = {x.emissive[0], x.emissive[1], x.emissive[2], 1.0f};
    m.MatD3D.Power = x.power;
    m.pTextureFilename = x.texture.empty() ? nullptr : Put(base, at, x.texture);
    std::memcpy(base + i * sizeof(D3DXMATERIAL), &m, sizeof m);
  }
  return buffer;
}

ID3DXBuffer* NewEffectBuffer(const std::vector<XMaterialData>& materials) {
  if (materials.empty()) return nullptr;
  const size_t instances = materials.size() * sizeof(D3DXEFFECTINSTANCE);
  size_t       defaults = 0, texts = 0;
  // A texture "brick.bmp" takes one default and 14 + 10 = 24 bytes of text: sizeof already counts
  // the terminator of the parameter name, the + 1 adds that of the file name.
  for (const XMaterialData& x : materials)
    if (!x.texture.empty()) defaults++, texts += sizeof TEXTURE_PARAM + x.texture.size() + 1;
  const size_t defaults_at = Aligned(instances);
  ID3DXBuffer* buffer = NewBuffer(std::vector<uint8_t>(defaults_at + defaults * sizeof(D3DXEFFECTDEFAULT) + texts, 0));
  uint8_t*     base = static_cast<uint8_t*>(buffer->GetBufferPointer());
  size_t       d = 0, at = defaults_at + defaults * sizeof(D3DXEFFECTDEFAULT);
  for (size_t i = 0; i < materials.size(); i++) {
    D3DXEFFECTINSTANCE e{nullptr, 0, nullptr};
    if (const std::string& texture = materials[i].texture; !texture.empty()) {
      D3DXEFFECTDEFAULT value{};
      value.pParamName = Put(base, at, TEXTURE_PARAM);
      value.Type = D3DXEDT_STRING;
      value.NumBytes = DWORD(texture.size() + 1);
      value.pValue = Put(base, at, texture);
      // `d` counts textured materials only: if materials 0 and 2 of three have textures, their
      // defaults take slots 0 and 1.
      auto* slot = reinterpret_cast<D3DXEFFECTDEFAULT*>(base + defaults_at) + d++;
      std::memcpy(static_cast<void*>(slot), &value, sizeof value);
      e.NumDefaults = 1;
      e.pDefaults = slot;
    }
    std::memcpy(base + i * sizeof(D3DXEFFECTINSTANCE), &e, sizeof e);
  }
  return buffer;
}
} // namespace Platform::D3D9::Internal
