// D3DX animation in the stand-in: the keyframed animation sets of an X
// file and the controller that poses the loaded frames with them.
//
// A set's keys are in source ticks (the file's AnimTicksPerSecond, 4800
// without one); matrix keys are decomposed into scale, rotation and
// translation keys at their times. One rotation convention holds
// throughout: a rotation key (w, x, y, z) stands for the matrix
// D3DXMatrixMultiply composes with (row vectors, so x goes to y under a
// positive turn about z), the same matrix a FrameTransformMatrix or a
// matrix key of that rotation gives.
//
// AdvanceTime(elapsed, null) moves the track and writes every animated
// frame's TransformationMatrix = S × R × T at the track's time: linear
// between scale and translation keys, spherical between rotation keys, held
// at the first and last keys; a looping set wraps by its period, a
// play-once set (one whose animations' options say open) holds its end. A channel without keys keeps that part of the
// frame's own matrix; frames without keys keep their matrix. The stand-in
// has one track (0), with the first set on it.
//
// Calls are noted in the call log as "ID3DXAnimationController_<method>"
// and "ID3DXKeyframedAnimationSet_<method>".
#pragma once
#include "platform/d3d9/d3dx_xfile.h"

namespace Platform::D3D9 {
typedef DWORD   D3DXPLAYBACK_TYPE;
constexpr DWORD D3DXPLAY_LOOP = 0, D3DXPLAY_ONCE = 1, D3DXPLAY_PINGPONG = 2;

struct D3DXVECTOR3 {
  float x, y, z;
};
struct D3DXQUATERNION {
  float x, y, z, w;
};
struct D3DXKEY_VECTOR3 {
  float       Time; // in source ticks
  D3DXVECTOR3 Value;
};
struct D3DXKEY_QUATERNION {
  float          Time;
  D3DXQUATERNION Value;
};

// Identifiers of the two set interfaces. QueryInterface answers by these
// constants, which are this stand-in's own values (callers use the names,
// never the numbers); every set is keyframed.
extern const IID IID_ID3DXAnimationSet, IID_ID3DXKeyframedAnimationSet;

struct ID3DXAnimationSet : IUnknown {
  virtual const char* GetName() = 0;
  virtual double      GetPeriod() = 0; // seconds: the last key's time over the ticks per second
  virtual UINT        GetNumAnimations() = 0;
  virtual HRESULT     GetAnimationNameByIndex(UINT index, const char** name) = 0; // the frame it animates
};
struct ID3DXKeyframedAnimationSet : ID3DXAnimationSet {
  virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
  virtual double            GetSourceTicksPerSecond() = 0;
  virtual UINT              GetNumScaleKeys(UINT animation) = 0;
  virtual HRESULT           GetScaleKey(UINT animation, UINT key, D3DXKEY_VECTOR3* out) = 0;
  virtual UINT              GetNumRotationKeys(UINT animation) = 0;
  virtual HRESULT           GetRotationKey(UINT animation, UINT key, D3DXKEY_QUATERNION* out) = 0;
  virtual UINT              GetNumTranslationKeys(UINT animation) = 0;
  virtual HRESULT           GetTranslationKey(UINT animation, UINT key, D3DXKEY_VECTOR3* out) = 0;
};

struct ID3DXAnimationCallbackHandler; // not supported: pass null

struct ID3DXAnimationController : IUnknown {
  virtual UINT    GetNumAnimationSets() = 0;
  virtual HRESULT GetAnimationSet(UINT index, ID3DXAnimationSet** set) = 0; // with a reference
  virtual HRESULT SetTrackAnimationSet(UINT track, ID3DXAnimationSet* set) = 0;
  virtual HRESULT SetTrackPosition(UINT track, double seconds) = 0;
  virtual HRESULT AdvanceTime(double seconds, ID3DXAnimationCallbackHandler* handler) = 0;
};
} // namespace Platform::D3D9
