// The Steam client interface the game uses, headless and offline: start-up
// and shut-down, callbacks run on the caller's thread inside
// SteamAPI_RunCallbacks, and the user-statistics interface. Statistics and
// achievements are kept in memory and in a small text file in the user's data
// folder (XDG data home + "/mv_steam/stats.txt"), read at SteamAPI_Init and
// replaced whole by StoreStats. Every call is logged; tests can make
// SteamAPI_Init and StoreStats fail.
#pragma once
#include <cstdint>
#include <string>

#include "platform/call_log.h"
#include "platform/steam/steam_stats_file.h"

namespace Platform::Steam {
typedef int32_t  int32;
typedef uint32_t uint32;
typedef uint64_t uint64;
typedef uint64   SteamAPICall_t;

enum EResult : int32 { k_EResultOK = 1, k_EResultFail = 2, k_EResultNoConnection = 3, k_EResultInvalidParam = 8 };

constexpr int k_iSteamUserStatsCallbacks = 1100;

// The results the user-statistics interface reports back.
struct UserStatsReceived_t {
  enum { k_iCallback = k_iSteamUserStatsCallbacks + 1 };
  uint64  m_nGameID;
  EResult m_eResult;
  uint64  m_steamIDUser;
};
struct UserStatsStored_t {
  enum { k_iCallback = k_iSteamUserStatsCallbacks + 2 };
  uint64  m_nGameID;
  EResult m_eResult;
};
struct UserAchievementStored_t {
  enum { k_iCallback = k_iSteamUserStatsCallbacks + 3 };
  uint64 m_nGameID;
  bool   m_bGroupAchievement;
  char   m_rgchAchievementName[128];
  uint32 m_nCurProgress;
  uint32 m_nMaxProgress;
};
static_assert(sizeof(UserStatsReceived_t) == 24 && sizeof(UserStatsStored_t) == 16 &&
              sizeof(UserAchievementStored_t) == 152);

// --- callbacks ---

class CCallbackBase {
 public:
  enum { k_ECallbackFlagsRegistered = 0x01, k_ECallbackFlagsGameServer = 0x02 };

  CCallbackBase() = default;
  CCallbackBase(const CCallbackBase&) = delete;
  CCallbackBase& operator=(const CCallbackBase&) = delete;

  virtual void Run(void* param) = 0;
  virtual void Run(void* param, bool io_failure, SteamAPICall_t call) = 0;
  virtual int  GetCallbackSizeBytes() = 0;

  bool IsRegistered() const { return m_nCallbackFlags & k_ECallbackFlagsRegistered; }
  int  GetICallback() const { return m_iCallback; }

 protected:
  virtual ~CCallbackBase() = default;
  friend void SteamAPI_RegisterCallback(CCallbackBase* callback, int id);
  friend void SteamAPI_UnregisterCallback(CCallbackBase* callback);

  uint8_t m_nCallbackFlags = 0;
  int     m_iCallback = 0;
};

// Adds the callback to those run for results of kind `id`; a registered one
// is left as it is.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int id);
// A callback that is not registered is left as it is.
void SteamAPI_UnregisterCallback(CCallbackBase* callback);

// Calls obj->func(param) for every result of kind P. Registered either at
// construction with an owner or later with Register; unregistered at the
// latest when it is destroyed.
template <class T, class P, bool GameServer = false>
class CCallback : public CCallbackBase {
 public:
  typedef void (T::*Func)(P*);

  CCallback() = default;
  CCallback(T* obj, Func func) { Register(obj, func); }
  ~CCallback() override { Unregister(); }

  void Register(T* obj, Func func) {
    if (!obj || !func) return;
    if (IsRegistered()) Unregister();
    obj_ = obj;
    func_ = func;
    if (GameServer) m_nCallbackFlags |= k_ECallbackFlagsGameServer;
    SteamAPI_RegisterCallback(this, P::k_iCallback);
  }
  void Unregister() {
    if (IsRegistered()) SteamAPI_UnregisterCallback(this);
  }

  void Run(void* param) override { (obj_->*func_)(static_cast<P*>(param)); }
  void Run(void* param, bool, SteamAPICall_t) override { (obj_->*func_)(static_cast<P*>(param)); }
  int  GetCallbackSizeBytes() override { return int(sizeof(P)); }

 private:
  T*   obj_ = nullptr;
  Func func_ = nullptr;
};

// --- start-up, shut-down, callbacks ---

// Reads the statistics file; true unless a test made it fail. Again while
// running: true, nothing read.
bool SteamAPI_Init();
// Forgets the statistics not yet stored and the results not yet delivered;
// harmless when not running or called again.
void SteamAPI_Shutdown();
// Delivers the queued results, oldest first, to the callbacks registered for
// each, on this thread. Results queued by a callback wait for the next call.
void SteamAPI_RunCallbacks();

// --- user statistics ---

class ISteamUserStats {
 public:
  // Queues "stats received" with the statistics as read at start-up.
  bool RequestCurrentStats();
  // A statistic keeps the type it was first set with: the other form fails.
  bool GetStat(const char* name, int32* data);
  bool GetStat(const char* name, float* data);
  bool SetStat(const char* name, int32 data);
  bool SetStat(const char* name, float data);
  bool GetAchievement(const char* name, bool* achieved);
  bool SetAchievement(const char* name);
  // Writes the file (temporary file, then rename), then queues "achievement
  // stored" for every achievement newly set and "stats stored". False, with
  // the file untouched, when it cannot be written or a test made it fail.
  bool StoreStats();
  bool ResetAllStats(bool achievements_too);
};

// The interface while running; null before SteamAPI_Init and after shut-down.
ISteamUserStats* SteamUserStats();

// --- test controls ---
namespace Harness {
CallLog& Log();
// "SteamAPI_Init" and "StoreStats" can be made to fail.
void FailNext(const std::string& function, int count = 1);
// Shut down, nothing registered or queued, log and faults cleared, the
// shut-down count 0. The file stays.
void Reset();
// Off, no call is logged (the log stays as it is); on after Reset.
void SetLogging(bool on);
int  ShutdownCount(); // SteamAPI_Shutdown calls since Reset, counting repeats
bool Running();
// The file as it is found now (the data home is read at every call).
std::string StatsFilePath();
// What the running stand-in holds.
StatsRecord Stats();
uint64      GameId(); // the id in every result
} // namespace Harness
} // namespace Platform::Steam
