// The FTP client's listing readers: the names of NLST and the Unix long form
// of LIST. Input: the listing's bytes. Every kept entry has a name, a kind
// of file, folder or link and a size that is not negative.
#include <cstddef>
#include <cstdint>

#include "net/ftp_list.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Char8* text = reinterpret_cast<const Char8*>(data);
  Int          n = Int(size);
  Memc<Str>    names;
  FtpListNames(text, n, names);
  for (Int i = 0; i < names.elms(); i++)
    if (!names[i].is()) __builtin_trap();
  Memc<FtpFile> files;
  FtpListFiles(text, n, files);
  for (Int i = 0; i < files.elms(); i++) {
    const FtpFile& f = files[i];
    if (!f.name.is() || f.size < 0 || (f.type != FSTD_FILE && f.type != FSTD_DIR && f.type != FSTD_LINK)) __builtin_trap();
    if (f.modifyTimeUTC.month < 1 || f.modifyTimeUTC.month > 12 || f.modifyTimeUTC.second) __builtin_trap();
  }
  return 0;
}
