/*
 * Opens the system mixer once, finds the volume and mute controls of the speakers line, and reads
 * or writes them. Each public getter and setter goes through open() first, then passes one value
 * to or from the mixer in Details(), using the control identifiers that open() stored. The outcome
 * of open(), good or bad, holds until close() resets it.
 */
#include "sound/app_volume.h"

#include "math/scalar.h"
#include "platform/winmm/mixer.h"

namespace MV {
namespace MM = Platform::WinMM;

AppVolumeClass AppVolume;

namespace {
MM::HMIXEROBJ Obj(Ptr mixer) { return static_cast<MM::HMIXEROBJ>(mixer); }

Bool ControlId(Ptr mixer, MM::DWORD line, MM::DWORD type, UInt& id) {
  MM::MIXERCONTROLW      control{};
  MM::MIXERLINECONTROLSW controls{};
  control.cbStruct = sizeof(control);
  controls.cbStruct = sizeof(controls);
  controls.dwLineID = line;
  controls.dwControlType = type;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof(control);
  controls.pamxctrl = &control;
  // ONEBYTYPE asks for the one control of dwControlType on this line; id stays unchanged when the
  // call fails.
  if (MM::mixerGetLineControlsW(Obj(mixer), &controls, MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
      MM::MMSYSERR_NOERROR)
    return false;
  id = control.dwControlID;
  return true;
}

// One channel, one detail of the control.
Bool Details(Ptr mixer, UInt id, Ptr detail, UInt detail_size, Bool set) {
  MM::MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof(d);
  d.dwControlID = id;
  d.cChannels = 1;
  d.cMultipleItems = 0;
  d.cbDetails = detail_size;
  d.paDetails = detail;
  MM::DWORD flags = MM::MIXER_OBJECTF_HMIXER;
  return (set ? MM::mixerSetControlDetails(Obj(mixer), &d, flags | MM::MIXER_SETCONTROLDETAILSF_VALUE)
              : MM::mixerGetControlDetailsW(Obj(mixer), &d, flags | MM::MIXER_GETCONTROLDETAILSF_VALUE)) ==
         MM::MMSYSERR_NOERROR;
}
} // namespace

Bool AppVolumeClass::open() {
  if (_opened) return _ready;
  // Set before the attempt, so a failed one is not repeated on every call.
  _opened = true;
  MM::HMIXER mixer = null;
  if (MM::mixerOpen(&mixer, 0, 0, 0, MM::CALLBACK_NULL) != MM::MMSYSERR_NOERROR) return false;
  // Stored before the lookups below, so close() can release the handle even when a control is
  // missing and _ready stays false.
  _mixer = mixer;
  MM::MIXERLINEW line{};
  line.cbStruct = sizeof(line);
  line.dwComponentType = MM::MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  if (MM::mixerGetLineInfoW(Obj(_mixer), &line, MM::MIXER_OBJECTF_HMIXER | MM::MIXER_GETLINEINFOF_COMPONENTTYPE) !=
      MM::MMSYSERR_NOERROR)
    return false;
  if (!ControlId(_mixer, line.dwLineID, MM::MIXERCONTROL_CONTROLTYPE_VOLUME, _volumeId) ||
      !ControlId(_mixer, line.dwLineID, MM::MIXERCONTROL_CONTROLTYPE_MUTE, _muteId))
    return false;
  _ready = true;
  return true;
}

AppVolumeClass& AppVolumeClass::volume(Flt v) {
  if (open()) {
    // A NaN fails both tests and becomes 0. The range 0..1 then maps onto 0..65535: 0.2 gives
    // 13107.
    v = v >= 1 ? 1 : v > 0 ? v : 0;
    MM::MIXERCONTROLDETAILS_UNSIGNED value{UInt(Round(v * 65535.0))};
    Details(_mixer, _volumeId, &value, sizeof(value), true);
  }
  return *this;
}

Flt AppVolumeClass::volume() {
  MM::MIXERCONTROLDETAILS_UNSIGNED value{0};
  if (!open() || !Details(_mixer, _volumeId, &value, sizeof(value), false)) return 0;
  return Flt(value.dwValue / 65535.0);
}

AppVolumeClass& AppVolumeClass::mute(Bool on) {
  if (open()) {
    MM::MIXERCONTROLDETAILS_BOOLEAN value{on};
    Details(_mixer, _muteId, &value, sizeof(value), true);
  }
  return *this;
}

Bool AppVolumeClass::mute() {
  MM::MIXERCONTROLDETAILS_BOOLEAN value{0};
  // The tests run left to right, so fValue counts only after a successful read.
  return open() && Details(_mixer, _muteId, &value, sizeof(value), false) && value.fValue;
}

// The next use opens the mixer again.
void AppVolumeClass::close() {
  // _opened is also true after mixerOpen failed, when there is no handle to close.
  if (_opened && _mixer) MM::mixerClose(static_cast<MM::HMIXER>(_mixer));
  _mixer = null;
  _opened = _ready = false;
}
} // namespace MV
