// The WINMM mixer calls of the application volume, headless: one fake mixer
// device whose speakers line has a volume and a mute control. Any part (the
// device, the speakers line, either control) can be removed by a test. Every
// call is logged while logging is on and can be made to fail.
#pragma once
#include <cstdint>
#include <string>

#include "platform/call_log.h"
#include "platform/win32/win_types.h"

namespace Platform::WinMM {
using Win32::DWORD;
using Win32::DWORD_PTR;
using Win32::LONG;
using Win32::UINT;
typedef UINT                MMRESULT;
typedef struct HMIXER__*    HMIXER;
typedef struct HMIXEROBJ__* HMIXEROBJ;

constexpr MMRESULT MMSYSERR_NOERROR = 0, MMSYSERR_ERROR = 1, MMSYSERR_BADDEVICEID = 2, MMSYSERR_INVALHANDLE = 5,
                   MMSYSERR_INVALFLAG = 10, MMSYSERR_INVALPARAM = 11, MIXERR_INVALLINE = 1024,
                   MIXERR_INVALCONTROL = 1025;

constexpr DWORD CALLBACK_NULL = 0;
constexpr DWORD MIXER_OBJECTF_HMIXER = 0x80000000;
constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x0, MIXER_GETLINEINFOF_COMPONENTTYPE = 0x3;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 0x1, MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x2;
constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x0, MIXER_SETCONTROLDETAILSF_VALUE = 0x0;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001, MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;

struct MIXERLINEW {
  DWORD    cbStruct;
  DWORD    dwDestination, dwSource, dwLineID, fdwLine;
  DWORD_PTR dwUser;
  DWORD    dwComponentType, cChannels, cConnections, cControls;
  char16_t szShortName[16];
  char16_t szName[64];
  struct {
    DWORD    dwType, dwDeviceID;
    uint16_t wMid, wPid;
    UINT     vDriverVersion;
    char16_t szPname[32];
  } Target;
};

struct MIXERCONTROLW {
  DWORD    cbStruct;
  DWORD    dwControlID, dwControlType, fdwControl, cMultipleItems;
  char16_t szShortName[16];
  char16_t szName[64];
  union {
    struct { LONG lMinimum, lMaximum; };
    struct { DWORD dwMinimum, dwMaximum; };
    DWORD dwReserved[6];
  } Bounds;
  union {
    DWORD cSteps;
    DWORD cbCustomData;
    DWORD dwReserved[6];
  } Metrics;
};

struct MIXERLINECONTROLSW {
  DWORD cbStruct;
  DWORD dwLineID;
  union {
    DWORD dwControlID;
    DWORD dwControlType;
  };
  DWORD          cControls;
  DWORD          cbmxctrl;
  MIXERCONTROLW* pamxctrl;
};

struct MIXERCONTROLDETAILS {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD cChannels;
  union {
    void* hwndOwner;
    DWORD cMultipleItems;
  };
  DWORD cbDetails;
  void* paDetails;
};

struct MIXERCONTROLDETAILS_UNSIGNED { DWORD dwValue; };
struct MIXERCONTROLDETAILS_BOOLEAN { LONG fValue; };

MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT mixerClose(HMIXER mixer);
MMRESULT mixerGetLineInfoW(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags);
MMRESULT mixerGetLineControlsW(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags);
MMRESULT mixerGetControlDetailsW(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);

// --- test controls ---
CallLog& Log();
void     SetLogging(bool on); // on after Reset
void     FailNext(const std::string& function, int count = 1, int64_t result = MMSYSERR_ERROR);
// A mixer with every part, volume 0xFFFF, not muted, nothing open; log and
// faults cleared.
void Reset();

namespace Harness {
struct FakeMixer {
  bool     present = true;       // mixer device 0 exists
  bool     speakers = true;      // it has a speakers destination line
  bool     volumeControl = true; // the line has a volume control
  bool     muteControl = true;   // and a mute control
  uint32_t volume = 0xFFFF;      // 0..0xFFFF
  bool     mute = false;
};
void      SetMixer(const FakeMixer& m);
FakeMixer Mixer();
int       OpenHandles();
} // namespace Harness
} // namespace Platform::WinMM
