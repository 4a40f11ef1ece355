// DirectInput 8, headless: the DirectInput object, the system keyboard and
// mouse, game controllers the harness attaches, and constant-force effects,
// in the shape of the COM interfaces the input layer calls.
//
// A device keeps its immediate state (256 key bytes; mouse movement since the
// last read, wheel and eight buttons; a joystick state) and, while acquired,
// a queue of buffered events of at most DIPROP_BUFFERSIZE entries; events
// beyond it are dropped and the next GetDeviceData reports
// DI_BUFFEROVERFLOW. Foreground devices acquire only while their window is
// the foreground window; reading an unacquired device gives
// DIERR_NOTACQUIRED. Every call is logged ("IDirectInputDevice8_Acquire",
// arguments, result) and can be made to fail (api_log.h).
//
// Section index: constants; records; data formats; interfaces; creation; harness.
#pragma once
#include <string>
#include <vector>

#include "platform/win32/com.h"

namespace Platform::Win32 {
// --- constants ----------------------------------------------------------------------------
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_BUFFEROVERFLOW = 1; // S_FALSE: the events were read, some had been dropped
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_NOTACQUIRED = int32_t(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = int32_t(0x8007001Eu);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
constexpr HRESULT DIERR_NOTINITIALIZED = int32_t(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = int32_t(0x80040154u);
constexpr HRESULT DIERR_UNSUPPORTED = int32_t(0x80004001u);

constexpr DWORD DISCL_EXCLUSIVE = 0x01, DISCL_NONEXCLUSIVE = 0x02, DISCL_FOREGROUND = 0x04,
                DISCL_BACKGROUND = 0x08, DISCL_NOWINKEY = 0x10;

// Properties are small numbers passed where a GUID reference would be.
typedef uintptr_t DIPROPID;
constexpr DIPROPID DIPROP_BUFFERSIZE = 1, DIPROP_AXISMODE = 2, DIPROP_AUTOCENTER = 9;
constexpr DWORD    DIPH_DEVICE = 0, DIPH_BYOFFSET = 1;
constexpr DWORD    DIPROPAUTOCENTER_OFF = 0, DIPROPAUTOCENTER_ON = 1;

constexpr DWORD DI8DEVCLASS_ALL = 0, DI8DEVCLASS_DEVICE = 1, DI8DEVCLASS_POINTER = 2, DI8DEVCLASS_KEYBOARD = 3,
                DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0, DIEDFL_ATTACHEDONLY = 1, DIEDFL_FORCEFEEDBACK = 0x100;
constexpr BOOL  DIENUM_STOP = 0, DIENUM_CONTINUE = 1;
constexpr DWORD DIDEVTYPE_GAMEPAD = 0x15; // DI8DEVTYPE_GAMEPAD

constexpr DWORD DIDFT_ALL = 0, DIDFT_RELAXIS = 1, DIDFT_ABSAXIS = 2, DIDFT_AXIS = 3, DIDFT_BUTTON = 0x0C,
                DIDFT_POV = 0x10, DIDFT_FFACTUATOR = 0x01000000;
constexpr DWORD DIGDD_PEEK = 1;

constexpr DWORD DIEFF_OBJECTIDS = 0x01, DIEFF_OBJECTOFFSETS = 0x02, DIEFF_CARTESIAN = 0x10, DIEFF_POLAR = 0x20,
                DIEFF_SPHERICAL = 0x40;
constexpr DWORD DIEP_DURATION = 0x01, DIEP_SAMPLEPERIOD = 0x02, DIEP_GAIN = 0x04, DIEP_TRIGGERBUTTON = 0x08,
                DIEP_TRIGGERREPEATINTERVAL = 0x10, DIEP_AXES = 0x20, DIEP_DIRECTION = 0x40, DIEP_ENVELOPE = 0x80,
                DIEP_TYPESPECIFICPARAMS = 0x100, DIEP_STARTDELAY = 0x200, DIEP_START = 0x20000000,
                DIEP_NORESTART = 0x40000000, DIEP_NODOWNLOAD = 0x80000000u;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFFu;
constexpr LONG  DI_FFNOMINALMAX = 10000;
constexpr DWORD DI_SECONDS = 1000000;

// Mouse and joystick offsets.
constexpr DWORD DIMOFS_X = 0, DIMOFS_Y = 4, DIMOFS_Z = 8, DIMOFS_BUTTON0 = 12; // buttons 12..19
constexpr DWORD DIJOFS_X = 0, DIJOFS_Y = 4, DIJOFS_Z = 8, DIJOFS_RX = 12, DIJOFS_RY = 16, DIJOFS_RZ = 20;

// Keyboard scan codes the engine and its tests name.
constexpr int DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_0 = 0x0B, DIK_BACK = 0x0E,
              DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15,
              DIK_O = 0x18, DIK_P = 0x19, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F,
              DIK_D = 0x20, DIK_L = 0x26, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_Z = 0x2C, DIK_X = 0x2D,
              DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_M = 0x32, DIK_RSHIFT = 0x36, DIK_LMENU = 0x38,
              DIK_SPACE = 0x39, DIK_F1 = 0x3B, DIK_F4 = 0x3E, DIK_F12 = 0x58, DIK_RCONTROL = 0x9D,
              DIK_RMENU = 0xB8, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF,
              DIK_DOWN = 0xD0, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC;

// --- records ------------------------------------------------------------------------------------
struct DIDEVICEOBJECTDATA {
  DWORD     dwOfs;       // the key's scan code, or the mouse or joystick offset
  DWORD     dwData;      // bit 0x80: down (keys and buttons); the movement (axes)
  DWORD     dwTimeStamp; // milliseconds of the platform clock
  DWORD     dwSequence;
  uintptr_t uAppData;
};

struct DIMOUSESTATE2 {
  LONG    lX, lY, lZ;
  uint8_t rgbButtons[8];
};

struct DIJOYSTATE {
  LONG    lX, lY, lZ, lRx, lRy, lRz;
  LONG    rglSlider[2];
  DWORD   rgdwPOV[4]; // hundredths of a degree clockwise from north; 0xFFFFFFFF centred
  uint8_t rgbButtons[32];
};

struct DIPROPHEADER {
  DWORD dwSize, dwHeaderSize, dwObj, dwHow;
};
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD        dwData;
};

struct DIDEVICEINSTANCEW {
  DWORD    dwSize;
  GUID     guidInstance, guidProduct; // the product's first 32 bits: vendor | product << 16
  DWORD    dwDevType;
  char16_t tszInstanceName[260], tszProductName[260];
  GUID     guidFFDriver;
  WORD     wUsagePage, wUsage;
};

struct DIDEVICEOBJECTINSTANCEW {
  DWORD    dwSize;
  GUID     guidType;
  DWORD    dwOfs, dwType, dwFlags;
  char16_t tszName[260];
};

struct DICONSTANTFORCE {
  LONG lMagnitude;
};

struct DIEFFECT {
  DWORD  dwSize, dwFlags, dwDuration, dwSamplePeriod, dwGain, dwTriggerButton, dwTriggerRepeatInterval;
  DWORD  cAxes;
  DWORD* rgdwAxes;
  LONG*  rglDirection;
  void*  lpEnvelope;
  DWORD  cbTypeSpecificParams;
  void*  lpvTypeSpecificParams;
  DWORD  dwStartDelay;
};

// --- data formats -------------------------------------------------------------------------------
// Only the size of the state a format describes matters here.
struct DIDATAFORMAT {
  DWORD dwSize, dwObjSize, dwFlags, dwDataSize, dwNumObjs;
};
extern const DIDATAFORMAT c_dfDIKeyboard; // 256 key bytes
extern const DIDATAFORMAT c_dfDIMouse2;   // DIMOUSESTATE2
extern const DIDATAFORMAT c_dfDIJoystick; // DIJOYSTATE

constexpr GUID GUID_SysKeyboard{0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID GUID_SysMouse{0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID GUID_ConstantForce{0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
constexpr GUID GUID_XAxis{0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID GUID_YAxis{0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID IID_IDirectInput8W{0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

// --- interfaces --------------------------------------------------------------------------------
struct IDirectInputEffect : IUnknown {
  virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
  virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
};

typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKW)(const DIDEVICEOBJECTINSTANCEW* object, void* ref);

struct IDirectInputDevice8W : IUnknown {
  virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
  virtual HRESULT Acquire() = 0;   // S_FALSE when already acquired
  virtual HRESULT Unacquire() = 0; // DI_NOEFFECT when not acquired
  virtual HRESULT Poll() = 0;
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  // At most *count events into `data` (records of `record_size` bytes, which
  // must be sizeof(DIDEVICEOBJECTDATA)); *count becomes the number given.
  virtual HRESULT GetDeviceData(DWORD record_size, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) = 0;
  virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* ref, DWORD flags) = 0;
  virtual HRESULT CreateEffect(REFGUID effect, const DIEFFECT* params, IDirectInputEffect** out, IUnknown* outer) = 0;
};

typedef BOOL (*LPDIENUMDEVICESCALLBACKW)(const DIDEVICEINSTANCEW* device, void* ref);

struct IDirectInput8W : IUnknown {
  virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8W** out, IUnknown* outer) = 0;
  virtual HRESULT EnumDevices(DWORD device_class, LPDIENUMDEVICESCALLBACKW callback, void* ref, DWORD flags) = 0;
};

// --- creation ----------------------------------------------------------------------------------------
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer);

// --- harness --------------------------------------------------------------------------------------
namespace Harness {
// A key of the keyboard goes down or up: the DirectInput keyboard's state and
// events, and for keys with a virtual-key code the window messages (so that
// GetKeyState agrees once they are taken).
void DiKey(int scan_code, bool down);
// The mouse moves (the Windows cursor moves with it, inside the clip
// rectangle, unless an exclusive mouse device is acquired) or turns its wheel.
void DiMouseMove(int dx, int dy);
void DiMouseWheel(int dz);
// Button 0..7 goes down or up; buttons 0..4 also post their window messages
// to the foreground window unless an exclusive mouse device is acquired.
void DiMouseButton(int button, bool down);
// An event of any offset and data, for damaged queues.
void DiRawKeyboardEvent(DWORD offset, DWORD data);
void DiRawMouseEvent(DWORD offset, DWORD data);

struct Joystick {
  uint16_t       vendor = 0, product = 0;
  std::u16string name;
  int            ffAxes = 0;  // force-feedback actuator axes
  int            axes = 6;
};
int  DiAttachJoystick(const Joystick& joystick); // its index
void DiJoystickState(int index, const DIJOYSTATE& state);
// The last parameters an effect of the joystick received (zeros when none).
struct EffectParams {
  LONG  direction[2] = {0, 0};
  LONG  magnitude = 0;
  DWORD flags = 0, gain = 0, duration = 0, triggerButton = 0, axes = 0;
  int   starts = 0;
  bool  exists = false;
};
EffectParams DiEffect(int joystick);
int  DiLiveObjects(); // DirectInput objects, devices and effects not yet released
bool DiAcquired(const GUID& device); // GUID_SysKeyboard, GUID_SysMouse
DWORD DiCooperativeLevel(const GUID& device);
} // namespace Harness
} // namespace Platform::Win32
