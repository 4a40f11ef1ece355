// What the D3DX stand-in reads out of a DirectX X file before it makes any
// frame, mesh or animation: the standard objects it knows, checked whole
// (counts against the values present, indexes against their ranges), so a
// load either has everything or refuses the file without calling out.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9::Internal {
// Rows of a matrix in the row-vector convention (translation in 12..14).
typedef std::array<float, 16> XMatrix;
constexpr XMatrix X_IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Frames and data objects nest no deeper than this.
constexpr int X_MAX_DEPTH = 256;
// Ticks per second of the animation keys when the file gives none.
constexpr uint32_t X_DEFAULT_TICKS = 4800;

struct XMaterialData {
  float       face[4] = {1, 1, 1, 1}; // red, green, blue, alpha
  float       power = 0;
  float       specular[3] = {0, 0, 0};
  float       emissive[3] = {0, 0, 0};
  std::string texture; // 8-bit, as given; empty without TextureFilename
};

struct XSkinWeightsData {
  std::string           frame;
  std::vector<uint32_t> vertices;
  std::vector<float>    weights; // one per vertex index
  XMatrix               offset = X_IDENTITY;
};

// Faces are polygons of 3 or more corners: face f is corners
// [face_start[f], face_start[f + 1]) of `corners`.
struct XMeshData {
  std::string           name;
  std::vector<float>    positions; // 3 per vertex
  std::vector<uint32_t> face_start{0};
  std::vector<uint32_t> corners;
  // MeshNormals: `normal_corners` parallels `corners` (same face shapes).
  bool                  has_normals = false;
  std::vector<float>    normals; // 3 per normal
  std::vector<uint32_t> normal_corners;
  // MeshTextureCoords: 2 per vertex.
  bool                  has_uvs = false;
  std::vector<float>    uvs;
  // MeshMaterialList: one material id per face (0 for every face without a list).
  std::vector<uint32_t>      face_material;
  std::vector<XMaterialData> materials;
  // XSkinMeshHeader and SkinWeights.
  bool                          has_skin_header = false;
  uint32_t                      max_weights_per_vertex = 0, max_weights_per_face = 0, skin_bones = 0;
  std::vector<XSkinWeightsData> skin;

  uint32_t vertexCount() const { return uint32_t(positions.size() / 3); }
  uint32_t faceCount() const { return uint32_t(face_start.size() - 1); }
};

struct XFrameData {
  std::string             name;
  XMatrix                 transform = X_IDENTITY;
  std::vector<XMeshData>  meshes;
  std::vector<XFrameData> children;
};

// One key of an AnimationKey: its time in ticks and its values (4 for a
// rotation w, x, y, z; 3 for scale and position; 16 for a matrix).
struct XKeyData {
  uint32_t             time = 0;
  std::array<float, 16> v{};
};
constexpr uint32_t X_KEY_ROTATION = 0, X_KEY_SCALE = 1, X_KEY_POSITION = 2, X_KEY_MATRIX = 4;

struct XAnimationData {
  std::string           name;  // the Animation object's own name, may be empty
  std::string           frame; // the frame it animates (by reference)
  bool                  open = false; // AnimationOptions openclosed 0
  std::vector<XKeyData> rotation, scale, position, matrix;
};

struct XAnimationSetData {
  std::string                 name;
  std::vector<XAnimationData> animations;
};

struct XFileData {
  // Top-level meshes outside every frame sit under an unnamed frame of
  // their own, in document order among the frames.
  std::vector<XFrameData>        frames;
  std::vector<XAnimationSetData> sets;
  uint32_t                       ticks_per_second = X_DEFAULT_TICKS;
};

// Reads a whole file in any of the four forms; D3D_OK or D3DXERR_INVALIDDATA
// (`out` then holds nothing of use). Memory stays bounded by the size.
HRESULT ReadXFile(const uint8_t* data, size_t size, XFileData& out);
} // namespace Platform::D3D9::Internal
