// Section index: telling XInput controllers apart; creation; update; vibration; acquire and delete.
#include "application/joypad.h"

#include <cmath>
#include <type_traits>

#include "application/dinput_device.h"
#include "base/app.h"
#include "base/global_order.h"
#include "base/text_compare.h"
#include "math/scalar.h"
#include "platform/win32/system.h"
#include "platform/win32/wmi.h"
#include "platform/win32/xinput.h"

namespace MV {
namespace PW = Platform::Win32;

// Plain data: constructed with its row, no destruction registered for it.
MV_GLOBAL_ORDER(GlobalOrder::JOYPAD) JoypadClass Joypad[4];
static_assert(std::is_trivially_destructible_v<JoypadClass>);
// Slots 0 to JoypadCount - 1 of Joypad are in use, XInput controllers first and DirectInput
// devices after them.
static Byte JoypadCount = 0;

Byte Joypads() { return JoypadCount; }

namespace {
PW::IDirectInputEffect*   Eff(Ptr p) { return static_cast<PW::IDirectInputEffect*>(p); }
CChar* const JoypadButtonNames[32] = {
    u"Joypad1",  u"Joypad2",  u"Joypad3",  u"Joypad4",  u"Joypad5",  u"Joypad6",  u"Joypad7",  u"Joypad8",
    u"Joypad9",  u"Joypad10", u"Joypad11", u"Joypad12", u"Joypad13", u"Joypad14", u"Joypad15", u"Joypad16",
    u"Joypad17", u"Joypad18", u"Joypad19", u"Joypad20", u"Joypad21", u"Joypad22", u"Joypad23", u"Joypad24",
    u"Joypad25", u"Joypad26", u"Joypad27", u"Joypad28", u"Joypad29", u"Joypad30", u"Joypad31", u"Joypad32"};
} // namespace

// The cast turns a negative index into a huge one, so a single comparison covers both ends.
Str JoypadClass::buttonName(Int i) const { return UInt(i) < 32 ? Str(JoypadButtonNames[i]) : Str(); }

// --- telling XInput controllers apart ------------------------------------------------------------
Bool DeviceIdHex(const Str& id, CChar* tag, UInt& value) {
  // Finds the first place where the tag stands, case-sensitively, and reads up to four hex digits
  // after it: the tag "VID_" in "VID_12AB&PID_0001" gives 0x12AB. `value` is written only on
  // success.
  Int tag_length = 0;
  while (tag[tag_length]) tag_length++;
  for (Int at = 0; at + tag_length <= id.length(); at++) {
    Bool match = true;
    for (Int i = 0; i < tag_length && match; i++) match = id[at + i] == tag[i];
    if (!match) continue;
    UInt v = 0;
    Int  digits = 0;
    for (Int i = at + tag_length; i < id.length() && digits < 4; i++, digits++) {
      Char c = id[i];
      Int  d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v * 16 + UInt(d);
    }
    // Only the first occurrence counts: without a digit after it the search ends, even if the tag
    // appears again later.
    if (!digits) return false;
    value = v;
    return true;
  }
  return false;
}

// Looks through the system's Plug and Play entities for one with the same vendor and product whose
// id contains "IG_", the mark of an XInput device. When a WMI step fails the answer is false, and
// the caller goes on to treat the device as a plain DirectInput one.
Bool IsXInputDevice(UInt product) {
  PW::HRESULT init = PW::CoInitializeEx(null, PW::COINIT_APARTMENTTHREADED);
  Bool        found = false;
  PW::IWbemLocator*         locator = null;
  PW::IWbemServices*        services = null;
  PW::IEnumWbemClassObject* devices = null;
  // Each step uses the pointer the one before it delivered, so the first failure skips the rest;
  // the releases at the end take only what was obtained.
  if (PW::SUCCEEDED(PW::CoCreateInstance(PW::CLSID_WbemLocator, null, PW::CLSCTX_INPROC_SERVER, PW::IID_IWbemLocator,
                                         reinterpret_cast<void**>(&locator))) &&
      PW::SUCCEEDED(locator->ConnectServer(u"\\\\.\\root\\cimv2", null, null, null, 0, null, null, &services)) &&
      PW::SUCCEEDED(PW::CoSetProxyBlanket(services, PW::RPC_C_AUTHN_WINNT, PW::RPC_C_AUTHZ_NONE, null,
                                          PW::RPC_C_AUTHN_LEVEL_CALL, PW::RPC_C_IMP_LEVEL_IMPERSONATE, null,
                                          PW::EOAC_NONE)) &&
      PW::SUCCEEDED(services->CreateInstanceEnum(u"Win32_PNPEntity",
                                                 PW::WBEM_FLAG_FORWARD_ONLY | PW::WBEM_FLAG_RETURN_IMMEDIATELY, null,
                                                 &devices))) {
    for (;;) {
      PW::IWbemClassObject* objects[20] = {};
      PW::ULONG             returned = 0;
      PW::HRESULT           r = devices->Next(10000, 20, objects, &returned);
      if (PW::FAILED(r)) returned = 0;
      for (PW::ULONG i = 0; i < returned && i < 20; i++) {
        PW::VARIANT v;
        PW::VariantInit(&v);
        // After a match the remaining objects are no longer examined, but they are still fetched,
        // because each one handed out must be released.
        if (!found && PW::SUCCEEDED(objects[i]->Get(u"DeviceID", 0, &v, null, null)) && v.vt == PW::VT_BSTR) {
          Str id(v.bstrVal.c_str());
          UInt vid = 0, pid = 0;
          // The product number holds the vendor in its low word and the product in its high word:
          // vendor 0x1234 with product 0x5678 is 0x56781234.
          if (Contains(id(), u"IG_", true) && DeviceIdHex(id, u"VID_", vid) && DeviceIdHex(id, u"PID_", pid) &&
              (vid | (pid << 16)) == product)
            found = true;
        }
        PW::VariantClear(&v);
        objects[i]->Release();
      }
      // A batch of fewer than 20 objects or a timeout comes back with another success code than
      // WBEM_S_NO_ERROR, so it is handled above and then ends the loop.
      if (!returned || r != PW::WBEM_S_NO_ERROR) break;
    }
  }
  if (devices) devices->Release();
  if (services) services->Release();
  if (locator) locator->Release();
  // Only a successful CoInitializeEx may be balanced. It fails when the thread already runs in
  // another COM mode, and that initialization belongs to someone else.
  if (PW::SUCCEEDED(init)) PW::CoUninitialize();
  return found;
}

// --- creation --------------------------------------------------------------------------------------
struct JoypadCreator {
  PW::IDirectInput8W* input;
  PW::HWND            hwnd;

  static PW::BOOL Axis(const PW::DIDEVICEOBJECTINSTANCEW* o, void* ref) {
    Byte& count = *static_cast<Byte*>(ref);
    // Counts the axes that have a force-feedback motor, stopping at 2 because the effect's axis
    // and direction arrays hold two entries.
    if ((o->dwType & PW::DIDFT_FFACTUATOR) && count < 2) count++;
    return PW::DIENUM_CONTINUE;
  }

  static PW::BOOL Device(const PW::DIDEVICEINSTANCEW* d, void* ref) {
    auto& self = *static_cast<JoypadCreator*>(ref);
    if (JoypadCount >= 4) return PW::DIENUM_STOP;
    // XInput controllers show up in DirectInput too; without this test one pad would take two
    // slots.
    if (IsXInputDevice(d->guidProduct.Data1)) return PW::DIENUM_CONTINUE;
    PW::IDirectInputDevice8W* dev = null;
    if (PW::FAILED(self.input->CreateDevice(d->guidInstance, &dev, null))) return PW::DIENUM_CONTINUE;
    // Force feedback needs exclusive access. With foreground access the device is lost when the
    // window goes to the background, which update() and acquire() make up for.
    if (PW::FAILED(dev->SetDataFormat(&PW::c_dfDIJoystick)) ||
        PW::FAILED(dev->SetCooperativeLevel(self.hwnd, PW::DISCL_EXCLUSIVE | PW::DISCL_FOREGROUND))) {
      dev->Release();
      return PW::DIENUM_CONTINUE;
    }
    // The slot is taken only after the steps that can reject the device, so a rejected one leaves
    // no gap. From here on the pad owns `dev`, and del() releases it.
    JoypadClass& pad = Joypad[JoypadCount++];
    pad = JoypadClass();
    pad._device = dev;
    // Switches off the centring spring, which would otherwise work against the forces of the
    // effect.
    PW::DIPROPDWORD center{{sizeof(PW::DIPROPDWORD), sizeof(PW::DIPROPHEADER), 0, PW::DIPH_DEVICE},
                           PW::DIPROPAUTOCENTER_OFF};
    dev->SetProperty(PW::DIPROP_AUTOCENTER, &center.diph);
    Byte ff = 0;
    dev->EnumObjects(Axis, &ff, PW::DIDFT_AXIS);
    pad._ffAxes = ff;
    // The effect is created once, endless and with zero force; vibration() later changes just its
    // direction and strength. If creation fails the pad still works, without vibration.
    if (ff) {
      PW::DWORD            axes[2] = {PW::DIJOFS_X, PW::DIJOFS_Y};
      PW::LONG             direction[2] = {0, 0};
      PW::DICONSTANTFORCE  force{0};
      PW::DIEFFECT         e{};
      e.dwSize = sizeof(e);
      e.dwFlags = PW::DIEFF_CARTESIAN | PW::DIEFF_OBJECTOFFSETS;
      e.dwDuration = PW::INFINITE;
      e.dwGain = PW::DI_FFNOMINALMAX;
      e.dwTriggerButton = PW::DIEB_NOTRIGGER;
      e.cAxes = ff;
      e.rgdwAxes = axes;
      e.rglDirection = direction;
      e.cbTypeSpecificParams = sizeof(force);
      e.lpvTypeSpecificParams = &force;
      PW::IDirectInputEffect* effect = null;
      if (PW::SUCCEEDED(dev->CreateEffect(PW::GUID_ConstantForce, &e, &effect, null))) pad._effect = effect;
    }
    return PW::DIENUM_CONTINUE;
  }
};

void JoypadClass::create(Ptr direct_input, Ptr hwnd) {
  // XInput users come first and so get the lowest slots; DirectInput devices fill what is left of
  // the four.
  for (PW::DWORD user = 0; user < 4 && JoypadCount < 4; user++) {
    PW::XINPUT_STATE s{};
    if (PW::XInputGetState(user, &s) == PW::ERROR_SUCCESS) {
      JoypadClass& pad = Joypad[JoypadCount++];
      pad = JoypadClass();
      // Stored one higher than the user index, so that 0 can mean "not an XInput pad": user 0 is
      // kept as 1.
      pad._xinput = Byte(user + 1);
    }
  }
  auto* input = static_cast<PW::IDirectInput8W*>(direct_input);
  if (!input) return;
  JoypadCreator creator{input, static_cast<PW::HWND>(hwnd)};
  input->EnumDevices(PW::DI8DEVCLASS_GAMECTRL, JoypadCreator::Device, &creator, PW::DIEDFL_ATTACHEDONLY);
}

void JoypadsForget() {
  // Overwrites the device and effect pointers without releasing them, so del() must have run on
  // each pad before.
  for (JoypadClass& pad : Joypad) pad = JoypadClass();
  JoypadCount = 0;
}

// --- update ---------------------------------------------------------------------------------------------
void JoypadClass::buttons(const Bool held[32]) {
  for (Int i = 0; i < 32; i++) {
    // The old held bit decides the event: over successive frames a button reads 3 when it goes
    // down, 1 while held, 4 when let go, then 0.
    Bool was = _button[i] & 1;
    _button[i] = held[i] ? Byte(was ? 1 : 1 | 2) : Byte(was ? 4 : 0);
  }
}

void JoypadClass::circle() {
  for (Int i = 0; i < 2; i++) {
    // Maps the square range of the stick onto a circle: (1, 1) has m = 1 and length 1.414 and
    // becomes (0.707, 0.707), while (1, 0) stays as it is. The threshold keeps a centred stick
    // from dividing by zero.
    Flt m = Max(Abs(stick[i].x), Abs(stick[i].y));
    stickCircle[i] = m > 0.000035f ? stick[i] * (m / stick[i].length()) : stick[i];
  }
}

void JoypadClass::update() {
  Bool held[32] = {};
  if (_xinput) {
    PW::XINPUT_STATE s{};
    // A pad that no longer answers goes neutral at once. Returning before buttons() means that a
    // button held until then drops to 0 without a release event.
    if (PW::XInputGetState(PW::DWORD(_xinput - 1), &s) != PW::ERROR_SUCCESS) {
      dir.zero();
      for (Int i = 0; i < 2; i++) stick[i].zero(), stickCircle[i].zero();
      for (Flt& a : axis) a = 0;
      for (Byte& b : _button) b = 0;
      return;
    }
    const PW::XINPUT_GAMEPAD& g = s.Gamepad;
    // Entries 6 and 7 are the triggers, which have no button bit; their held state comes from the
    // analog values below.
    static const PW::WORD masks[12] = {PW::XINPUT_GAMEPAD_A,           PW::XINPUT_GAMEPAD_B,
                                       PW::XINPUT_GAMEPAD_X,           PW::XINPUT_GAMEPAD_Y,
                                       PW::XINPUT_GAMEPAD_LEFT_SHOULDER, PW::XINPUT_GAMEPAD_RIGHT_SHOULDER,
                                       0,                              0,
                                       PW::XINPUT_GAMEPAD_LEFT_THUMB,  PW::XINPUT_GAMEPAD_RIGHT_THUMB,
                                       PW::XINPUT_GAMEPAD_START,       PW::XINPUT_GAMEPAD_BACK};
    for (Int i = 0; i < 12; i++) held[i] = masks[i] && (g.wButtons & masks[i]);
    held[6] = g.bLeftTrigger >= 30;
    held[7] = g.bRightTrigger >= 30;
    dir.set(Flt(((g.wButtons & PW::XINPUT_GAMEPAD_DPAD_RIGHT) ? 1 : 0) - ((g.wButtons & PW::XINPUT_GAMEPAD_DPAD_LEFT) ? 1 : 0)),
            Flt(((g.wButtons & PW::XINPUT_GAMEPAD_DPAD_UP) ? 1 : 0) - ((g.wButtons & PW::XINPUT_GAMEPAD_DPAD_DOWN) ? 1 : 0)));
    // A diagonal such as (1, 1) is shortened to (0.707, 0.707), the same unit length that the
    // DirectInput hat gives.
    Flt l = dir.length();
    if (l > 1) dir /= l;
    axis[0] = g.sThumbLX / 32768.0f;
    axis[1] = g.sThumbLY / 32768.0f;
    axis[3] = g.sThumbRX / 32768.0f;
    axis[4] = g.sThumbRY / 32768.0f;
    axis[6] = g.bLeftTrigger / 255.0f;
    axis[7] = g.bRightTrigger / 255.0f;
    stick[0].set(axis[0], axis[1]);
    stick[1].set(axis[3], axis[4]);
  } else if (_device) {
    PW::DIJOYSTATE s{};
    DInputDevice(_device)->Poll();
    if (PW::FAILED(DInputDevice(_device)->GetDeviceState(sizeof(s), &s))) {
      // The device is lost when the window loses the foreground, and is taken back only while the
      // application is active. This frame then reads as neutral: 32768 is an axis at its centre
      // and all bits set is a centred hat. Buttons held before get their release event.
      if (App.active()) DInputDevice(_device)->Acquire();
      s = PW::DIJOYSTATE{};
      s.lX = s.lY = s.lZ = s.lRx = s.lRy = s.lRz = s.rglSlider[0] = s.rglSlider[1] = 32768;
      for (PW::DWORD& p : s.rgdwPOV) p = 0xFFFFFFFFu;
    }
    for (Int i = 0; i < 32; i++) held[i] = s.rgbButtons[i] & 0x80;
    PW::DWORD hat = s.rgdwPOV[0];
    // Only the low word is tested, since some drivers report a centred hat as 65535 instead of -1.
    if ((hat & 0xFFFF) == 0xFFFF) dir.zero();
    else {
      // The hat counts hundredths of a degree clockwise from up, the angle here runs
      // counter-clockwise from the right: 9000 gives 0 degrees and (1, 0), 0 gives 90 degrees and
      // (0, 1).
      Dbl a = (90.0 - Dbl(hat) / 100.0) * (3.14159265358979323846 / 180.0);
      dir.set(Flt(std::cos(a)), Flt(std::sin(a)));
    }
    const PW::LONG raw[8] = {s.lX, s.lY, s.lZ, s.lRx, s.lRy, s.lRz, s.rglSlider[0], s.rglSlider[1]};
    for (Int i = 0; i < 8; i++) axis[i] = Flt(raw[i] - 32768) / 32768.0f;
    // DirectInput's vertical axes grow downwards; the sign is turned so that up is positive, as
    // with XInput.
    stick[0].set(axis[0], -axis[1]);
    stick[1].set(axis[2], -axis[5]);
  } else return;
  buttons(held);
  circle();
}

// --- vibration ------------------------------------------------------------------------------------------------
JoypadClass& JoypadClass::vibration(const Vec2& v) {
  if (_xinput) {
    // The components drive the left and the right motor separately; their sign is dropped and 1 or
    // more is full speed, 65535.
    PW::XINPUT_VIBRATION m{PW::WORD(Round(Mid(Abs(v.x), 0.0f, 1.0f) * 65535)),
                           PW::WORD(Round(Mid(Abs(v.y), 0.0f, 1.0f) * 65535))};
    PW::XInputSetState(PW::DWORD(_xinput - 1), &m);
  } else if (_effect && _ffAxes >= 1 && _ffAxes <= 2) {
    PW::LONG direction[2] = {0, 0};
    if (_ffAxes == 2) {
      direction[0] = Round(Mid(v.x, -1.0f, 1.0f) * 10000);
      direction[1] = Round(Mid(v.y, -1.0f, 1.0f) * 10000);
    }
    // Strength travels apart from direction: (0.3, 0.4) gives the direction (3000, 4000) and the
    // force 5000. Lengths over 1 are held at 10000.
    Flt length = v.length();
    Flt strength = length < 1 ? length : length >= 1 ? 1.0f : 0.0f; // NaN: none
    PW::DICONSTANTFORCE force{Round(strength * 10000)};
    PW::DWORD           axes[2] = {PW::DIJOFS_X, PW::DIJOFS_Y};
    PW::DIEFFECT        e{};
    e.dwSize = sizeof(e);
    e.dwFlags = PW::DIEFF_CARTESIAN | PW::DIEFF_OBJECTOFFSETS;
    e.cAxes = _ffAxes;
    e.rgdwAxes = axes;
    e.rglDirection = direction;
    e.cbTypeSpecificParams = sizeof(force);
    e.lpvTypeSpecificParams = &force;
    // Only the parts named by the flags are taken from `e`, so the endless duration and the gain
    // set at creation stay. The start flag makes the new force play at once.
    Eff(_effect)->SetParameters(&e, PW::DIEP_DIRECTION | PW::DIEP_TYPESPECIFICPARAMS | PW::DIEP_START);
  }
  return *this;
}

// --- acquire and delete -------------------------------------------------------------------------------------------
void JoypadClass::acquire(Bool active) {
  if (!_device) return;
  if (active) {
    DInputDevice(_device)->Acquire();
    // An effect does not play on through a lost acquisition, so it is started again each time the
    // device is acquired.
    if (_effect) Eff(_effect)->Start(1, 0);
  } else DInputDevice(_device)->Unacquire();
}

void JoypadClass::del() {
  if (_device) DInputDevice(_device)->Unacquire();
  // The effect belongs to the device and is released before it. Both pointers are then cleared, so
  // a second call does nothing.
  if (_effect) Eff(_effect)->Release();
  if (_device) DInputDevice(_device)->Release();
  _effect = _device = null;
}
} // namespace MV
