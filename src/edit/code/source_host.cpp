/*
 * Keeps the registered host and parser as atomic pointers that start null; a setter swaps in one
 * step, and nothing here deletes what they point to.
 */
#include "edit/code/source_host.h"

#include <atomic>

namespace MV::Edit {
namespace {
std::atomic<SourceHost*>   TheHost{null};
std::atomic<SourceParser*> TheParser{null};
} // namespace

SourceHost*   SetSourceHost(SourceHost* host) { return TheHost.exchange(host); }
SourceHost*   GetSourceHost() { return TheHost.load(); }
SourceParser* SetSourceParser(SourceParser* parser) { return TheParser.exchange(parser); }
SourceParser* GetSourceParser() { return TheParser.load(); }
} // namespace MV::Edit
