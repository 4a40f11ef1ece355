// Hand-written functions behind file bindings: the stream's position tests
// computed in 64 bits, pak forms over the engine's const archive, and the
// inequality of file records (the lists name them with via=). A method's
// object comes first.
#pragma once
#include "file/file.h"
#include "file/file_info.h"
#include "file/fs_copy.h"
#include "file/pak.h"

namespace MV::Departure {
// The end is reached when the position is not below the size, both taken
// as unsigned 64-bit numbers; a skip moves by the wrapped 64-bit sum.
inline Bool FileEnd(const File& f) { return U64(f.pos()) >= U64(f.size()); }
inline I64  FileLeft(const File& f) { return I64(U64(f.size()) - U64(f.pos())); }
inline Bool FileSkip(File& f, I64 n) { return f.pos(I64(U64(f.pos()) + U64(n))); }

inline Bool FileGet(File& f, Ptr dest, Int n) { return f.get(dest, n); }

inline Bool  FileReadTryPakFile(File& f, Pak& pak, const PakFile& file) { return f.readTry(pak, file); }
inline Bool  FileReadTryNamePak(File& f, const Str& name, Pak& pak) { return f.readTry(name, pak); }
inline File& FileReadPakFile(File& f, Pak& pak, const PakFile& file) { return f.read(pak, file); }
inline File& FileReadNamePak(File& f, const Str& name, Pak& pak) { return f.read(name, pak); }

inline Bool FCopyPakFile(Pak& pak, const PakFile& file, const Str& dest, Int buf_size, Ptr buf, Bool overwrite,
                         Secure* dest_secure) {
  return FCopy(pak, file, dest, buf_size, buf, overwrite, dest_secure);
}
inline Bool FCopyPak(Pak& pak, const Str& dest, Int buf_size, Ptr buf, Bool overwrite, Secure* dest_secure) {
  return FCopy(pak, dest, buf_size, buf, overwrite, dest_secure);
}

inline Bool FileInfoNe(const FileInfo& a, const FileInfo& b) { return !(a == b); }
} // namespace MV::Departure
