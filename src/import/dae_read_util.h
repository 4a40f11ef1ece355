// Small helpers the COLLADA readers share: the current item's name compared
// in place (a document has millions of items, most of them numbers).
#pragma once
#include "base/text_compare.h"
#include "file/xml.h"

namespace MV {
inline Bool DaeIs(const FileXml& x, CChar8* name) { return Equal(x()(), name); }
inline Bool DaeChild(const FileXml& x, CChar8* name) { return x.type() == XML_NODE && DaeIs(x, name); }
inline Bool DaeParam(const FileXml& x, CChar8* name) { return x.type() == XML_PARAM && DaeIs(x, name); }
} // namespace MV
