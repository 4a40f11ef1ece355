/*
 * Forwards to VI out of line, sparing callers the batcher's header.
 */
#include "script/bindings/batcher_end.h"

#include "graphics/vtx_ind_buf.h"

namespace MV {
void BatcherEnd() { VI.end(); }
} // namespace MV
