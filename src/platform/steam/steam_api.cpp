#include "platform/steam/steam_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/fs.h"
#include "platform/utf.h"

namespace Platform::Steam {
namespace {
constexpr uint64 GAME_ID = 0x4D56000000000001ull;
constexpr uint64 USER_ID = 0x0110000100000001ull;
constexpr int    DATA_HOME = 8; // SpecialFolder kind of the user's data folder

struct Result {
  int                  id;
  std::vector<uint8_t> bytes;
};

struct State {
  std::mutex                   lock;
  CallLog                      log;
  FaultTable                   faults;
  bool                         running = false;
  int                          shutdowns = 0;
  StatsRecord                  stats;
  std::map<std::string, bool>  stored_achievements; // as last written
  std::vector<CCallbackBase*>  callbacks;
  std::deque<Result>           queue;
  ISteamUserStats              user_stats;
};

State& S() {
  static State* s = new State(); // outlives static callbacks destroyed at exit
  return *s;
}

std::string Folder() { return ToUtf8(SpecialFolder(DATA_HOME)) + "/mv_steam"; }
std::string FilePath() { return Folder() + "/stats.txt"; }

void Note(const std::string& function, const std::string& args, int64_t result) {
  S().log.add(function, args, result);
}

bool Faulted(const char* function) {
  int64_t r = 0;
  return S().faults.shouldFail(function, r);
}

// Damaged files are reported, never fatal: the player starts from nothing.
void LogLine(const std::string& text) {
  Note("log", text, 0);
  std::fprintf(stderr, "steam stand-in: %s\n", text.c_str());
}

template <class P> void Queue(const P& p) {
  Result r{P::k_iCallback, std::vector<uint8_t>(sizeof(P))};
  std::memcpy(r.bytes.data(), &p, sizeof(P));
  S().queue.push_back(std::move(r));
}

void ReadFile(StatsRecord& out) {
  out = {};
  std::string path = FilePath();
  FILE*       f = std::fopen(path.c_str(), "rb");
  if (!f) return; // no file yet: nothing stored so far
  std::string text;
  char        buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof(buf), f)) > 0;) text.append(buf, n);
  bool read_error = std::ferror(f);
  std::fclose(f);
  std::string error;
  if (read_error) LogLine("cannot read " + path + "; starting without statistics");
  else if (!ReadStatsText(text, out, &error))
    LogLine(path + ": " + error + "; starting without statistics");
}

bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); i++)
    if (i == folder.size() || folder[i] == '/') {
      std::string part = folder.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  return true;
}

// Temporary file, flushed to disk, then renamed over the old one: a failure
// at any step leaves the old file whole.
bool WriteFileAtomically(const std::string& text) {
  std::string folder = Folder(), path = FilePath(), tmp = path + ".tmp";
  if (!MakeFolders(folder)) return false;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else done += size_t(w);
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

std::string Name(const char* name) { return name ? name : "(null)"; }
} // namespace

// --- callbacks ---

void SteamAPI_RegisterCallback(CCallbackBase* callback, int id) {
  if (!callback) return;
  std::lock_guard<std::mutex> g(S().lock);
  Note("SteamAPI_RegisterCallback", std::to_string(id), 0);
  if (callback->IsRegistered()) return;
  callback->m_iCallback = id;
  callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
  S().callbacks.push_back(callback);
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback) {
  if (!callback) return;
  std::lock_guard<std::mutex> g(S().lock);
  Note("SteamAPI_UnregisterCallback", std::to_string(callback->m_iCallback), 0);
  if (!callback->IsRegistered()) return;
  callback->m_nCallbackFlags &= uint8_t(~CCallbackBase::k_ECallbackFlagsRegistered);
  auto& list = S().callbacks;
  list.erase(std::remove(list.begin(), list.end(), callback), list.end());
}

// --- start-up, shut-down, callbacks ---

bool SteamAPI_Init() {
  std::lock_guard<std::mutex> g(S().lock);
  if (Faulted("SteamAPI_Init")) {
    Note("SteamAPI_Init", "", 0);
    return false;
  }
  if (!S().running) {
    ReadFile(S().stats);
    S().stored_achievements = S().stats.achievements;
    S().running = true;
  }
  Note("SteamAPI_Init", "", 1);
  return true;
}

void SteamAPI_Shutdown() {
  std::lock_guard<std::mutex> g(S().lock);
  S().shutdowns++;
  Note("SteamAPI_Shutdown", "", 0);
  S().running = false;
  S().stats = {};
  S().stored_achievements.clear();
  S().queue.clear();
}

void SteamAPI_RunCallbacks() {
  std::deque<Result> due;
  {
    std::lock_guard<std::mutex> g(S().lock);
    Note("SteamAPI_RunCallbacks", std::to_string(S().queue.size()), 0);
    due.swap(S().queue);
  }
  for (Result& r : due) {
    std::vector<CCallbackBase*> targets;
    {
      std::lock_guard<std::mutex> g(S().lock);
      for (CCallbackBase* k : S().callbacks)
        if (k->GetICallback() == r.id) targets.push_back(k);
    }
    for (CCallbackBase* c : targets) {
      // A handler may unregister (and destroy) another callback meanwhile.
      bool still = false;
      {
        std::lock_guard<std::mutex> g(S().lock);
        still = std::find(S().callbacks.begin(), S().callbacks.end(), c) != S().callbacks.end();
      }
      if (still) c->Run(r.bytes.data());
    }
  }
}

// --- user statistics ---

ISteamUserStats* SteamUserStats() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().running ? &S().user_stats : nullptr;
}

bool ISteamUserStats::RequestCurrentStats() {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running;
  Note("RequestCurrentStats", "", ok);
  if (ok) Queue(UserStatsReceived_t{GAME_ID, k_EResultOK, USER_ID});
  return ok;
}

bool ISteamUserStats::GetStat(const char* name, int32* data) {
  std::lock_guard<std::mutex> g(S().lock);
  auto it = name ? S().stats.ints.find(name) : S().stats.ints.end();
  bool ok = S().running && data && it != S().stats.ints.end();
  if (ok) *data = it->second;
  Note("GetStat", Name(name) + " int", ok);
  return ok;
}

bool ISteamUserStats::GetStat(const char* name, float* data) {
  std::lock_guard<std::mutex> g(S().lock);
  auto it = name ? S().stats.floats.find(name) : S().stats.floats.end();
  bool ok = S().running && data && it != S().stats.floats.end();
  if (ok) *data = it->second;
  Note("GetStat", Name(name) + " float", ok);
  return ok;
}

bool ISteamUserStats::SetStat(const char* name, int32 data) {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running && name && ValidStatName(name) && !S().stats.floats.count(name);
  if (ok) S().stats.ints[name] = data;
  Note("SetStat", Name(name) + " " + std::to_string(data), ok);
  return ok;
}

bool ISteamUserStats::SetStat(const char* name, float data) {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running && name && ValidStatName(name) && !S().stats.ints.count(name) && std::isfinite(data);
  if (ok) S().stats.floats[name] = data;
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.9g", double(data));
  Note("SetStat", Name(name) + " " + buf, ok);
  return ok;
}

bool ISteamUserStats::GetAchievement(const char* name, bool* achieved) {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running && name && achieved && ValidStatName(name);
  if (ok) {
    auto it = S().stats.achievements.find(name);
    *achieved = it != S().stats.achievements.end() && it->second;
  }
  Note("GetAchievement", Name(name), ok);
  return ok;
}

bool ISteamUserStats::SetAchievement(const char* name) {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running && name && ValidStatName(name);
  if (ok) S().stats.achievements[name] = true;
  Note("SetAchievement", Name(name), ok);
  return ok;
}

bool ISteamUserStats::StoreStats() {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running && !Faulted("StoreStats");
  if (ok && !WriteFileAtomically(WriteStatsText(S().stats))) {
    LogLine("cannot write " + FilePath());
    ok = false;
  }
  Note("StoreStats", "", ok);
  if (!ok) return false;
  for (const auto& [name, on] : S().stats.achievements) {
    auto before = S().stored_achievements.find(name);
    if (!on || (before != S().stored_achievements.end() && before->second)) continue;
    UserAchievementStored_t a{};
    a.m_nGameID = GAME_ID;
    std::snprintf(a.m_rgchAchievementName, sizeof(a.m_rgchAchievementName), "%s", name.c_str());
    Queue(a);
  }
  S().stored_achievements = S().stats.achievements;
  Queue(UserStatsStored_t{GAME_ID, k_EResultOK});
  return true;
}

bool ISteamUserStats::ResetAllStats(bool achievements_too) {
  std::lock_guard<std::mutex> g(S().lock);
  bool ok = S().running;
  if (ok) {
    for (auto& [name, v] : S().stats.ints) v = 0;
    for (auto& [name, v] : S().stats.floats) v = 0;
    if (achievements_too)
      for (auto& [name, v] : S().stats.achievements) v = false;
  }
  Note("ResetAllStats", achievements_too ? "1" : "0", ok);
  return ok;
}

// --- test controls ---

namespace Harness {
CallLog& Log() { return S().log; }

void FailNext(const std::string& function, int count) { S().faults.failNext(function, count, 0); }

void Reset() {
  std::vector<CCallbackBase*> registered;
  {
    std::lock_guard<std::mutex> g(S().lock);
    registered = S().callbacks;
  }
  for (CCallbackBase* c : registered) SteamAPI_UnregisterCallback(c);
  std::lock_guard<std::mutex> g(S().lock);
  S().running = false;
  S().stats = {};
  S().stored_achievements.clear();
  S().queue.clear();
  S().shutdowns = 0;
  S().log.reset(true);
  S().faults.clear();
}

void SetLogging(bool on) { S().log.setOn(on); }

int ShutdownCount() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().shutdowns;
}

bool Running() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().running;
}

std::string StatsFilePath() { return FilePath(); }

StatsRecord Stats() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().stats;
}

uint64 GameId() { return GAME_ID; }
} // namespace Harness
} // namespace Platform::Steam
