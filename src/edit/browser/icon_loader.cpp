#include "edit/browser/icon_loader.h"

#include <utility>

#include "base/path.h"
#include "base/text_compare.h"
#include "mesh/material.h"

namespace MV::Edit {
ImagePtr FileIcon(Int kind) {
  ImagePtr icon;
  icon.get(kind == 1 ? u"gui/drive.gfx" : kind == 2 ? u"gui/folder.gfx" : u"gui/file.gfx");
  return icon;
}

void MoveRequest(IconLoader::Request& dest, IconLoader::Request& src) {
  dest.index = src.index, dest.kind = src.kind;
  dest.path = src.path;
  dest.image.del();
  Swap(dest.image, src.image);
  dest.icon = std::move(src.icon);
  dest.color = src.color, dest.alpha = src.alpha;
}

IconLoader::~IconLoader() {
  thread.del();
  CritSectLock l(lock);
  requests.del(), results.del();
  white.del();
}

void IconLoader::createWhite() {
  if (white.is()) return;
  if (white.createTry(1, 1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1) && white.lock()) {
    white.color(0, 0, WHITE);
    white.unlock();
    white.copyTry(white, -1, -1, -1, -1, IMAGE_TEXTURE, 1);
  }
}

void IconLoader::request(Memc<Request>& batch) {
  Bool start = false;
  {
    CritSectLock l(lock);
    for (Int i = 0; i < batch.elms(); i++) MoveRequest(requests.New(), batch[i]);
    start = !working && requests.elms();
    if (start) working = true;
  }
  batch.clear();
  if (start) thread.create(Work, 0, 0, 0, this); // a worker that ended is joined first
}

Bool IconLoader::take(Memc<Request>& out) {
  out.clear();
  CritSectLock l(lock);
  if (!results.elms()) return false;
  for (Int i = 0; i < results.elms(); i++) MoveRequest(out.New(), results[i]);
  results.clear();
  return true;
}

void IconLoader::clear() {
  CritSectLock l(lock);
  requests.clear();
}

void IconLoader::stop() {
  clear();
  thread.del();
  // A worker stopped in the middle of its queue never saw it empty: without
  // this, every later request would wait for a worker that is gone.
  CritSectLock l(lock);
  working = false;
}

void IconLoader::load(Request& r) const {
  const Str ext = GetExt(r.path);
  if (Equal(ext(), u"gfx")) {
    r.icon.get(r.path());
  } else if (Equal(ext(), u"mtrl")) {
    MaterialPtr m;
    m.get(r.path());
    if (m && m->base_0) r.icon = m->base_0;
    else r.icon.clear();
    if (m) {
      r.color = Color(m->color);
      r.alpha = m->hasAlpha() && !m->base_1;
    }
    if (!r.icon) {
      // The white pixel is the queue's own: the element shares it as its
      // own image would be shared, through a copy.
      white.copyTry(r.image);
    }
  } else if (ExtType(ext) == EXT_IMAGE) {
    if (r.image.ImportTry(r.path, -1, IMAGE_SOFT, 1)) {
      Int w = r.image.x(), h = r.image.y();
      const Int larger = w > h ? w : h;
      if (larger > ThumbSize) w = w * ThumbSize / larger, h = h * ThumbSize / larger;
      if (w < 1) w = 1;
      if (h < 1) h = 1;
      if (!r.image.copyTry(r.image, w, h, 1, -1, IMAGE_TEXTURE, -1, FILTER_LINEAR)) r.image.del();
    }
  }
  if (!r.image.is() && !r.icon) r.icon = FileIcon(r.kind);
}

Bool IconLoader::Work(Thread& thread) {
  IconLoader& q = *static_cast<IconLoader*>(thread.user);
  Request     r;
  {
    CritSectLock l(q.lock);
    // An empty queue ends the worker; the next request starts another. The
    // decision is taken under the lock, so no request is left waiting.
    if (!q.requests.elms()) return q.working = false;
    MoveRequest(r, q.requests[0]);
    q.requests.remove(0, true);
  }
  q.load(r);
  CritSectLock l(q.lock);
  MoveRequest(q.results.New(), r);
  return true;
}
} // namespace MV::Edit
