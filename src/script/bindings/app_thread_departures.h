// Hand-written functions behind application, event, thread-id and map
// bindings whose texts are not the engine's const forms or widths (the
// lists name them with via=). A method's object comes first.
#pragma once
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/map.h"
#include "base/sync_event.h"
#include "base/thread_id.h"
#include "math/matrix3.h"

namespace MV::Departure {
// The application's members as they are (no call): the name and the
// executable path by reference, so that later changes show through.
inline const Str& AppName(Application& a) { return a.name(); }
inline const Str& AppExe(Application& a) { return a.exe(); }
inline Bool       AppElevated(Application& a) { return a.elevated(); }
inline UInt       AppProcessID(Application& a) { return a.processID(); }
inline UIntPtr    AppThreadID(Application& a) { return a.threadID(); }
inline Ptr        AppHwnd(Application& a) { return a.hwnd(); }
inline LANG_TYPE  AppLangOs(Application& a) { return a.langOs(); }
inline RectI      AppDesktopArea(Application& a) { return a.desktopArea(); }
inline Int        AppDesktopW(Application& a) { return a.desktopW(); }
inline Int        AppDesktopH(Application& a) { return a.desktopH(); }
inline Bool       AppMovingSizing(Application& a) { return a.movingSizing(); }
// Asked of the engine each time.
inline Int      AppScreenW(Application& a) { return a.screenW(); }
inline Int      AppScreenH(Application& a) { return a.screenH(); }
inline Bool     AppActive(Application& a) { return a.active(); }
inline Bool     AppMinimized(Application& a) { return a.minimized(); }
inline Bool     AppMaximized(Application& a) { return a.maximized(); }
inline DIR_ENUM AppOrientation(Application& a) { return a.orientation(); }

inline void SyncEventOn(SyncEvent& e) { e.on(); }
inline void SyncEventOff(SyncEvent& e) { e.off(); }
inline Bool SyncEventWait(SyncEvent& e, Int time) { return e.wait(time); }

// The system's id of the calling thread, and of a window's thread.
inline UIntPtr ThreadIdOfCaller() { return GetThreadId(); }
inline UIntPtr ThreadIdOfWindow(Ptr window) { return GetThreadIdFromWindow(window); }

inline Ptr  MapFind(_Map& m, CPtr key) { return m.find(key); }
inline void MapLock(_Map& m) { m.lock(); }
inline void MapUnlock(_Map& m) { m.unlock(); }
inline Ptr  MapLockedKey(_Map& m, Int i) { return const_cast<Ptr>(m.lockedKey(i)); }
inline Ptr  MapLockedData(_Map& m, Int i) { return m.lockedData(i); }
} // namespace MV::Departure
