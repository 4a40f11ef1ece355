// Section index: state; the effect; devices; the DirectInput object; harness.
#include "platform/win32/dinput.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/clock.h"
#include "platform/win32/api_log.h"
#include "platform/win32/win32_input.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

// SetDataFormat and GetDeviceState look only at the data size, the fourth value: it must match the
// device kind and then fixes the size of each state read.
const DIDATAFORMAT c_dfDIKeyboard{24, 16, 0x2, 256, 256};
const DIDATAFORMAT c_dfDIMouse2{24, 16, 0x2, sizeof(DIMOUSESTATE2), 11};
const DIDATAFORMAT c_dfDIJoystick{24, 16, 0x1, sizeof(DIJOYSTATE), 44};

// --- state ---------------------------------------------------------------------------------
namespace {
enum DeviceKind { KEYBOARD, MOUSE, JOYSTICK };

// The effect record belongs to the joystick, not to the effect object: Release only clears its
// exists flag, so a test can still read the last values and the start count.
struct JoyRec {
  Harness::Joystick       desc;
  DIJOYSTATE              state{};
  Harness::EffectParams   effect;
};

// What the hardware holds, shared by every device object made for it.
struct Hardware {
  uint8_t             keys[256] = {};
  LONG                dx = 0, dy = 0, dz = 0; // mouse movement not yet read
  uint8_t             buttons[8] = {};
  std::vector<JoyRec> joysticks;
};

struct DeviceImpl;
struct World {
  std::recursive_mutex     lock;
  Hardware                 hw;
  std::vector<DeviceImpl*> devices; // live ones
  int                      live = 0;
  DWORD                    sequence = 0;
};
World& W() {
  static World w;
  return w;
}

bool Chatty() { return Logging(); } // hot reads are logged only while logging is on

// The index sits in the first field, so joystick 2 is 0x4A0F0002; EnumDevices hands this GUID out
// and CreateDevice finds the joystick by building it again.
GUID JoystickInstance(int index) { return GUID{0x4A0F0000u + uint32_t(index), 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}; }
GUID JoystickProduct(const Harness::Joystick& j) {
  return GUID{uint32_t(j.vendor) | (uint32_t(j.product) << 16), 0, 0, {0, 0, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44}};
}

// Gives the armed fault's result in place of normal. FailNext's default result is 0, which would
// read as DI_OK, so 0 becomes E_FAIL. Callers that test r first ask only after their own checks
// pass, so a refused call leaves the armed fault for a later one.
HRESULT Fault(const char* function, HRESULT normal) {
  int64_t f;
  if (Faulted(function, &f)) return f ? HRESULT(f) : E_FAIL;
  return normal;
}

// --- the effect --------------------------------------------------------------------------------
struct EffectImpl final : IDirectInputEffect {
  int   joystick;
  ULONG refs = 1;
  // The constructor and destructor change live without locking, so objects are created and
  // released with the lock held.
  explicit EffectImpl(int j) : joystick(j) { W().live++; }
  ~EffectImpl() override { W().live--; }

  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    ULONG left = --refs;
    Note("IDirectInputEffect_Release", Hex(uintptr_t(this)), left);
    if (!left) {
      W().hw.joysticks[size_t(joystick)].effect.exists = false;
      delete this;
    }
    return left;
  }
  // Copies into the joystick's effect record just the fields that flags names. A gain or duration
  // in the struct is ignored without its flag, and on a failed call the record keeps its values.
  HRESULT SetParameters(const DIEFFECT* e, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = Fault("IDirectInputEffect_SetParameters", e ? DI_OK : DIERR_INVALIDPARAM);
    Harness::EffectParams& p = W().hw.joysticks[size_t(joystick)].effect;
    std::string args = Hex(flags);
    if (r == DI_OK) {
      // At most two directions are copied: with cAxes of 3, elements 0 and 1.
      if ((flags & DIEP_DIRECTION) && e->rglDirection)
        for (DWORD i = 0; i < std::min<DWORD>(e->cAxes, 2); i++) p.direction[i] = e->rglDirection[i];
      // The size check keeps a block too short for a constant force from being read as one.
      if ((flags & DIEP_TYPESPECIFICPARAMS) && e->lpvTypeSpecificParams &&
          e->cbTypeSpecificParams >= sizeof(DICONSTANTFORCE))
        p.magnitude = static_cast<const DICONSTANTFORCE*>(e->lpvTypeSpecificParams)->lMagnitude;
      if (flags & DIEP_GAIN) p.gain = e->dwGain;
      if (flags & DIEP_DURATION) p.duration = e->dwDuration;
      if (flags & DIEP_TRIGGERBUTTON) p.triggerButton = e->dwTriggerButton;
      if (flags & DIEP_START) p.starts++;
      p.flags = flags;
      args += "|" + std::to_string(p.direction[0]) + "," + std::to_string(p.direction[1]) + "|" +
              std::to_string(p.magnitude);
    }
    Note("IDirectInputEffect_SetParameters", args, r);
    return r;
  }
  // No effect runs: a start is only counted, and iterations and flags go to the log alone.
  HRESULT Start(DWORD iterations, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = Fault("IDirectInputEffect_Start", DI_OK);
    if (r == DI_OK) W().hw.joysticks[size_t(joystick)].effect.starts++;
    Note("IDirectInputEffect_Start", std::to_string(iterations) + "|" + Hex(flags), r);
    return r;
  }
  // Changes nothing in the record, so a test sees a stop only in the log.
  HRESULT Stop() override {
    HRESULT r = Fault("IDirectInputEffect_Stop", DI_OK);
    Note("IDirectInputEffect_Stop", "", r);
    return r;
  }
};

// --- devices --------------------------------------------------------------------------------------
struct DeviceImpl final : IDirectInputDevice8W {
  DeviceKind                      kind;
  int                             joystick = -1;
  ULONG                           refs = 1;
  const DIDATAFORMAT*             format = nullptr;
  HWND                            hwnd = nullptr;
  DWORD                           level = 0;
  DWORD                           bufferSize = 0;
  bool                            acquired = false, overflow = false, autoCenter = true;
  std::vector<DIDEVICEOBJECTDATA> ring; // the buffered events: `queued` from `head`, wrapping
  size_t                          head = 0, queued = 0;
  std::string                     name;

  DeviceImpl(DeviceKind k, int j) : kind(k), joystick(j) {
    W().live++;
    W().devices.push_back(this);
    name = k == KEYBOARD ? "keyboard" : k == MOUSE ? "mouse" : "joystick" + std::to_string(j);
  }
  ~DeviceImpl() override {
    W().live--;
    auto& d = W().devices;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }

  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    ULONG left = --refs;
    Note("IDirectInputDevice8_Release", name, left);
    if (!left) delete this;
    return left;
  }
  // Must come before Acquire, which needs a format, and is refused while the device is acquired.
  // The pointer itself is kept, not a copy, so the format must outlive its use by the device.
  HRESULT SetDataFormat(const DIDATAFORMAT* f) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    DWORD want = kind == KEYBOARD ? 256 : kind == MOUSE ? DWORD(sizeof(DIMOUSESTATE2)) : DWORD(sizeof(DIJOYSTATE));
    HRESULT r = !f || f->dwDataSize != want ? DIERR_INVALIDPARAM : acquired ? DIERR_INVALIDPARAM : DI_OK;
    r = r == DI_OK ? Fault("IDirectInputDevice8_SetDataFormat", r) : r;
    if (r == DI_OK) format = f;
    Note("IDirectInputDevice8_SetDataFormat", name + "|" + std::to_string(f ? f->dwDataSize : 0), r);
    return r;
  }
  HRESULT SetCooperativeLevel(HWND h, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    bool exclusive = flags & DISCL_EXCLUSIVE, nonexclusive = flags & DISCL_NONEXCLUSIVE;
    bool fore = flags & DISCL_FOREGROUND, back = flags & DISCL_BACKGROUND;
    // Comparing the two flags of a pair refuses both and neither alike. A keyboard cannot be
    // exclusive in the background, DISCL_NOWINKEY is for keyboards alone, and the level is fixed
    // while acquired.
    HRESULT r = (exclusive == nonexclusive || fore == back || !IsWindow(h) ||
                 (kind == KEYBOARD && exclusive && back) || ((flags & DISCL_NOWINKEY) && kind != KEYBOARD))
                    ? DIERR_INVALIDPARAM
                    : acquired ? DIERR_INVALIDPARAM
                               : DI_OK;
    r = r == DI_OK ? Fault("IDirectInputDevice8_SetCooperativeLevel", r) : r;
    if (r == DI_OK) hwnd = h, level = flags;
    Note("IDirectInputDevice8_SetCooperativeLevel", name + "|" + Hex(flags), r);
    return r;
  }
  HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = DIERR_INVALIDPARAM;
    DWORD   value = 0;
    // The sizes are checked before the cast below, which holds only for a DIPROPDWORD; a refused
    // header is logged with value 0.
    if (header && header->dwSize == sizeof(DIPROPDWORD) && header->dwHeaderSize == sizeof(DIPROPHEADER) &&
        header->dwHow == DIPH_DEVICE && header->dwObj == 0) {
      value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
      if (property == DIPROP_BUFFERSIZE) r = DI_OK;
      else if (property == DIPROP_AUTOCENTER) r = kind == JOYSTICK ? DI_OK : DIERR_UNSUPPORTED;
      else r = DIERR_UNSUPPORTED;
      // push resizes the ring when bufferSize differs from it, which would lose queued events, so
      // the size may change only while unacquired, when nothing is queued.
      if (r == DI_OK && acquired && property == DIPROP_BUFFERSIZE) r = DIERR_INVALIDPARAM;
    }
    r = r == DI_OK ? Fault("IDirectInputDevice8_SetProperty", r) : r;
    if (r == DI_OK) {
      if (property == DIPROP_BUFFERSIZE) bufferSize = value;
      else autoCenter = value != DIPROPAUTOCENTER_OFF;
    }
    Note("IDirectInputDevice8_SetProperty", name + "|" + std::to_string(property) + "|" + std::to_string(value), r);
    return r;
  }
  // While this holds, DiMouseMove and DiMouseButton keep the mouse away from the window side.
  bool exclusiveMouse() const { return kind == MOUSE && acquired && (level & DISCL_EXCLUSIVE); }
  // Checks run in order: no format fails, an acquired device answers S_FALSE and keeps its queue,
  // and a foreground device needs its window in front. Success starts with an empty queue.
  HRESULT Acquire() override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r;
    if (!format) r = DIERR_INVALIDPARAM;
    else if (acquired) r = S_FALSE;
    else if ((level & DISCL_FOREGROUND) && (!hwnd || Detail::GetForegroundWindowUnlogged() != hwnd)) r = DIERR_OTHERAPPHASPRIO;
    else r = DI_OK;
    r = SUCCEEDED(r) ? Fault("IDirectInputDevice8_Acquire", r) : r;
    if (r == DI_OK) {
      acquired = true;
      head = queued = 0;
      overflow = false;
      // Movement made before the acquire must not show up in the first read; the counters are
      // shared, so other mouse devices lose it too.
      if (kind == MOUSE) W().hw.dx = W().hw.dy = W().hw.dz = 0;
    }
    Note("IDirectInputDevice8_Acquire", name, r);
    return r;
  }
  HRESULT Unacquire() override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = Fault("IDirectInputDevice8_Unacquire", acquired ? DI_OK : DI_NOEFFECT);
    if (SUCCEEDED(r)) acquired = false, head = queued = 0;
    Note("IDirectInputDevice8_Unacquire", name, r);
    return r;
  }
  // The harness writes the state directly, so there is nothing to fetch; the answer only tells
  // whether the device is acquired.
  HRESULT Poll() override {
    HRESULT r = Fault("IDirectInputDevice8_Poll", acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED);
    if (Chatty()) Note("IDirectInputDevice8_Poll", name, r);
    return r;
  }
  HRESULT GetDeviceState(DWORD size, void* data) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = !format || !data || size != format->dwDataSize ? DIERR_INVALIDPARAM
                : !acquired                                     ? DIERR_NOTACQUIRED
                                                                : DI_OK;
    r = r == DI_OK ? Fault("IDirectInputDevice8_GetDeviceState", r) : r;
    if (r == DI_OK) {
      Hardware& hw = W().hw;
      if (kind == KEYBOARD) std::memcpy(data, hw.keys, 256);
      else if (kind == MOUSE) {
        DIMOUSESTATE2 s{hw.dx, hw.dy, hw.dz, {}};
        std::memcpy(s.rgbButtons, hw.buttons, 8);
        // Moves of 3 and 4 read as 7, and the next read gives 0. The counters belong to the
        // hardware, so a read through one mouse device empties them for the others.
        hw.dx = hw.dy = hw.dz = 0; // relative axes: the movement since the last read
        std::memcpy(data, &s, sizeof(s));
      } else std::memcpy(data, &hw.joysticks[size_t(joystick)].state, sizeof(DIJOYSTATE));
    }
    if (Chatty()) Note("IDirectInputDevice8_GetDeviceState", name + "|" + std::to_string(size), r);
    return r;
  }
  // Hands out the oldest queued events and sets count to the number given, or to 0 on failure.
  // DIGDD_PEEK leaves them queued, and with a null data pointer only counts them; without it, null
  // data is accepted only for a count of 0.
  HRESULT GetDeviceData(DWORD record_size, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = !count || record_size != sizeof(DIDEVICEOBJECTDATA) || (!data && *count && !(flags & DIGDD_PEEK))
                    ? DIERR_INVALIDPARAM
                : !acquired ? DIERR_NOTACQUIRED
                            : DI_OK;
    r = r == DI_OK ? Fault("IDirectInputDevice8_GetDeviceData", r) : r;
    DWORD given = 0;
    if (r == DI_OK) {
      given = DWORD(std::min<size_t>(*count, queued));
      if (data && given) {
        // With a ring of 8, head 6 and 5 events to give, 2 come from slots 6 and 7 and 3 from
        // slots 0 to 2; head then becomes (6 + 5) % 8 = 3.
        size_t first = std::min<size_t>(given, ring.size() - head); // up to the ring's end, then from its start
        std::memcpy(data, ring.data() + head, first * sizeof(DIDEVICEOBJECTDATA));
        std::memcpy(data + first, ring.data(), (given - first) * sizeof(DIDEVICEOBJECTDATA));
      }
      if (!(flags & DIGDD_PEEK)) {
        head = ring.empty() ? 0 : (head + given) % ring.size();
        queued -= given;
      }
      // Reported once, along with the events that did fit; a peek clears it too.
      if (overflow) r = DI_BUFFEROVERFLOW, overflow = false;
    }
    if (count) *count = given;
    if (Chatty()) Note("IDirectInputDevice8_GetDeviceData", name + "|" + std::to_string(given), r);
    return r;
  }
  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, void* ref, DWORD flags) override {
    HRESULT r = Fault("IDirectInputDevice8_EnumObjects", callback ? DI_OK : DIERR_INVALIDPARAM);
    Note("IDirectInputDevice8_EnumObjects", name + "|" + Hex(flags), r);
    if (r != DI_OK || kind != JOYSTICK || !(flags == DIDFT_ALL || (flags & DIDFT_AXIS))) return r;
    // The description is copied under the lock and the callback runs without it, so the callback
    // may change the joysticks during the loop.
    Harness::Joystick desc;
    {
      std::lock_guard<std::recursive_mutex> g(W().lock);
      desc = W().hw.joysticks[size_t(joystick)].desc;
    }
    static const DWORD offsets[6] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY, DIJOFS_RZ};
    for (int i = 0; i < std::min(desc.axes, 6); i++) {
      DIDEVICEOBJECTINSTANCEW o{};
      o.dwSize = sizeof(o);
      o.guidType = i == 0 ? GUID_XAxis : GUID_YAxis;
      o.dwOfs = offsets[i];
      // The axis number goes in from bit 8, so axis 2 adds 0x200; the first ffAxes axes are marked
      // as able to play force.
      o.dwType = DIDFT_ABSAXIS | (DWORD(i) << 8) | (i < desc.ffAxes ? DIDFT_FFACTUATOR : 0);
      if (callback(&o, ref) == DIENUM_STOP) break;
    }
    return r;
  }
  HRESULT CreateEffect(REFGUID effect, const DIEFFECT* params, IDirectInputEffect** out, IUnknown*) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    // Only a constant force on a joystick with at least one force axis can be created.
    HRESULT r = !out ? DIERR_INVALIDPARAM
                : kind != JOYSTICK || !(effect == GUID_ConstantForce) ||
                        W().hw.joysticks[size_t(joystick)].desc.ffAxes <= 0
                    ? DIERR_UNSUPPORTED
                    : DI_OK;
    r = r == DI_OK ? Fault("IDirectInputDevice8_CreateEffect", r) : r;
    if (out) *out = nullptr;
    if (r == DI_OK) {
      auto* e = new EffectImpl(joystick);
      Harness::EffectParams& p = W().hw.joysticks[size_t(joystick)].effect;
      // A joystick has one effect record, so creating another effect starts it over, including the
      // start count.
      p = Harness::EffectParams();
      p.exists = true;
      if (params) {
        p.gain = params->dwGain;
        p.duration = params->dwDuration;
        p.triggerButton = params->dwTriggerButton;
        p.axes = params->cAxes;
        for (DWORD i = 0; params->rglDirection && i < std::min<DWORD>(params->cAxes, 2); i++)
          p.direction[i] = params->rglDirection[i];
        if (params->lpvTypeSpecificParams && params->cbTypeSpecificParams >= sizeof(DICONSTANTFORCE))
          p.magnitude = static_cast<const DICONSTANTFORCE*>(params->lpvTypeSpecificParams)->lMagnitude;
      }
      *out = e;
    }
    Note("IDirectInputDevice8_CreateEffect", name + (params ? "|" + std::to_string(params->cAxes) : ""), r);
    return r;
  }

  // Queues an event while acquired (lock held).
  void push(DWORD offset, DWORD data) {
    // bufferSize starts at 0, so buffered reads get nothing until DIPROP_BUFFERSIZE is set.
    if (!acquired || !bufferSize) return;
    // A full queue keeps the old events and drops the new one; GetDeviceData reports it through
    // overflow.
    if (queued >= bufferSize) {
      overflow = true;
      return;
    }
    if (ring.size() != bufferSize) ring.assign(bufferSize, DIDEVICEOBJECTDATA{}), head = 0; // empty here: sized on first use
    // The next free slot, wrapping: size 4, head 3 and 2 queued give slot 1. The sequence counter
    // is shared, so events of keyboard and mouse can be put in order.
    ring[(head + queued++) % ring.size()] = DIDEVICEOBJECTDATA{offset, data, Platform::TickCount(), ++W().sequence, 0};
  }
};

// --- the DirectInput object --------------------------------------------------------------------------
struct InputImpl final : IDirectInput8W {
  ULONG refs = 1;
  InputImpl() { W().live++; }
  ~InputImpl() override { W().live--; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    ULONG left = --refs;
    Note("IDirectInput8_Release", Hex(uintptr_t(this)), left);
    if (!left) delete this;
    return left;
  }
  HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8W** out, IUnknown*) override {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    HRESULT r = out ? DIERR_DEVICENOTREG : DIERR_INVALIDPARAM;
    DeviceKind  kind = KEYBOARD;
    int     joystick = -1;
    std::string which = "unknown";
    if (instance == GUID_SysKeyboard) r = DI_OK, which = "keyboard";
    else if (instance == GUID_SysMouse) r = DI_OK, kind = MOUSE, which = "mouse";
    else
      for (size_t i = 0; i < W().hw.joysticks.size(); i++)
        if (instance == JoystickInstance(int(i))) r = DI_OK, kind = JOYSTICK, joystick = int(i), which = "joystick" + std::to_string(i);
    if (!out) r = DIERR_INVALIDPARAM;
    r = r == DI_OK ? Fault("IDirectInput8_CreateDevice", r) : r;
    if (out) *out = r == DI_OK ? new DeviceImpl(kind, joystick) : nullptr;
    Note("IDirectInput8_CreateDevice", which, r);
    return r;
  }
  HRESULT EnumDevices(DWORD device_class, LPDIENUMDEVICESCALLBACKW callback, void* ref, DWORD flags) override {
    HRESULT r = Fault("IDirectInput8_EnumDevices", callback ? DI_OK : DIERR_INVALIDPARAM);
    Note("IDirectInput8_EnumDevices", std::to_string(device_class) + "|" + Hex(flags), r);
    // Only joysticks are listed: even DI8DEVCLASS_ALL yields no keyboard or mouse, and flags are
    // only logged.
    if (r != DI_OK || (device_class != DI8DEVCLASS_GAMECTRL && device_class != DI8DEVCLASS_ALL)) return r;
    std::vector<Harness::Joystick> list;
    {
      std::lock_guard<std::recursive_mutex> g(W().lock);
      for (const JoyRec& j : W().hw.joysticks) list.push_back(j.desc);
    }
    for (size_t i = 0; i < list.size(); i++) {
      DIDEVICEINSTANCEW d{};
      d.dwSize = sizeof(d);
      d.guidInstance = JoystickInstance(int(i));
      d.guidProduct = JoystickProduct(list[i]);
      d.dwDevType = DIDEVTYPE_GAMEPAD;
      // The name fields hold 260 characters; stopping at 259 leaves a zero from the initialisation
      // as terminator.
      size_t n = std::min<size_t>(list[i].name.size(), 259);
      std::copy(list[i].name.begin(), list[i].name.begin() + ptrdiff_t(n), d.tszInstanceName);
      std::copy(list[i].name.begin(), list[i].name.begin() + ptrdiff_t(n), d.tszProductName);
      if (callback(&d, ref) == DIENUM_STOP) break;
    }
    return r;
  }
};

DeviceImpl* Sys(DeviceKind kind, bool acquired_only) { // lock held; the first live one
  for (DeviceImpl* d : W().devices)
    if (d->kind == kind && (!acquired_only || d->acquired)) return d;
  return nullptr;
}
bool ExclusiveMouse() { // lock held
  for (DeviceImpl* d : W().devices)
    if (d->exclusiveMouse()) return true;
  return false;
}
} // namespace

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown*) {
  HRESULT r = !out ? E_POINTER : version != DIRECTINPUT_VERSION ? DIERR_NOTINITIALIZED
              : !(iid == IID_IDirectInput8W)                   ? E_NOINTERFACE
                                                                : DI_OK;
  r = r == DI_OK ? Fault("DirectInput8Create", r) : r;
  if (out) {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    *out = r == DI_OK ? static_cast<IDirectInput8W*>(new InputImpl) : nullptr;
  }
  Note("DirectInput8Create", Hex(reinterpret_cast<uintptr_t>(instance)) + "|" + Hex(version), r);
  return r;
}

// Devices become unacquired but keep format, level and buffer size. live is left alone, so objects
// not released still count, and joystick indexes start at 0 again.
void Detail::ResetDirectInput() {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  // Objects the engine still holds stay valid; the hardware starts over.
  for (DeviceImpl* d : W().devices) d->acquired = false, d->head = d->queued = 0;
  W().hw.joysticks.clear();
  std::memset(W().hw.keys, 0, sizeof(W().hw.keys));
  std::memset(W().hw.buttons, 0, sizeof(W().hw.buttons));
  W().hw.dx = W().hw.dy = W().hw.dz = 0;
}

// --- harness ------------------------------------------------------------------------------------------
namespace Harness {
// Sets the state and queues an event for each keyboard device that is acquired with a buffer. The
// window side hears of it after the lock is released, and only for scan codes that have a virtual
// key.
void DiKey(int scan_code, bool down) {
  if (scan_code < 0 || scan_code > 255) return;
  {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    W().hw.keys[scan_code] = down ? 0x80 : 0;
    for (DeviceImpl* d : W().devices)
      if (d->kind == KEYBOARD) d->push(DWORD(scan_code), down ? 0x80 : 0);
  }
  if (int vk = Detail::ScanCodeToVirtualKey(scan_code)) Key(vk, down);
}

// Adds to the counters and queues one event per axis that moved, so a move of (5, 0) queues only
// DIMOFS_X. The window cursor moves too unless a mouse device is held exclusively.
void DiMouseMove(int dx, int dy) {
  bool exclusive;
  {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    W().hw.dx += dx;
    W().hw.dy += dy;
    for (DeviceImpl* d : W().devices)
      if (d->kind == MOUSE) {
        if (dx) d->push(DIMOFS_X, DWORD(dx));
        if (dy) d->push(DIMOFS_Y, DWORD(dy));
      }
    exclusive = ExclusiveMouse();
  }
  if (!exclusive) Detail::MoveCursorBy(dx, dy);
}

// Unlike moves and buttons, the wheel reaches DirectInput devices only.
void DiMouseWheel(int dz) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  W().hw.dz += dz;
  for (DeviceImpl* d : W().devices)
    if (d->kind == MOUSE) d->push(DIMOFS_Z, DWORD(dz));
}

void DiMouseButton(int button, bool down) {
  if (button < 0 || button > 7) return;
  bool exclusive;
  {
    std::lock_guard<std::recursive_mutex> g(W().lock);
    W().hw.buttons[button] = down ? 0x80 : 0;
    for (DeviceImpl* d : W().devices)
      if (d->kind == MOUSE) d->push(DIMOFS_BUTTON0 + DWORD(button), down ? 0x80 : 0);
    exclusive = ExclusiveMouse();
  }
  // Buttons 5 to 7 reach DirectInput devices only.
  if (!exclusive && button <= 4) Detail::PostButton(button, down);
}

// Queues an event but leaves the key state alone, so GetDeviceState does not show it; offset is
// not checked, which lets a test send values a key press could not.
void DiRawKeyboardEvent(DWORD offset, DWORD data) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  for (DeviceImpl* d : W().devices)
    if (d->kind == KEYBOARD) d->push(offset, data);
}
void DiRawMouseEvent(DWORD offset, DWORD data) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  for (DeviceImpl* d : W().devices)
    if (d->kind == MOUSE) d->push(offset, data);
}

int DiAttachJoystick(const Joystick& joystick) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  JoyRec j;
  j.desc = joystick;
  // The axes rest at 32768, the middle of 0 to 65535, and a hat value of 0xFFFFFFFF means centred.
  j.state.lX = j.state.lY = j.state.lZ = j.state.lRx = j.state.lRy = j.state.lRz = 32768;
  for (DWORD& p : j.state.rgdwPOV) p = 0xFFFFFFFFu;
  W().hw.joysticks.push_back(j);
  return int(W().hw.joysticks.size()) - 1;
}

// Replaces the whole state and queues no event, so only GetDeviceState shows it; an unknown index
// is ignored.
void DiJoystickState(int index, const DIJOYSTATE& state) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  if (index >= 0 && size_t(index) < W().hw.joysticks.size()) W().hw.joysticks[size_t(index)].state = state;
}

// Returns a copy; an unknown index gives a default record, which looks like a joystick that never
// had an effect.
EffectParams DiEffect(int joystick) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  if (joystick < 0 || size_t(joystick) >= W().hw.joysticks.size()) return EffectParams();
  return W().hw.joysticks[size_t(joystick)].effect;
}

int DiLiveObjects() {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  return W().live;
}

// Any GUID but the mouse's is taken for the keyboard, and one acquired device of that kind is
// enough.
bool DiAcquired(const GUID& device) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  DeviceImpl* d = Sys(device == GUID_SysMouse ? MOUSE : KEYBOARD, true);
  return d != nullptr;
}

// Reads the oldest live device of the kind, acquired or not; 0 when there is none or no level was
// set.
DWORD DiCooperativeLevel(const GUID& device) {
  std::lock_guard<std::recursive_mutex> g(W().lock);
  DeviceImpl* d = Sys(device == GUID_SysMouse ? MOUSE : KEYBOARD, false);
  return d ? d->level : 0;
}
} // namespace Harness
} // namespace Platform::Win32
