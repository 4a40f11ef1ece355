/*
 * Turns the engine's UTF-16 paths into system paths through SystemPath and runs POSIX calls on
 * them to query, list, move, delete and trash files and folders. An empty path fails before any
 * system call, except in DirList::open, where it means the current folder. Stat and DirList::next
 * both fill their result through Fill, and both moves fall back on CopyData when the target lies
 * on another file system. The folder lookups build on one another: environment variable first,
 * then a default under the home folder, and MoveToTrash finds its place the same way. DeleteFile,
 * MakeDir and MoveToTrash also consult the fault table shared with the file handles.
 */
#include "platform/fs.h"
#include "platform/file_handle.h"
#include "platform/path.h"
#include "platform/utf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
// The name serves only to decide `hidden`; everything else comes from `st`, which callers fill by
// following links. Anything that is not a folder counts as a file, pipes and devices too, so
// `regular` is what tells them apart.
static void Fill(const struct stat& st, const std::string& name, FileStat& out) {
  out = FileStat();
  out.kind = S_ISDIR(st.st_mode) ? FILE_KIND_DIR : FILE_KIND_FILE;
  out.regular = S_ISREG(st.st_mode);
  out.readOnly = !(st.st_mode & S_IWUSR);
  out.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
  out.size = out.kind == FILE_KIND_FILE ? int64_t(st.st_size) : 0;
  out.modifySec = int64_t(st.st_mtim.tv_sec);
  out.modifyNsec = int32_t(st.st_mtim.tv_nsec);
  out.device = uint64_t(st.st_dev);
  out.inode = uint64_t(st.st_ino);
}

// The last component, trailing slashes ignored: "/a/b/" gives "b", and "/" gives an empty string,
// which is why Fill tests for an empty name before looking at its first character.
static std::string BaseName(const std::string& p) {
  std::string s = p;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

bool Stat(std::u16string_view path, FileStat& out) {
  out = FileStat();
  if (path.empty()) return false;
  std::string p = SystemPath(path);
  struct stat st, lst;
  // Follows links, so a link whose target is gone fails here and is reported as absent.
  if (stat(p.c_str(), &st) != 0) return false;
  Fill(st, BaseName(p), out);
  // Without the trailing separators, which would make lstat follow the link.
  std::string q = p;
  while (q.size() > 1 && q.back() == '/') q.pop_back();
  out.link = lstat(q.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
  return true;
}

bool Exists(std::u16string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(SystemPath(path).c_str(), &st) == 0;
}

DirList::~DirList() { close(); }

bool DirList::open(std::u16string_view folder) {
  // Releases the previous listing, so one DirList can be opened again and again.
  close();
  path_ = folder.empty() ? std::string(".") : SystemPath(folder);
  dir_ = opendir(path_.c_str());
  return dir_ != nullptr;
}

bool DirList::next(std::u16string& name, FileStat& out) {
  if (!dir_) return false;
  DIR* d = static_cast<DIR*>(dir_);
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    struct stat st;
    // An entry that vanished is skipped.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The entry was first looked at without following it, to learn whether it is a link. For a
    // link the second look replaces `st` with the target's data, so kind and size describe the
    // target while `link` records the entry itself.
    bool link = S_ISLNK(st.st_mode);
    if (link && fstatat(dirfd(d), e->d_name, &st, 0) != 0) {
      out = FileStat(); // a link to nothing
      out.hidden = e->d_name[0] == '.';
    } else Fill(st, e->d_name, out);
    out.link = link;
    name = ToUtf16(e->d_name);
    return true;
  }
  return false;
}

void DirList::close() {
  if (dir_) closedir(static_cast<DIR*>(dir_));
  dir_ = nullptr;
}

bool SetReadOnly(std::u16string_view path, bool read_only) {
  if (path.empty()) return false;
  std::string p = SystemPath(path);
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return false;
  // Keeps the permission bits and drops the file type. Setting read-only takes write from
  // everyone, but clearing it gives write back to the owner alone: 0664 becomes 0444, then 0644.
  mode_t m = st.st_mode & 07777;
  m = read_only ? m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : m | S_IWUSR;
  return chmod(p.c_str(), m) == 0;
}

bool SetModifyTime(std::u16string_view path, int64_t sec, int32_t nsec) {
  if (path.empty()) return false;
  timespec t[2];
  // UTIME_OMIT leaves the access time as it is; only the second entry, the modification time, is
  // set.
  t[0].tv_sec = 0; t[0].tv_nsec = UTIME_OMIT;
  t[1].tv_sec = time_t(sec); t[1].tv_nsec = nsec;
  return utimensat(AT_FDCWD, SystemPath(path).c_str(), t, 0) == 0;
}

bool CopyPermissions(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  struct stat st;
  if (stat(SystemPath(from).c_str(), &st) != 0) return false;
  return chmod(SystemPath(to).c_str(), st.st_mode & 07777) == 0;
}

static bool CopyData(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  // Checked before the target is opened, since that opening truncates: a folder or device as
  // source fails with the target untouched.
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) { ::close(in); return false; }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) { ::close(in); return false; }
  static thread_local char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t r = read(in, buf, sizeof(buf));
    if (r < 0) { if (errno == EINTR) continue; ok = false; break; }
    if (r == 0) break;
    // A write may take less than it was given: if 40000 of 65536 bytes go through, the next round
    // writes the remaining 25536.
    for (ssize_t done = 0; done < r;) {
      ssize_t w = write(out, buf + done, size_t(r - done));
      if (w < 0) { if (errno == EINTR) continue; ok = false; break; }
      done += w;
    }
    if (!ok) break;
  }
  // The callers unlink the source once this returns true, so the data must have reached the disk
  // first. An error from close counts as a failed copy too.
  if (ok) ok = fsync(out) == 0;
  if (::close(out) != 0) ok = false;
  ::close(in);
  if (ok) {
    // Set after the last write, which would otherwise move the modification time again. A failure
    // here does not fail the copy.
    timespec t[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), t, 0);
  } else unlink(to.c_str());
  return ok;
}

bool MoveFile(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  std::string f = SystemPath(from), t = SystemPath(to);
  if (t == f) {
    // The lookup ignores case, so a new name that differs only in case
    // finds the file itself: the last component is taken as written.
    size_t cut = to.find_last_of(u"/\\");
    std::u16string_view name = cut == std::u16string_view::npos ? to : to.substr(cut + 1);
    std::string folder = cut == std::u16string_view::npos ? std::string(".") : SystemPath(to.substr(0, cut));
    t = folder + "/" + ToUtf8(name);
    if (t == f) return true;
  }
  if (rename(f.c_str(), t.c_str()) == 0) return true;
  // Only a target on another file system is worth copying for. CopyData takes regular files alone,
  // so a folder is not moved across.
  if (errno != EXDEV) return false;
  return CopyData(f, t) && unlink(f.c_str()) == 0;
}

bool MoveFileNoReplace(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || to.empty()) return false;
  std::string f = SystemPath(from), t = SystemPath(to);
  if (renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Kept because the calls below overwrite errno, and the choice between copying and linking still
  // depends on it.
  const int why = errno;
  if (why != EINVAL && why != ENOSYS && why != EXDEV) return false; // EEXIST among them
  // The file system cannot refuse for us: a file is linked under the new
  // name (which fails when it exists) and then unlinked; anything else
  // moves only while the name is free.
  struct stat st;
  if (lstat(f.c_str(), &st) != 0) return false;
  struct stat dest;
  // lstat rather than stat, so that a dangling link also counts as a name already taken.
  if (lstat(t.c_str(), &dest) == 0) return false;
  if (why == EXDEV || S_ISDIR(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return rename(f.c_str(), t.c_str()) == 0;
    int probe = open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); // claims the name
    if (probe < 0) return false;
    ::close(probe);
    if (CopyData(f, t) && unlink(f.c_str()) == 0) return true;
    // Gives the claimed name back: CopyData can fail before it opens the target, leaving the empty
    // claim behind. If only the unlink of the source failed, this removes the copy and the source
    // remains.
    unlink(t.c_str());
    return false;
  }
  if (link(f.c_str(), t.c_str()) != 0) return false;
  return unlink(f.c_str()) == 0;
}

bool DeleteFile(std::u16string_view path) {
  if (path.empty()) return false;
  std::string p = SystemPath(path);
  struct stat st;
  // Does not follow links, so a link to a folder is deleted as a link while a real folder is
  // refused.
  if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  int64_t error = 0;
  if (FileFaults().shouldFail("DeleteFile", error)) { // a file the disk will not let go, for tests
    errno = error ? int(error) : EACCES;
    return false;
  }
  return unlink(p.c_str()) == 0;
}

bool MakeDir(std::u16string_view path) {
  if (path.empty()) return false;
  int64_t error = 0;
  if (FileFaults().shouldFail("MakeDir", error)) { // a disk that refuses new folders, for tests
    errno = error ? int(error) : EACCES;
    return false;
  }
  return mkdir(SystemPath(path).c_str(), 0777) == 0;
}
bool RemoveDir(std::u16string_view path) { return !path.empty() && rmdir(SystemPath(path).c_str()) == 0; }

std::vector<DriveInfo> Drives() { return {DriveInfo{u"/", u"", DRIVE_KIND_DISK}}; }

// A variable set to nothing is treated as unset, so callers test only for an empty string.
static std::string Env(const char* name) {
  const char* v = getenv(name);
  return v && *v ? v : "";
}

static std::string Home() {
  std::string h = Env("HOME");
  if (!h.empty()) return h;
  passwd pw, *res = nullptr;
  char buf[4096];
  // pw_dir points into `buf`; the returned string copies it before the buffer goes away.
  if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &res) == 0 && res) return pw.pw_dir;
  return "";
}

static std::string DataHome() {
  std::string d = Env("XDG_DATA_HOME");
  return d.empty() ? Home() + "/.local/share" : d;
}

static std::string ConfigHome() {
  std::string d = Env("XDG_CONFIG_HOME");
  return d.empty() ? Home() + "/.config" : d;
}

// XDG_<NAME>_DIR from the environment or user-dirs.dirs, else ~/<fallback>.
static std::string UserDir(const char* name, const char* fallback) {
  std::string key = std::string("XDG_") + name + "_DIR";
  std::string v = Env(key.c_str());
  if (v.empty()) {
    std::ifstream f(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(f, line))
      if (line.rfind(key + "=", 0) == 0) {
        // With HOME=/home/u, the line XDG_DESKTOP_DIR="$HOME/Desk" loses its quotes and then the
        // five characters of $HOME, giving /home/u/Desk. The loop reads on, so the last matching
        // line wins.
        v = line.substr(key.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
      }
  }
  return v.empty() ? Home() + "/" + fallback : v;
}

std::u16string SpecialFolder(int kind) {
  std::string p;
  switch (kind) {
    case 1: p = UserDir("DESKTOP", "Desktop"); break;
    case 2: p = "/opt"; break;
    case 3:
    case 4: p = DataHome() + "/applications"; break;
    case 5: p = ConfigHome() + "/autostart"; break;
    case 7: p = UserDir("DOCUMENTS", "Documents"); break;
    case 8:
    case 9: p = DataHome(); break;
    case 10: p = "/usr/local/share"; break;
    default: return {};
  }
  return ToUtf16(p);
}

std::u16string UserName() {
  passwd pw, *res = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &res) == 0 && res) return ToUtf16(pw.pw_name);
  return ToUtf16(Env("USER"));
}

static std::string UrlEncodePath(const std::string& p) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15: a space becomes %20, and
  // the bytes C3 A9 become %C3%A9.
  for (unsigned char c : p) {
    if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
    else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
  }
  return out;
}

bool MoveToTrash(std::u16string_view path) {
  if (path.empty()) return false;
  int64_t error = 0;
  if (FileFaults().shouldFail("MoveToTrash", error)) { // a Trash that refuses, for tests
    errno = error ? int(error) : EACCES;
    return false;
  }
  std::string p = SystemPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Only the folder is resolved: a link is trashed as the link, and what it
  // points to (maybe far outside the named place) stays where it is.
  struct stat lst;
  std::string base = BaseName(p);
  if (lstat(p.c_str(), &lst) != 0 || base == "." || base == ".." || base == "/") return false;
  size_t      slash = p.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  char        dir[PATH_MAX];
  if (!realpath(parent.c_str(), dir)) return false;
  // realpath leaves a trailing slash only for the root, so dir[1] is zero just there: "/" and "x"
  // give "/x", "/tmp" and "x" give "/tmp/x".
  std::string abs = std::string(dir) + (dir[1] ? "/" : "") + base;
  std::string trash = DataHome() + "/Trash";
  std::string files = trash + "/files", info = trash + "/info";
  // Ordered from parent to child, because mkdir makes one level at a time. Folders already there
  // are fine.
  for (const std::string& d : {DataHome(), trash, files, info})
    if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return false;
  std::string name = base;
  // Claim a unique info file first: its exclusive creation reserves the name.
  int fd = -1;
  // Tries "a.txt", then "a.txt.1", "a.txt.2" and so on up to "a.txt.9998". Only a name already
  // taken leads to another try; other errors end the search.
  for (int n = 1; n < 10000; n++) {
    fd = open((info + "/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    if (errno != EEXIST) return false;
    name = base + "." + std::to_string(n);
  }
  if (fd < 0) return false;
  char date[32];
  time_t now = time(nullptr);
  tm lt;
  localtime_r(&now, &lt);
  strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &lt);
  std::string text = "[Trash Info]\nPath=" + UrlEncodePath(abs) + "\nDeletionDate=" + date + "\n";
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  // The record is complete before the file moves. There is no copying here: a file on another file
  // system than the Trash stays put, and its record is removed again.
  if (ok && rename(abs.c_str(), (files + "/" + name).c_str()) == 0) return true;
  unlink((info + "/" + name + ".trashinfo").c_str());
  return false;
}
} // namespace Platform
