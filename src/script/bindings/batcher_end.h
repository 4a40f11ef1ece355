// "void MV.VtxIndBuf.end()" as scripts call it: static, on the one batcher VI.
#pragma once

namespace MV {
void BatcherEnd();
} // namespace MV
