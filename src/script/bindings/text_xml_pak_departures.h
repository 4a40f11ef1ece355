// Hand-written functions behind text-file, XML and compression bindings
// whose texts take a pak or a source that the engine takes as const (the
// lists name them with via=). A method's object comes first.
#pragma once
#include "file/file_text.h"
#include "file/pak.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "misc/compress.h"

namespace MV::Departure {
inline Bool FileTextReadPak(FileText& f, const Str& name, Pak& pak) { return f.read(name, pak); }
inline Bool FileXmlReadPak(FileXml& f, const Str& name, Pak& pak) { return f.read(name, pak); }
inline Bool XmlDataLoadPak(XmlData& x, const Str& name, Pak& pak) { return x.load(name, pak); }
inline Bool ZLIBCompressP(Ptr dest, Int& dest_size, Ptr src, Int src_size, Int level) {
  return ZLIBCompress(dest, dest_size, src, src_size, level);
}
inline Bool ZLIBDecompressP(Ptr dest, Int& dest_size, Ptr src, Int src_size) {
  return ZLIBDecompress(dest, dest_size, src, src_size);
}
} // namespace MV::Departure
