#include "pak_tool.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "base/date_time.h"
#include "base/memb.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace MV {
namespace {
constexpr I64 UNIX_EPOCH_SECONDS = 719528LL * 86400; // DateTime::seconds() of 1970-01-01

std::u16string_view View(const Str& s) { return std::u16string_view(s() ? s() : u"", size_t(s.length())); }

Str Join(const Str& folder, const Str& name) {
  if (!folder.is()) return name;
  return IsSlash(folder.last()) ? folder + name : folder + "/" + name;
}

// A symbolic link to a folder: not followed, so that a link cycle cannot
// make the walk endless.
Bool FolderLink(const Str& path) {
  struct stat st;
  std::string p = Platform::SystemPath(View(path));
  return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct Walker {
  Memb<File> data{256}; // the files' bytes; nodes point here, and Memb elements never move
  Str        error;

  Bool add(const Str& folder, Memb<PakNode>& nodes) {
    Platform::DirList list;
    if (!list.open(View(folder))) {
      error = S + "can't list '" + folder + "'";
      return false;
    }
    std::u16string    name;
    Platform::FileStat st;
    while (list.next(name, st)) {
      Str      path = Join(folder, Str(name.c_str()));
      PakNode& node = nodes.New();
      DateTime time;
      time.fromSeconds(st.modifySec + UNIX_EPOCH_SECONDS);
      if (st.kind == Platform::FILE_KIND_DIR) {
        if (FolderLink(path)) {
          nodes.removeLast();
          continue;
        }
        node.set(Str(name.c_str()), null, &time, true, 0, true);
        if (!add(path, node.children)) return false;
      } else {
        File  in;
        File& bytes = data.New();
        bytes.writeMem();
        if (!in.readStdTry(path) || !in.copy(bytes) || !bytes.writeOK()) {
          error = S + "can't read '" + path + "'";
          return false;
        }
        node.set(Str(name.c_str()), bytes, &time);
      }
    }
    return true;
  }
};

Bool MakeDirs(const Str& path) {
  Str sofar;
  for (Int i = 0; i <= path.length(); i++) {
    Char c = path[i];
    if (c && !IsSlash(c)) continue;
    sofar = Str(path);
    sofar.clip(i);
    if (!sofar.is() || IsDrive(sofar)) continue;
    Platform::FileStat st;
    if (Platform::Stat(View(sofar), st)) {
      if (st.kind != Platform::FILE_KIND_DIR) return false;
    } else if (!Platform::MakeDir(View(sofar))) {
      return false;
    }
  }
  return true;
}

Str Hex(UInt v) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%08X", v);
  return Str(buf);
}

Str Right(const Str& s, Int width) {
  Str out;
  for (Int i = s.length(); i < width; i++) out += ' ';
  return out + s;
}
} // namespace

Bool PakSafePath(const Str& path) {
  if (!path.is()) return false;
  Str part;
  for (Int i = 0, first = 1; i <= path.length(); i++) {
    Char c = path[i];
    if (c && !IsSlash(c)) {
      part += c;
      continue;
    }
    // An empty component also catches a leading separator (an absolute path).
    if (!part.is() || Equal(part(), u".") || Equal(part(), u"..")) return false;
    if (first && (IsDrive(part) || (part.length() >= 2 && part[1] == ':'))) return false;
    first = 0;
    part.clear();
  }
  return true;
}

Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc, Str& error) {
  Platform::FileStat st;
  if (!Platform::Stat(View(folder), st) || st.kind != Platform::FILE_KIND_DIR) {
    error = S + "'" + folder + "' is not a folder";
    return false;
  }
  // The folder is one top node stored shortened: its content becomes the roots.
  Memb<PakNode> top;
  Walker        walker;
  PakNode&      root = top.New();
  root.set(GetBase(folder), null, null, true, 0, true);
  if (!walker.add(folder, root.children)) {
    error = walker.error;
    return false;
  }
  if (!PakCreate(top, pak_name, UInt(PAK_SHORTEN) | (set_crc ? UInt(PAK_SET_CRC) : 0u), null, compress, level)) {
    error = S + "can't write '" + pak_name + "'";
    return false;
  }
  return true;
}

Str PakListing(const Pak& pak) {
  Str out;
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    out += (e.flags & PAK_FILE_FOLDER) ? 'D' : '-';
    out += (e.flags & PAK_FILE_COMPRESSED) ? 'C' : '-';
    out += (e.flags & PAK_FILE_REMOVED) ? 'R' : '-';
    out += Right(S + e.dataSize, 11);
    out += Right(S + e.dataSizeStored, 11);
    out += ' ';
    out += Hex(e.dataCrc32);
    out += ' ';
    out += e.modifyTime.valid() ? e.modifyTime.asText(true) : Str("-------------------");
    out += ' ';
    out += pak.fullName(i);
    out += '\n';
  }
  return out;
}

Bool PakExtract(const Pak& pak, const Str& folder, Str& refused, Str& error) {
  if (!MakeDirs(folder)) {
    error = S + "can't create '" + folder + "'";
    return false;
  }
  File src; // one handle for every entry
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    if (e.flags & PAK_FILE_REMOVED) continue;
    Str rel = pak.fullName(i);
    if (!PakSafePath(rel)) {
      refused.line();
      refused += rel;
      continue;
    }
    Str  path = Join(folder, rel);
    Bool dir = (e.flags & PAK_FILE_FOLDER) || e.childrenNum > 0;
    if (!MakeDirs(dir ? path : GetPath(path))) {
      error = S + "can't create '" + path + "'";
      return false;
    }
    if (dir) continue;
    File dest;
    if (!src.readTry(pak, e)) {
      error = S + "can't read '" + rel + "'";
      return false;
    }
    if (!dest.writeTry(path) || !src.copy(dest) || !dest.close()) {
      error = S + "can't write '" + path + "'";
      return false;
    }
    if (e.modifyTime.valid())
      Platform::SetModifyTime(View(path), e.modifyTime.seconds() - UNIX_EPOCH_SECONDS, 0);
  }
  return true;
}
} // namespace MV
