// Types, records and values of the DirectSound slice the sound layer calls:
// the interface identifiers and 3D algorithms, the wave format and buffer
// description records, and the buffer, cooperative-level, play, status and
// 3D values with the numbers the system uses.
#pragma once
#include <cstdint>

#include "platform/win32/com.h"
#include "platform/win32/win_types.h"

namespace Platform::DSound {
using Win32::BOOL;
using Win32::DWORD;
using Win32::HRESULT;
using Win32::HWND;
using Win32::LONG;
using Win32::WORD;
// Fixed at 32 bits, because unsigned long is 64 bits wide on some 64-bit platforms.
typedef uint32_t ULONG;
typedef float    D3DVALUE;

using Win32::GUID; // one GUID record and comparison for every COM slice
using Win32::REFIID;

// A plain aggregate, which lets the getters assign it from a braced list of three values.
struct D3DVECTOR {
  D3DVALUE x, y, z;
};

// --- identifiers -------------------------------------------------------------------
constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IDirectSound{0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
constexpr GUID IID_IDirectSoundBuffer{0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// The DirectSound identifiers differ just in the last digit of the first field, and not in the
// order listed: 83 is the device, 84 the listener, 85 the buffer and 86 the 3D buffer.
constexpr GUID IID_IDirectSound3DListener{0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
constexpr GUID IID_IDirectSound3DBuffer{0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// 3D processing of a buffer; GUID_NULL (the default) is the plain panning.
constexpr GUID DS3DALG_DEFAULT = GUID_NULL;
// The three algorithm identifiers also differ in the first field alone, and the numbers are not
// consecutive: 333F, 3340, then 3342.
constexpr GUID DS3DALG_NO_VIRTUALIZATION{0xC241333F, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};
constexpr GUID DS3DALG_HRTF_FULL{0xC2413340, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};
constexpr GUID DS3DALG_HRTF_LIGHT{0xC2413342, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};

// --- records -------------------------------------------------------------------------
constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
// The fields add up to 2 + 2 + 4 + 4 + 2 + 2 + 2 = 18 bytes. Without the packing, the DWORD
// alignment would round the record up to 20, and the size GetFormat checks and returns would
// change.
struct WAVEFORMATEX {
  WORD  wFormatTag;
  WORD  nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD  nBlockAlign;
  WORD  wBitsPerSample;
  WORD  cbSize; // bytes of extra format data after the record (0 for PCM)
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the packed wave format record");

// The size depends on the width of the pointer inside, so dwSize must be set with sizeof and not
// with a fixed number. CreateSoundBuffer refuses any other value.
struct DSBUFFERDESC {
  DWORD         dwSize; // sizeof(DSBUFFERDESC)
  DWORD         dwFlags;
  DWORD         dwBufferBytes; // 0 for the primary buffer
  DWORD         dwReserved;
  WAVEFORMATEX* lpwfxFormat; // null for the primary buffer
  GUID          guid3DAlgorithm;
};

// --- results -------------------------------------------------------------------------
constexpr HRESULT DS_OK                 = 0;
// These literals do not fit a signed 32-bit integer, so they are written unsigned and cast. The
// high bit makes the failures negative, while DS_OK is 0.
constexpr HRESULT E_NOINTERFACE         = int32_t(0x80004002u);
constexpr HRESULT DSERR_GENERIC         = int32_t(0x80004005u);
constexpr HRESULT DSERR_INVALIDPARAM    = int32_t(0x80070057u);
// The DirectSound codes share the upper half 0x8878 and carry their number in the lower half: 0x0A
// is 10, 0x1E is 30, 0x96 is 150.
constexpr HRESULT DSERR_ALLOCATED       = int32_t(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL  = int32_t(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL     = int32_t(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = int32_t(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT       = int32_t(0x88780064u);
constexpr HRESULT DSERR_NODRIVER        = int32_t(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST      = int32_t(0x88780096u);

// --- buffer capabilities (DSBUFFERDESC::dwFlags) ----------------------------------------
constexpr DWORD DSBCAPS_PRIMARYBUFFER       = 0x00000001;
// Each capability is a separate bit, so they can be combined with |, though CreateSoundBuffer
// refuses some pairs.
constexpr DWORD DSBCAPS_STATIC              = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE         = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE         = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D              = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY       = 0x00000020;
// Cannot be combined with DSBCAPS_CTRL3D on a secondary buffer.
constexpr DWORD DSBCAPS_CTRLPAN             = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME          = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY  = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX              = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS         = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS         = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;
// Also decides whether Play accepts a nonzero priority.
constexpr DWORD DSBCAPS_LOCDEFER            = 0x00040000;

// --- cooperative levels ------------------------------------------------------------------
constexpr DWORD DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2, DSSCL_EXCLUSIVE = 3, DSSCL_WRITEPRIMARY = 4;

// --- play, lock and status ------------------------------------------------------------------
constexpr DWORD DSBPLAY_LOOPING          = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR  = 0x00000001;
// Replaces the byte count but not the offset. Together with DSBLOCK_FROMWRITECURSOR, the lock
// covers the whole buffer starting at the write cursor, usually in two pieces.
constexpr DWORD DSBLOCK_ENTIREBUFFER     = 0x00000002;
constexpr DWORD DSBSTATUS_PLAYING        = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST     = 0x00000002;
// The value is 4, not 2, so a looping buffer reports 1 + 4 = 5.
constexpr DWORD DSBSTATUS_LOOPING        = 0x00000004;

// --- limits ------------------------------------------------------------------------------------
constexpr LONG  DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0;
// DSBFREQUENCY_ORIGINAL lies below DSBFREQUENCY_MIN, so it cannot be mistaken for a real rate, but
// a range test has to let it through separately.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0, DSBFREQUENCY_MIN = 100, DSBFREQUENCY_MAX = 200000;
// The upper limit is one byte short of 256 MB, so an offset plus a length within one buffer stays
// well inside 32 bits.
constexpr DWORD DSBSIZE_MIN = 4, DSBSIZE_MAX = 0x0FFFFFFF;

// --- 3D ----------------------------------------------------------------------------------------------
constexpr DWORD    DS3D_IMMEDIATE = 0, DS3D_DEFERRED = 1;
constexpr D3DVALUE DS3D_DEFAULTMINDISTANCE = 1.0f, DS3D_DEFAULTMAXDISTANCE = 1000000000.0f;
} // namespace Platform::DSound
