// The project file ("mvproj"): an XML document of the non-constant top-level
// items, written UTF-16 with attributes on the element's line.
#pragma once
#include "edit/code/editor/item.h"
#include "file/xml_data.h"

namespace MV::Edit {
// Nesting past this many levels is skipped whole when reading.
inline constexpr Int ProjectDepthLimit = 256;

// The "Name" of a file element: `path` without the leading `folder` when it
// lies inside it (case ignored, either slash), else the full path.
Str RelativeItemPath(const Str& path, const Str& folder);

// Appends one element per non-constant item of `items`.
void WriteProjectItems(XmlData& xml, const Memx<Item>& items, const Str& project_folder);
// Appends the top-level items the document describes to `items`.
void ReadProjectItems(XmlData& xml, Memx<Item>& items, const Str& project_folder);

// Writes through a temporary file in the same folder moved over `path`:
// a failure leaves the old project as it was.
Bool SaveProjectFile(const Str& path, const Memx<Item>& items);
} // namespace MV::Edit
