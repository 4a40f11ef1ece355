/*
 * Emulates a mixer device whose volume and mute live in one shared state, together with the open
 * handles, the call log and the fault table. A caller opens a handle, asks for the speakers line,
 * uses its line ID to find a control by type, then reads or writes that control by its ID. Each
 * mixer call holds the lock from its checks through its log entry. Checks run in a fixed order
 * with the fault lookup last, so a fault replaces only a call that would have succeeded.
 */
#include "platform/winmm/mixer.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace Platform::WinMM {
namespace {
// Identifiers the fake device gives its line and controls.
constexpr DWORD SPEAKERS_LINE = 0xFFFF0000, VOLUME_ID = 1, MUTE_ID = 2;

struct State {
  std::mutex          lock;
  CallLog             log;
  FaultTable          faults;
  Harness::FakeMixer  mixer;
  std::set<uintptr_t> open;
  // Reset leaves this running, so a handle from before a Reset does not match one opened after it.
  uintptr_t           next = 1;
};
State& S() {
  static State s;
  return s;
}

std::string Hex(uint64_t v) {
  // Room for the longest result: "0x", 16 digits and the terminator take 19 characters.
  char buf[24];
  std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

// Under the lock.
void Note(const char* function, const std::string& args, MMRESULT r) {
  S().log.add(function, args, r);
}
// Call under the lock. Writes r only when it returns true, so callers keep their MMSYSERR_NOERROR
// otherwise; a fault of 0 becomes MMSYSERR_ERROR so that it still reads as a failure.
bool Faulted(const char* function, MMRESULT* r) {
  int64_t v = 0;
  if (!S().faults.shouldFail(function, v)) return false;
  *r = MMRESULT(v ? v : MMSYSERR_ERROR);
  return true;
}
// Needs both the MIXER_OBJECTF_HMIXER bit and a handle that is currently open. Without the bit
// even an open handle is refused, as the calls here take no other kind of object.
bool Opened(HMIXEROBJ m, DWORD flags) {
  return (flags & MIXER_OBJECTF_HMIXER) && S().open.count(reinterpret_cast<uintptr_t>(m));
}
// Cuts the text to n - 1 characters and always terminates it, so n must be at least 1 and no more
// than the size of dest.
void Copy(char16_t* dest, const char16_t* src, int n) {
  int i = 0;
  for (; i < n - 1 && src[i]; i++) dest[i] = src[i];
  dest[i] = 0;
}
} // namespace

MMRESULT mixerOpen(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  std::lock_guard<std::mutex> g(S().lock);
  MMRESULT r = MMSYSERR_NOERROR;
  if (!mixer) r = MMSYSERR_INVALPARAM;
  else if (flags != CALLBACK_NULL || callback) r = MMSYSERR_INVALFLAG;
  else if (id != 0 || !S().mixer.present) r = MMSYSERR_BADDEVICEID;
  else if (!Faulted("mixerOpen", &r)) {
    // The first handle is 0x7000 + 1 * 16 = 0x7010 and the next is 0x7020. It is never 0, so it
    // cannot be mistaken for a null handle.
    uintptr_t h = 0x7000 + S().next++ * 16;
    S().open.insert(h);
    *mixer = reinterpret_cast<HMIXER>(h);
  }
  Note("mixerOpen", std::to_string(id) + "|" + Hex(callback) + "|" + Hex(instance) + "|" + Hex(flags), r);
  return r;
}

MMRESULT mixerClose(HMIXER mixer) {
  std::lock_guard<std::mutex> g(S().lock);
  // Erasing is also the validity test: closing the same handle twice gives MMSYSERR_INVALHANDLE
  // the second time.
  MMRESULT r = S().open.erase(reinterpret_cast<uintptr_t>(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
  Note("mixerClose", Hex(reinterpret_cast<uintptr_t>(mixer)), r);
  return r;
}

MMRESULT mixerGetLineInfoW(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags) {
  std::lock_guard<std::mutex> g(S().lock);
  MMRESULT r = MMSYSERR_NOERROR;
  // Drops the handle-type bit, which Opened tests on its own, so that what remains can be compared
  // with the query kind.
  DWORD    query = flags & ~MIXER_OBJECTF_HMIXER;
  if (!Opened(mixer, flags)) r = MMSYSERR_INVALHANDLE;
  else if (!line || line->cbStruct != sizeof(MIXERLINEW) || query != MIXER_GETLINEINFOF_COMPONENTTYPE)
    r = MMSYSERR_INVALPARAM;
  else if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS || !S().mixer.speakers)
    r = MIXERR_INVALLINE;
  else if (!Faulted("mixerGetLineInfoW", &r)) {
    const Harness::FakeMixer& m = S().mixer;
    line->dwDestination = 0;
    line->dwSource = 0;
    line->dwLineID = SPEAKERS_LINE;
    line->fdwLine = 1; // active
    line->cChannels = 2;
    line->cConnections = 0;
    // Each flag adds 1 when set: 2 with both controls, 1 after a test removes the mute, 0 with
    // neither.
    line->cControls = DWORD(m.volumeControl) + DWORD(m.muteControl);
    Copy(line->szShortName, u"Speakers", 16);
    Copy(line->szName, u"Speakers", 64);
  }
  Note("mixerGetLineInfoW", Hex(reinterpret_cast<uintptr_t>(mixer)) + "|" +
                                (line ? std::to_string(line->dwComponentType) : std::string("null")) + "|" + Hex(flags),
       r);
  return r;
}

MMRESULT mixerGetLineControlsW(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags) {
  std::lock_guard<std::mutex> g(S().lock);
  MMRESULT r = MMSYSERR_NOERROR;
  DWORD    query = flags & ~MIXER_OBJECTF_HMIXER;
  const Harness::FakeMixer& m = S().mixer;
  if (!Opened(mixer, flags)) r = MMSYSERR_INVALHANDLE;
  else if (!controls || controls->cbStruct != sizeof(MIXERLINECONTROLSW) || query != MIXER_GETLINECONTROLSF_ONEBYTYPE ||
           controls->cControls != 1 || controls->cbmxctrl != sizeof(MIXERCONTROLW) || !controls->pamxctrl)
    r = MMSYSERR_INVALPARAM;
  else if (controls->dwLineID != SPEAKERS_LINE || !m.speakers) r = MIXERR_INVALLINE;
  else {
    DWORD type = controls->dwControlType;
    // The requested type must be known and its control still present. Asking for the mute while
    // muteControl is false leaves both flags false and gives MIXERR_INVALCONTROL.
    bool  volume = type == MIXERCONTROL_CONTROLTYPE_VOLUME && m.volumeControl;
    bool  mute = type == MIXERCONTROL_CONTROLTYPE_MUTE && m.muteControl;
    if (!volume && !mute) r = MIXERR_INVALCONTROL;
    else if (!Faulted("mixerGetLineControlsW", &r)) {
      MIXERCONTROLW& c = *controls->pamxctrl;
      // Clears whatever the caller had in the structure, so the fields not set below read as 0.
      c = MIXERCONTROLW{};
      c.cbStruct = sizeof(MIXERCONTROLW);
      c.dwControlID = volume ? VOLUME_ID : MUTE_ID;
      c.dwControlType = type;
      c.fdwControl = 1; // uniform: one value for every channel
      Copy(c.szShortName, volume ? u"Volume" : u"Mute", 16);
      Copy(c.szName, volume ? u"Master Volume" : u"Master Mute", 64);
      c.Bounds.dwMinimum = 0;
      // The volume runs from 0 to 0xFFFF, the same limit Details clamps to; the mute is 0 or 1.
      c.Bounds.dwMaximum = volume ? 0xFFFF : 1;
      c.Metrics.cSteps = volume ? 0xFFFF : 0;
    }
  }
  Note("mixerGetLineControlsW", Hex(reinterpret_cast<uintptr_t>(mixer)) + "|" +
                                    (controls ? Hex(controls->dwControlType) : std::string("null")) + "|" + Hex(flags),
       r);
  return r;
}

// One channel of the control's value; the volume as an unsigned detail, the
// mute as a boolean.
static MMRESULT Details(const char* function, HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD flags, bool set) {
  std::lock_guard<std::mutex> g(S().lock);
  MMRESULT            r = MMSYSERR_NOERROR;
  Harness::FakeMixer& m = S().mixer;
  // Stays 0 in the log entry unless the call succeeds.
  DWORD               value = 0;
  // The control ID is checked before cbDetails because the expected size depends on which control
  // it is. The flags may hold nothing beyond the handle bit, since the value query is 0 for both
  // reading and writing.
  if (!Opened(mixer, flags)) r = MMSYSERR_INVALHANDLE;
  else if (!d || d->cbStruct != sizeof(MIXERCONTROLDETAILS) || (flags & ~MIXER_OBJECTF_HMIXER) != 0 ||
           d->cChannels != 1 || d->cMultipleItems != 0 || !d->paDetails)
    r = MMSYSERR_INVALPARAM;
  else if (!((d->dwControlID == VOLUME_ID && m.volumeControl) || (d->dwControlID == MUTE_ID && m.muteControl)))
    r = MIXERR_INVALCONTROL;
  else if (d->cbDetails != (d->dwControlID == VOLUME_ID ? sizeof(MIXERCONTROLDETAILS_UNSIGNED)
                                                         : sizeof(MIXERCONTROLDETAILS_BOOLEAN)))
    r = MMSYSERR_INVALPARAM;
  else if (!Faulted(function, &r)) {
    if (d->dwControlID == VOLUME_ID) {
      auto* u = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails);
      // A larger value is clamped, not refused: 0x12000 is stored as 0xFFFF, and the log shows the
      // stored 65535.
      if (set) m.volume = u->dwValue > 0xFFFF ? 0xFFFF : u->dwValue;
      else u->dwValue = m.volume;
      value = m.volume;
    } else {
      auto* b = static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(d->paDetails);
      // Any nonzero value mutes, so writing 5 reads back as 1.
      if (set) m.mute = b->fValue != 0;
      else b->fValue = m.mute;
      value = m.mute;
    }
  }
  Note(function, Hex(reinterpret_cast<uintptr_t>(mixer)) + "|" + (d ? std::to_string(d->dwControlID) : "null") + "|" +
                     std::to_string(value),
       r);
  return r;
}

MMRESULT mixerGetControlDetailsW(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD flags) {
  return Details("mixerGetControlDetailsW", mixer, d, flags, false);
}
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* d, DWORD flags) {
  return Details("mixerSetControlDetails", mixer, d, flags, true);
}

CallLog& Log() { return S().log; }

void SetLogging(bool on) { S().log.setOn(on); }

void FailNext(const std::string& function, int count, int64_t result) { S().faults.failNext(function, count, result); }

// Handles still open are forgotten, and using or closing one afterwards gives
// MMSYSERR_INVALHANDLE.
void Reset() {
  std::lock_guard<std::mutex> g(S().lock);
  S().log.reset(true);
  S().faults.clear();
  S().mixer = Harness::FakeMixer();
  S().open.clear();
}

namespace Harness {
// Replaces the whole device but keeps open handles. Clearing present only stops further mixerOpen
// calls, because the other calls do not look at it.
void SetMixer(const FakeMixer& m) {
  std::lock_guard<std::mutex> g(S().lock);
  S().mixer = m;
}
FakeMixer Mixer() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().mixer;
}
// Returns to 0 once each successful mixerOpen has had its mixerClose, or after Reset.
int OpenHandles() {
  std::lock_guard<std::mutex> g(S().lock);
  return int(S().open.size());
}
} // namespace Harness
} // namespace Platform::WinMM
