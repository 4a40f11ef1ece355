// The file form of DateTime (with the other file forms, on top of File).
#include "base/date_time.h"
#include "file/file.h"

namespace MV {
Bool DateTime::save(File& f) const {
  Byte b[9] = {second, minute, hour, day, month, Byte(year), Byte(year >> 8), Byte(year >> 16), Byte(year >> 24)};
  return f.put(b, 9);
}

Bool DateTime::load(File& f) {
  Byte b[9];
  if (!f.get(b, 9)) {
    zero();
    return false;
  }
  second = b[0];
  minute = b[1];
  hour = b[2];
  day = b[3];
  month = b[4];
  year = Int(UInt(b[5]) | UInt(b[6]) << 8 | UInt(b[7]) << 16 | UInt(b[8]) << 24);
  return true;
}
} // namespace MV
