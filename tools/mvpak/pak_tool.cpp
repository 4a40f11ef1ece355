// What the three commands share: the file an interrupted run removes, and
// the listing.
#include "pak_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "file/pak.h"
#include "file/pak_create.h"
#include "platform/path.h"
#include "tool_text.h"

namespace MV {
// Holds a borrowed pointer, not a copy: the text must stay alive and unchanged until null is
// stored here again, since the handler may read it at any moment.
std::atomic<const char*> PakToolPartialFile{null};

namespace {
void OnInterrupt(int sig) {
  if (const char* partial = PakToolPartialFile.load()) unlink(partial); // async-signal-safe
  // The default action goes back first, so the raised signal ends the process as that signal
  // would. With this handler still set, raising would only run it again.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
} // namespace

void PakToolCatchInterrupts() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

namespace {
// Right-aligned in `width` characters.
void PutRight(std::string& out, const std::string& s, size_t width) {
  if (s.size() < width) out.append(width - s.size(), ' ');
  out += s;
}

std::string Line(const Pak& pak, Int i) {
  const PakFile& e = pak.file(i);
  std::string    out;
  out += (e.flags & PAK_FILE_FOLDER) ? 'D' : '-';
  out += (e.flags & PAK_FILE_COMPRESSED) ? 'C' : '-';
  out += (e.flags & PAK_FILE_REMOVED) ? 'R' : '-';
  // The width is a minimum: a number of more than 11 digits is written whole and shifts the
  // columns after it.
  PutRight(out, std::to_string(e.dataSize), 11);
  PutRight(out, std::to_string(e.dataSizeStored), 11);
  char crc[16];
  std::snprintf(crc, sizeof(crc), " %08X ", e.dataCrc32);
  out += crc;
  out += e.modifyTime.valid() ? Utf8(e.modifyTime.asText(true)) : "-------------------";
  out += ' ';
  out += Utf8(pak.fullName(i));
  out += '\n';
  return out;
}
} // namespace

Bool ParsePakCreateOptions(const std::vector<std::string>& args, PakCreateOptions& options, std::string& error) {
  static const char* const methods[] = {"none", "zlib", "lzma", "snappy", "rle"};
  options = PakCreateOptions();
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a == "--crc" || a == "--stop-on-error") {
      (a == "--crc" ? options.crc : options.stopOnError) = true;
      continue;
    }
    if (a != "-c" && a != "-l") {
      error = "unknown option '" + a + "'";
      return false;
    }
    if (i + 1 == args.size()) {
      error = "option " + a + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "-c -l" reports "-l" as an
    // unknown method.
    const std::string& v = args[++i];
    if (a == "-c") {
      // The index found here is cast to COMPRESS_TYPE, so `methods` must follow the order of that
      // enum and hold COMPRESS_NUM names, or the loop reads past its end.
      Int m = 0;
      while (m < COMPRESS_NUM && v != methods[m]) m++;
      if (m == COMPRESS_NUM) {
        error = "unknown compression method '" + v + "' (use none, zlib, lzma, snappy or rle)";
        return false;
      }
      options.compress = COMPRESS_TYPE(m);
    } else {
      if (v.size() != 1 || v[0] < '0' || v[0] > '9') {
        error = "the level must be a whole number from 0 to 9, not '" + v + "'";
        return false;
      }
      options.level = v[0] - '0';
    }
  }
  return true;
}

std::string PakLoadFailure(const Str& name) {
  std::string path = Platform::SystemPath(View(name));
  int         fd;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return SystemReason();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int code = errno;
    close(fd);
    return SystemReason(code);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return S_ISDIR(st.st_mode) ? SystemReason(EISDIR) : "not a regular file";
  }
  unsigned char head[5];
  ssize_t       n;
  do n = read(fd, head, sizeof(head));
  while (n < 0 && errno == EINTR);
  // Kept before close(), which may change errno.
  int code = errno;
  close(fd);
  if (n < 0) return SystemReason(code);
  // Four bytes are enough for this check; the fifth is looked at only when five were read.
  if (n < 4 || std::memcmp(head, "PAK", 3) || head[3] > 1) return "not a pak file";
  // The low seven bits are the number shown and the top bit adds "or more": 0x03 gives "3", 0x83
  // gives "3 or more".
  if (head[3] == 1 && n == 5 && head[4] > 2)
    return "a pak of a newer version (" + std::to_string(head[4] & 0x7F) + (head[4] & 0x80 ? " or more" : "") +
           ") than this program reads";
  return "its header is damaged or the file is cut short";
}

std::string PakProgressText(const PakProgress& p) {
  char text[96];
  // The counters are read one after another while the work may go on, so the line is no exact
  // snapshot. Megabytes are decimal, 1e6 bytes.
  std::snprintf(text, sizeof(text), "%d/%d files, %.1f of %.1f MB", p.files.load(), p.totalFiles.load(),
                double(p.bytes) / 1e6, double(p.totalBytes) / 1e6);
  return text;
}

Str PakListLine(const Pak& pak, Int i) { return FromUtf8(Line(pak, i)); }

void PakList(const Pak& pak, std::FILE* out) {
  for (Int i = 0; i < pak.files(); i++) {
    std::string line = Line(pak, i);
    std::fwrite(line.data(), 1, line.size(), out);
  }
}

Str PakListing(const Pak& pak) {
  std::string all;
  // Joined as UTF-8 and converted once at the end, not line by line.
  for (Int i = 0; i < pak.files(); i++) all += Line(pak, i);
  return FromUtf8(all);
}
} // namespace MV
