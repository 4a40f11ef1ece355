// Edit::IconLoader: the thumbnail queue of a file list. A worker thread
// takes one request at a time: engine images come from the image cache,
// materials give their first base texture (or a white pixel tinted by their
// colour), other pictures are imported and scaled to at most 128 on their
// larger side. Finished requests wait until the list takes them; the list
// matches each to its element by index and path and drops stale ones, which
// releases whatever they hold.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "base/str.h"
#include "base/thread.h"
#include "graphics/image.h"
#include "graphics/color.h"
#include "math/color.h"

namespace MV::Edit {
// The default icon of an entry kind: 1 drive, 2 folder, anything else a file.
ImagePtr FileIcon(Int kind);

struct IconLoader {
  struct Request {
    Int      index = -1; // of the element in its container
    Int      kind = 0;   // for the default icon
    Str      path;       // full path of the element file
    Image    image;      // a thumbnail of its own
    ImagePtr icon;       // or one from a cache
    Color    color = WHITE;
    Bool     alpha = true;
  };
  static constexpr Int ThumbSize = 128;

  CritSect      lock;
  Thread        thread;
  Memc<Request> requests, results;
  Image         white; // 1 x 1, for materials without a first base texture
  Bool          working = false; // a worker runs (under the lock)

  IconLoader() = default;
  IconLoader(const IconLoader&) = delete;
  IconLoader& operator=(const IconLoader&) = delete;
  ~IconLoader();

  void createWhite();
  // Moves the requests of the batch into the queue (the batch is left
  // empty) and starts the worker when it does not run. The worker ends when
  // it finds the queue empty.
  void request(Memc<Request>& batch);
  // Swaps the finished requests out; true when there were any.
  Bool take(Memc<Request>& out);
  void clear(); // the waiting requests
  // The waiting requests dropped and the worker ended (after the request in
  // hand): the next request starts a worker again.
  void stop();

  // The work of one request (the worker's, public for the list's own use).
  void load(Request& r) const;

 private:
  static Bool Work(Thread& thread);
};

// Moves a record's whole content into another (an empty one).
void MoveRequest(IconLoader::Request& dest, IconLoader::Request& src);
} // namespace MV::Edit
