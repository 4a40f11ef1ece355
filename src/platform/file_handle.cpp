#include "platform/file_handle.h"
#include "platform/call_log.h"
#include "platform/path.h"
#include "platform/utf.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
FaultTable& FileFaults() {
  static FaultTable table;
  return table;
}

namespace {
// An armed fault's result is the errno to leave (EIO when 0).
bool Faulted(const char* function) {
  int64_t error;
  if (!FileFaults().shouldFail(function, error)) return false;
  errno = error > 0 ? int(error) : EIO;
  return true;
}
} // namespace

int FileOpen(std::u16string_view path, FileAccess access) {
  int64_t length;
  return FileOpen(path, access, length);
}

int FileOpen(std::u16string_view path, FileAccess access, int64_t& length) {
  length = 0;
  if (path.empty() || Faulted("FileOpen")) return -1;
  int flags = O_CLOEXEC;
  switch (access) {
    case FILE_ACCESS_READ: flags |= O_RDONLY; break;
    case FILE_ACCESS_WRITE: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FILE_ACCESS_APPEND: flags |= O_WRONLY | O_CREAT; break;
    default: return -1;
  }
  int fd;
  if (access == FILE_ACCESS_READ) {
    // The name as given (folded) first: where it opens, SystemPath would have found it
    // as it stands (without a look at the disk of its own); only a name
    // that is not there goes through SystemPath's case-insensitive search.
    std::string plain = ToUtf8(path);
    for (char& c : plain) if (c == '\\') c = '/';
    if (HasDotParts(std::string_view(plain))) plain = FoldPath(std::string_view(plain));
    do fd = ::open(plain.c_str(), flags); while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && CaseInsensitivePaths()) {
      std::string sys = SystemPath(path);
      if (sys != plain) do fd = ::open(sys.c_str(), flags); while (fd < 0 && errno == EINTR);
    }
  } else {
    std::string sys = SystemPath(path);
    do fd = ::open(sys.c_str(), flags, 0666); while (fd < 0 && errno == EINTR);
  }
  if (fd >= 0 && access == FILE_ACCESS_READ) { // a folder is not a file
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) { ::close(fd); return -1; }
    length = int64_t(st.st_size);
  } else if (fd >= 0 && access == FILE_ACCESS_APPEND) {
    length = FileLength(fd);
    if (length < 0) { ::close(fd); return -1; }
  }
  return fd;
}

int64_t FileRead(int fd, void* data, int64_t size) {
  if (fd < 0 || size < 0 || Faulted("FileRead")) return -1;
  int64_t done = 0;
  while (done < size) {
    ssize_t r = ::read(fd, static_cast<char*>(data) + done, size_t(size - done));
    if (r < 0) { if (errno == EINTR) continue; return done ? done : -1; }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool FileWrite(int fd, const void* data, int64_t size) {
  if (fd < 0 || size < 0 || Faulted("FileWrite")) return false;
  int64_t done = 0;
  while (done < size) {
    ssize_t w = ::write(fd, static_cast<const char*>(data) + done, size_t(size - done));
    if (w < 0) { if (errno == EINTR) continue; return false; }
    if (w == 0) return false;
    done += w;
  }
  return true;
}

int64_t FileSeek(int fd, int64_t pos) {
  if (fd < 0 || pos < 0) return -1;
  off_t r = ::lseek(fd, off_t(pos), SEEK_SET);
  return r < 0 ? -1 : int64_t(r);
}

int64_t FileLength(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return -1;
  return int64_t(st.st_size);
}

bool FileClose(int fd) {
  if (fd < 0) return false;
  bool faulted = Faulted("FileClose");
  return ::close(fd) == 0 && !faulted;
}
} // namespace Platform
