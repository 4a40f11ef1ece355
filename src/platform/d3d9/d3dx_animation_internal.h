// Inside the D3DX animation stand-in: the controller made for a loaded
// hierarchy, and the rotation convention it shares with the frames.
#pragma once
#include "platform/d3d9/d3dx_animation.h"
#include "platform/d3d9/d3dx_xfile_data.h"

namespace Platform::D3D9::Internal {
// A controller over the file's sets, posing the frames of `root` by name
// (animations of frames the hierarchy lacks pose nothing); null when the
// file has no sets.
ID3DXAnimationController* NewAnimationController(const XFileData& file, D3DXFRAME* root);

// The row-vector matrix S × R × T, and a matrix split into those parts
// (rows' lengths, the normalised rows as a rotation, the last row).
XMatrix        Compose(const D3DXVECTOR3& s, const D3DXQUATERNION& r, const D3DXVECTOR3& t);
void           Decompose(const XMatrix& m, D3DXVECTOR3& s, D3DXQUATERNION& r, D3DXVECTOR3& t);
D3DXQUATERNION Slerp(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float f);
} // namespace Platform::D3D9::Internal
