#include "platform/file_handle.h"
#include "platform/call_log.h"
#include "platform/path.h"
#include "platform/utf.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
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
  if (!FileFaults().armed() || !FileFaults().shouldFail(function, error)) return false;
  errno = error > 0 ? int(error) : EIO;
  return true;
}
} // namespace

int FileOpen(std::u16string_view path, FileAccess access) {
  int64_t length;
  return FileOpen(path, access, length);
}

namespace {
// An existing file opened for reading: the name as given (folded) first;
// where it opens, SystemPath would have found it as it stands (without a
// look at the disk of its own); only a name that is not there goes through
// SystemPath's case-insensitive search.
int OpenExisting(std::u16string_view path, int flags) {
  std::string plain = ToUtf8(path);
  for (char& c : plain) if (c == '\\') c = '/';
  if (HasDotParts(std::string_view(plain))) plain = FoldPath(std::string_view(plain));
  int fd;
  do fd = ::open(plain.c_str(), flags); while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && CaseInsensitivePaths()) {
    std::string sys = SystemPath(path);
    if (sys != plain) do fd = ::open(sys.c_str(), flags); while (fd < 0 && errno == EINTR);
  }
  return fd;
}

// The length of a file opened for reading; false for a folder, which is not a file.
bool ReadableLength(int fd, int64_t& length, bool& regular) {
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  length = int64_t(st.st_size);
  regular = S_ISREG(st.st_mode);
  return true;
}
} // namespace

int FileOpen(std::u16string_view path, FileAccess access, int64_t& length) {
  length = 0;
  if (path.empty() || Faulted("FileOpen")) return -1;
  int fd;
  switch (access) {
    case FILE_ACCESS_READ: {
      fd = OpenExisting(path, O_RDONLY | O_CLOEXEC);
      bool regular;
      if (fd >= 0 && !ReadableLength(fd, length, regular)) { ::close(fd); return -1; }
      return fd;
    }
    case FILE_ACCESS_WRITE:
    case FILE_ACCESS_APPEND: {
      int flags = O_CLOEXEC | O_WRONLY | O_CREAT | (access == FILE_ACCESS_WRITE ? O_TRUNC : 0);
      std::string sys = SystemPath(path);
      do fd = ::open(sys.c_str(), flags, 0666); while (fd < 0 && errno == EINTR);
      if (fd >= 0 && access == FILE_ACCESS_APPEND) {
        length = FileLength(fd);
        if (length < 0) { ::close(fd); return -1; }
      }
      return fd;
    }
    default: return -1;
  }
}

int FileOpenReading(std::u16string_view path) {
  if (path.empty() || Faulted("FileOpen")) return -1;
  // Not blocking: a pipe or terminal opened by name does not hold the
  // opening up waiting for bytes (its read comes back empty-handed and the
  // length is taken as FileOpen takes it); regular files ignore the flag.
  return OpenExisting(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool FileReadFirst(int fd, void* data, int64_t size, int64_t& got, int64_t& length) {
  got = length = 0;
  ssize_t r = -1;
  // While a test arms faults, reads are left to FileRead, whose faults
  // they count on.
  const bool reads = size > 0 && !FileFaults().armed();
  if (reads) do r = ::read(fd, data, size_t(size)); while (r < 0 && errno == EINTR);
  if (reads && r < 0 && errno == EISDIR) return false; // a folder is not a file
  bool regular = true;
  if (r >= 0 && r < size) {
    // A read of a file that comes back short has met its end.
    length = got = r;
  } else {
    // Filled (more may follow) or failed (later reads try again): the
    // length from the file itself.
    if (!ReadableLength(fd, length, regular)) return false;
    got = r > 0 ? r : 0;
  }
  if (!regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK); // later reads wait, as FileOpen's
  return true;
}

int FileOpenRead(std::u16string_view path, void* data, int64_t size, int64_t& got, int64_t& length) {
  got = length = 0;
  int fd = FileOpenReading(path);
  if (fd >= 0 && !FileReadFirst(fd, data, size, got, length)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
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
