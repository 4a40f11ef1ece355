// The project file ("mvproj"): an XML document of the non-constant top-level
// items, written UTF-16 with attributes on the element's line.
#pragma once
#include "edit/code/editor/item.h"

namespace MV {
struct FileText;
struct FileXml;
} // namespace MV

namespace MV::Edit {
// Nesting past this many levels is skipped whole when reading.
inline constexpr Int ProjectDepthLimit = 256;

// The "Name" of a file element: `path` without the leading `folder` when it
// lies inside it (case ignored, either slash), else the full path.
Str RelativeItemPath(const Str& path, const Str& folder);

// The document of the non-constant top-level items into f (opened for
// writing); true when f took every write.
Bool WriteProjectText(FileText& f, const Memx<Item>& items, const Str& project_folder);
// Appends the top-level items the document read by `xml` describes to
// `items`, straight from the reader: no document is built.
void ReadProjectItems(FileXml& xml, Memx<Item>& items, const Str& project_folder);

// Writes through a temporary file in the same folder moved over `path`:
// a failure leaves the old project as it was.
Bool SaveProjectFile(const Str& path, const Memx<Item>& items);
} // namespace MV::Edit
