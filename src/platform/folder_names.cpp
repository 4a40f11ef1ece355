#include "platform/folder_names.h"
#include "platform/utf.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {
namespace {
// The comparison key: each UTF-16 unit lowered on its own.
std::wstring Fold(std::string_view name) {
  std::u16string w = ToUtf16(name);
  std::wstring out(w.size(), L'\0');
  for (size_t i = 0; i < w.size(); i++) out[i] = wchar_t(std::towlower(wint_t(w[i])));
  return out;
}

bool Dots(const char* n) { return !strcmp(n, ".") || !strcmp(n, ".."); }

// The first entry matching, in the system's order.
std::string Scan(const std::string& folder, const std::wstring& key) {
  std::string found;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (!Dots(e->d_name) && Fold(e->d_name) == key) { found = e->d_name; break; }
    closedir(d);
  }
  return found;
}

// Local file systems: every change to them goes through this kernel, so the
// notifications miss none.
bool LocalFileSystem(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4
    case 0x01021994UL: // tmpfs
    case 0x858458F6UL: // ramfs
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0xF2F52010UL: // f2fs
      return true;
    default: return false;
  }
}

using FolderId = std::pair<dev_t, ino_t>;

struct Folder {
  int wd = -1;
  uint64_t used = 0;
  std::unordered_map<std::wstring, std::vector<std::string>> names; // key -> entries
  void add(const std::string& n) {
    std::vector<std::string>& v = names[Fold(n)];
    for (const std::string& s : v) if (s == n) return;
    v.push_back(n);
  }
  void remove(const std::string& n) {
    auto it = names.find(Fold(n));
    if (it == names.end()) return;
    std::vector<std::string>& v = it->second;
    for (size_t i = 0; i < v.size(); i++)
      if (v[i] == n) { v.erase(v.begin() + long(i)); break; }
    if (v.empty()) names.erase(it);
  }
};

constexpr size_t MaxFolders = 64;
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

struct Cache {
  std::mutex m;
  int fd = -1;
  bool opened = false;
  uint64_t tick = 0;
  std::map<FolderId, Folder> folders;
  std::unordered_map<int, FolderId> byWatch;

  // A forked child shares the parent's notification queue: reading it there
  // would take events the parent needs, so the child lists afresh.
  static std::atomic<bool>& disabled() {
    static std::atomic<bool> off{false};
    return off;
  }

  bool ready() {
    if (!opened) {
      opened = true;
      fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      pthread_atfork(nullptr, nullptr, [] { disabled() = true; });
    }
    return fd >= 0;
  }

  void drop(std::map<FolderId, Folder>::iterator it) {
    byWatch.erase(it->second.wd);
    inotify_rm_watch(fd, it->second.wd);
    folders.erase(it);
  }

  void dropAll() {
    while (!folders.empty()) drop(folders.begin());
  }

  // Brings every kept listing up to date with the changes queued so far.
  void drain() {
    alignas(inotify_event) char buf[16384];
    for (;;) {
      ssize_t r = read(fd, buf, sizeof(buf));
      if (r <= 0) {
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN) dropAll(); // cannot tell what changed
        return;
      }
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= r;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
        if (e->mask & IN_Q_OVERFLOW) { dropAll(); continue; }
        auto w = byWatch.find(e->wd);
        if (w == byWatch.end()) continue;
        auto f = folders.find(w->second);
        if (f == folders.end()) { byWatch.erase(w); continue; }
        if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
          byWatch.erase(w);
          if (!(e->mask & IN_IGNORED)) inotify_rm_watch(fd, f->second.wd);
          folders.erase(f);
          continue;
        }
        if (!e->len || !e->name[0]) continue;
        const std::string name(e->name);
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) f->second.add(name);
        else if (e->mask & (IN_DELETE | IN_MOVED_FROM)) f->second.remove(name);
      }
    }
  }

  // Lists the folder under a watch set first, so that no change made while
  // listing is lost. Null when the folder cannot be kept.
  Folder* list(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return nullptr;
    struct stat st;
    Folder* out = nullptr;
    if (fstat(dirfd(d), &st) == 0 && LocalFileSystem(dirfd(d))) {
      // The watch goes on the very folder opened, whatever the path names now.
      std::string self = "/proc/self/fd/" + std::to_string(dirfd(d));
      int wd = inotify_add_watch(fd, self.c_str(), WatchMask);
      if (wd >= 0) {
        if (folders.size() >= MaxFolders) {
          auto oldest = folders.begin();
          for (auto it = folders.begin(); it != folders.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
          drop(oldest);
        }
        const FolderId id{st.st_dev, st.st_ino};
        Folder& f = folders[id];
        f = Folder();
        f.wd = wd;
        byWatch[wd] = id;
        bool complete;
        for (;;) {
          errno = 0;
          dirent* e = readdir(d);
          if (!e) { complete = errno == 0; break; }
          if (!Dots(e->d_name)) f.add(e->d_name);
        }
        if (complete) out = &f;
        else drop(folders.find(id)); // a listing cut short is no listing
      }
    }
    closedir(d);
    return out;
  }
};

Cache& TheCache() {
  static Cache* c = new Cache; // lives on through static destruction
  return *c;
}
} // namespace

std::string FindNameNoCase(const std::string& folder, std::string_view name) {
  const std::wstring key = Fold(name);
  Cache& c = TheCache();
  if (Cache::disabled()) return Scan(folder, key);
  std::unique_lock lock(c.m);
  if (!c.ready()) { lock.unlock(); return Scan(folder, key); }
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  c.drain();
  auto it = c.folders.find(FolderId{st.st_dev, st.st_ino});
  Folder* f = it != c.folders.end() ? &it->second : c.list(folder);
  if (!f) { lock.unlock(); return Scan(folder, key); }
  f->used = ++c.tick;
  auto n = f->names.find(key);
  if (n == f->names.end()) return {};
  if (n->second.size() == 1) return n->second[0];
  lock.unlock();
  return Scan(folder, key); // several differ only in case: the system's order decides
}

int CachedFolderCount() {
  Cache& c = TheCache();
  std::lock_guard lock(c.m);
  if (c.fd >= 0) c.drain();
  return int(c.folders.size());
}
} // namespace Platform
