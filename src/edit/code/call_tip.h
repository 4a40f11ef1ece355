// The candidates of the parameter tool tip as the script compiler ranks
// them: the compiler registers its expression parser and overload search
// here (it lies above the editor). Without a registration the tip lists a
// function list's overloads in declaration order, all alike.
#pragma once
#include "base/memc.h"

namespace MV {
struct Symbol;
}

namespace MV::Edit {
struct Source;

struct CallCandidate {
  Symbol* func = null;
  Int     score = 0; // higher is better
};

struct CallTipRanker {
  virtual ~CallTipRanker() {}
  // The overloads of `funcs` that the call whose "(" is token `open` of the
  // source can mean, with their scores; `arg` the argument the cursor's
  // token lies in (counted from 0). False when the arguments cannot be read.
  virtual Bool rank(Source& source, Int open, Int cursor_token, const Memc<Symbol*>& funcs, Memc<CallCandidate>& out,
                    Int& arg) = 0;
};

CallTipRanker* SetCallTipRanker(CallTipRanker* ranker); // returns the previous one
CallTipRanker* GetCallTipRanker();
} // namespace MV::Edit
