// mvpak create: the walk over a folder that builds the pak's tree of disk
// files, refusing the names a pak cannot give back, then the creation.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../common/tool_file.h"
#include "base/date_time.h"
#include "base/memb.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "pak_tool.h"
#include "platform/path.h"
#include "tool_text.h"

namespace MV {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t        n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (!n || i + n > s.size()) return false;
    unsigned cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; k++) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += n;
  }
  return true;
}

// A name as it may be shown: bytes that are not UTF-8 as \xNN.
std::string Shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    size_t k = i + 1;
    while (k <= s.size() && !ValidUtf8(s.substr(i, k - i)) && k - i < 4) k++;
    if (k <= s.size() && ValidUtf8(s.substr(i, k - i))) {
      out += s.substr(i, k - i);
      i = k - 1;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", static_cast<unsigned char>(s[i]));
      out += hex;
    }
  }
  return out;
}

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool  operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};

struct Walker {
  std::vector<Identity> open;      // the folders from the top down to the one being listed
  Identity              out_dir;   // the folder the pak is written to
  std::string           out_base;  // and its name there
  bool                  out_known = false;
  Identity              out_file;  // the pak itself, when it exists already
  bool                  out_exists = false;
  Str                   problems;  // names the pak cannot give back, one a line
  std::string           failure;   // what ended the walk
  bool                  stop = false; // an unreadable file or folder ends the walk
  PakToolReport*        report;

  // Left out (or, with `stop`, the end of the walk); false when the walk ends.
  bool unreadable(const std::string& path, const std::string& why) {
    std::string line = "can't read '" + path + "': " + why;
    if (stop) {
      failure = line;
      return false;
    }
    report->unreadable.line();
    report->unreadable += FromUtf8(line);
    return true;
  }

  void warn(const std::string& path, const char* why) {
    report->warnings.line();
    report->warnings += FromUtf8("skipped '" + path + "': " + why);
    report->skipped++;
  }
  void problem(const std::string& text) {
    problems.line();
    problems += FromUtf8(text);
  }

  // The pak being written, or a temporary file of a creation of it.
  bool isOutput(const Identity& folder, const std::string& name, const Identity& file) const {
    if (out_exists && file == out_file) return true;
    if (!out_known || !(folder == out_dir)) return false;
    if (name == out_base) return true;
    if (name.size() <= out_base.size() + 5 || name.compare(0, out_base.size() + 1, out_base + ".") ||
        name.compare(name.size() - 4, 4, ".tmp"))
      return false;
    for (size_t i = out_base.size() + 1; i < name.size() - 4; i++)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  }

  // The names in the folder `sys`, sorted; false with the system's reason.
  static bool List(const std::string& sys, std::vector<std::string>& names, std::string& why) {
    names.clear();
    DIR* dir = opendir(sys.c_str());
    if (!dir) {
      why = SystemReason();
      return false;
    }
    errno = 0;
    while (dirent* d = readdir(dir)) {
      std::string name = d->d_name;
      if (name != "." && name != "..") names.push_back(name);
      errno = 0;
    }
    int read_error = errno;
    closedir(dir);
    if (read_error) {
      why = SystemReason(read_error);
      return false;
    }
    std::sort(names.begin(), names.end());
    return true;
  }

  // Whether the file opens for reading, with the system's reason when not.
  static bool Readable(const std::string& path, std::string& why) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      why = SystemReason();
      return false;
    }
    close(fd);
    return true;
  }

  // The folder `sys` holds `names`; `shown` is its path below the top as
  // messages give it ("" for the top).
  bool add(const std::string& sys, const std::string& shown, const std::vector<std::string>& names,
           Memb<PakNode>& nodes) {
    std::vector<std::pair<Str, std::string>> kept; // engine name, shown path: for the case check
    for (const std::string& name : names) {
      std::string path = sys + "/" + name, rel = shown.empty() ? name : shown + "/" + name;
      if (!ValidUtf8(name)) {
        problem("'" + Shown(rel) + "': the name is not valid UTF-8");
        continue;
      }
      if (name.find('\\') != std::string::npos) {
        problem("'" + rel + "': the name holds \"\\\", the separator of folders in a pak");
        continue;
      }
      Str engine_name = FromUtf8(name);
      if (shown.empty() && !PakSafePath(engine_name)) {
        problem("'" + rel + "': extraction would take the name for a drive");
        continue;
      }
      struct stat st;
      if (stat(path.c_str(), &st) != 0) {
        struct stat link;
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
          warn(rel, errno == ELOOP ? "a loop of symbolic links" : "a symbolic link to nothing");
          continue;
        }
        if (!unreadable(path, SystemReason())) return false;
        continue;
      }
      Identity id{st.st_dev, st.st_ino};
      if (isOutput(open.back(), name, id)) continue;
      DateTime time;
      time.fromSeconds(I64(st.st_mtime) + UNIX_EPOCH_SECONDS);
      if (S_ISDIR(st.st_mode)) {
        if (std::find(open.begin(), open.end(), id) != open.end()) {
          warn(rel, "a link to a folder it lies in");
          continue;
        }
        std::vector<std::string> inside;
        std::string              why;
        if (!List(path, inside, why)) {
          if (!unreadable(path, why)) return false;
          continue;
        }
        PakNode& node = nodes.New();
        node.set(engine_name, null, &time, true, 0, true);
        open.push_back(id);
        bool ok = add(path, rel, inside, node.children);
        open.pop_back();
        if (!ok) return false;
      } else if (S_ISREG(st.st_mode)) {
        std::string why;
        if (!Readable(path, why)) {
          if (!unreadable(path, why)) return false;
          continue;
        }
        nodes.New().setDisk(engine_name, FromUtf8(path), &time);
        report->files++;
        report->bytesIn += st.st_size;
      } else {
        warn(rel, "not a file or folder");
        continue;
      }
      kept.emplace_back(engine_name, rel);
    }

    // A pak keeps one entry of names equal but for case.
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return Compare(a.first(), b.first()) < 0; });
    for (size_t i = 1; i < kept.size(); i++)
      for (size_t k = i; k-- > 0 && !Compare(kept[k].first(), kept[i].first());)
        problem("'" + kept[k].second + "' and '" + kept[i].second + "': the names differ only in case");
    return true;
  }
};
} // namespace

Bool PakFolder(const Str& folder, const Str& pak_name, const PakCreateOptions& options, PakToolReport& report,
               Str& error, PakProgress* progress) {
  report = PakToolReport();
  std::string top = Platform::SystemPath(View(folder)), out = Platform::SystemPath(View(pak_name));
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  struct stat st;
  if (stat(top.c_str(), &st) != 0) {
    error = FromUtf8("can't read '" + top + "': " + SystemReason());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = FromUtf8("'" + top + "' is not a folder");
    return false;
  }
  // Where the pak goes is checked before the work: a folder of its name, or
  // a folder that takes no new file, would fail only at the end.
  std::string why;
  if (!ToolFile::CheckWritable(out, why)) {
    error = FromUtf8(why);
    return false;
  }

  Walker walker;
  walker.report = &report;
  walker.stop = options.stopOnError;
  walker.open.push_back({st.st_dev, st.st_ino});
  walker.out_base = out.substr(out.rfind('/') + 1); // npos + 1: the whole name
  struct stat o;
  if (stat(ToolFile::Parent(out).c_str(), &o) == 0) walker.out_known = true, walker.out_dir = {o.st_dev, o.st_ino};
  if (stat(out.c_str(), &o) == 0) walker.out_exists = true, walker.out_file = {o.st_dev, o.st_ino};

  // The folder is one top node stored shortened: its content becomes the roots.
  Memb<PakNode>            nodes;
  PakNode&                 root = nodes.New();
  std::vector<std::string> names;
  root.set(GetBase(folder), null, null, true, 0, true);
  if (!Walker::List(top, names, why)) {
    error = FromUtf8("can't read '" + top + "': " + why);
    return false;
  }
  if (!walker.add(top, "", names, root.children)) {
    error = FromUtf8(walker.failure);
    return false;
  }
  if (walker.problems.is()) {
    error = S + "these names cannot be stored in a pak and read back as they are:\n" + walker.problems;
    return false;
  }

  PakProgress own;
  if (!progress) progress = &own;
  // An interrupt while the pak is written removes its temporary file.
  static std::string partial;
  partial = Platform::SystemPath(View(PakTempName(pak_name)));
  PakToolPartialFile = partial.c_str();
  Bool ok = PakCreate(nodes, pak_name, UInt(PAK_SHORTEN) | (options.crc ? UInt(PAK_SET_CRC) : 0u), null,
                      options.compress, options.level, progress);
  PakToolPartialFile = null;
  if (!ok) {
    error = progress->error.is() ? progress->error : S + "can't write '" + FromUtf8(out) + "'";
    return false;
  }
  if (stat(out.c_str(), &o) == 0) report.bytesOut = o.st_size;
  return true;
}

Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc,
               PakToolReport& report, Str& error) {
  PakCreateOptions options;
  options.compress = compress;
  options.level = level;
  options.crc = set_crc;
  return PakFolder(folder, pak_name, options, report, error);
}

Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc, Str& error) {
  PakToolReport report;
  return PakFolder(folder, pak_name, compress, level, set_crc, report, error);
}
} // namespace MV
