// Shared by the command-line tools: reading a file whole, and writing one
// whole or not at all, with the system's reason for a failure. A file is
// written to a temporary file beside it ("<name>.<process id>.tmp") and
// renamed over it once complete, so that a full disk or an interrupted run
// never leaves a part of it, and an existing file stays as it was.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace ToolFile {
// The system's reason for `code` ("failed" for none).
inline std::string Reason(int code) { return code ? std::strerror(code) : "failed"; }

// The whole file; false with "can't read '<path>': <reason>" in `error`.
inline bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  int fd;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  int         code = fd < 0 ? errno : 0;
  struct stat st;
  if (!code && fstat(fd, &st) != 0) code = errno;
  if (!code && S_ISDIR(st.st_mode)) code = EISDIR;
  char buf[1 << 16];
  while (!code) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = errno;
    if (n <= 0) break;
    bytes.append(buf, size_t(n));
  }
  if (fd >= 0) close(fd);
  if (!code) return true;
  bytes.clear();
  error = "can't read '" + path + "': " + Reason(code);
  return false;
}

// The folder a path lies in: "." for a bare name, "/" for one at the root.
inline std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a file may be written at `path` (checked before long work): its
// folder exists and takes new files, and `path` is no folder itself. False
// with "can't write '<path>': <reason>" in `error`.
inline bool CheckWritable(const std::string& path, std::string& error) {
  std::string dir = Parent(path);
  struct stat st;
  int         code = 0;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) code = EISDIR;
  else if (stat(dir.c_str(), &st) != 0) code = errno;
  else if (!S_ISDIR(st.st_mode)) code = ENOTDIR;
  else if (access(dir.c_str(), W_OK | X_OK) != 0) code = errno;
  if (!code) return true;
  error = "can't write '" + path + "': " + Reason(code);
  return false;
}

// `path` holds `bytes` once this returns true; on false (with "can't write
// '<path>': <reason>" in `error`) it is unchanged and no temporary file is
// left.
inline bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  int         fd;
  do fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  int code = fd < 0 ? errno : 0;
  for (size_t at = 0; !code && at < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) code = n < 0 ? errno : ENOSPC;
    else at += size_t(n);
  }
  if (fd >= 0 && close(fd) != 0 && !code) code = errno;
  if (!code) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) code = EISDIR; // rename would name the folder's reason
    else if (rename(temp.c_str(), path.c_str()) != 0) code = errno;
  }
  if (!code) return true;
  if (fd >= 0) unlink(temp.c_str());
  error = "can't write '" + path + "': " + Reason(code);
  return false;
}
} // namespace ToolFile
