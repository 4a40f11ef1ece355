// The harness of the binding benchmarks: a machine with a frame of locals,
// a block of binding instructions, and the timing of bound calls against the
// same calls made directly in C++ in the same iteration. The rounds of a
// block run on the machine itself, as a script's loop would: one run of a
// function whose loop holds the block (and the instructions to run ahead of
// it each round), so the bound calls pay the machine's own dispatch over
// its decoded form. A block of handlers outside the binding table (which no
// machine can name), or one whose rounds need C++ ahead of them on the
// bound side too, runs on the harness's own loop instead, handler by id,
// each returning the next instruction. Counters: nanoseconds
// per bound call ("ns_bind") and per direct call ("ns_direct"), their ratio
// ("ratio") and, when named, their difference (the wrapper's overhead).
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/str.h"
#include "script/code_program.h"
#include "script/script_table.h"

namespace MVBench {
// Instructions in one block of the block benchmarks.
constexpr MV::Int BIND_BLOCK_CALLS = 64;

inline MV::CodeOperand BindStack(MV::Int offset) { return MV::Operand(MV::OPERAND_STACK, offset); }
inline MV::CodeOperand BindStackRef(MV::Int offset) { return MV::Operand(MV::OPERAND_STACK_REF, offset); }

struct BindBlock {
  MV::CodeProgram                     p;
  MV::Memc<MV::Byte>                  code;    // handler ids of the harness's own (handlers)
  MV::Memc<MV::Byte>                  machine; // the same instructions with the table's ids
  MV::Memc<MV::Byte>                  start;   // run once ahead of the rounds on the machine
  MV::Memc<MV::Byte>                  before;  // run ahead of the block in each round on the machine
  std::vector<MV::InstructionHandler> handlers;
  MV::Int                             frame = 0;
  bool                                inTable = true;

  explicit BindBlock(MV::Int frame_size) : frame(frame_size) {
    // The loop's counter, limit and condition after the bench's locals.
    p.functions.New().frameSize = frame_size + 16;
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data();
    std::memset(p.environment.frame, 0, size_t(frame_size + 16));
  }
  MV::Byte* at(MV::Int offset) { return p.environment.frame + offset; }
  template <typename T> T& obj(MV::Int offset) { return *reinterpret_cast<T*>(at(offset)); }
  template <typename T> void put(MV::Int offset, T v) { std::memcpy(at(offset), &v, sizeof(T)); }
  static void append(MV::Memc<MV::Byte>& to, MV::InstructionHandler h, std::initializer_list<MV::CodeOperand> ops) {
    MV::Int where = MV::AddInstruction(to, h, MV::Int(ops.size()));
    MV::Int i = 0;
    for (const MV::CodeOperand& o : ops) MV::InstructionAt(to, where).op()[i++] = o;
  }
  void add(MV::InstructionHandler h, std::initializer_list<MV::CodeOperand> ops) {
    MV::Int id = MV::Int(handlers.size());
    handlers.push_back(h);
    MV::Int where = code.elms();
    append(code, h, ops);
    MV::InstructionAt(code, where).handler = MV::UInt(id);
    inTable = inTable && MV::InstructionHandlerId(h) >= 0;
    append(machine, h, ops);
  }
  // An instruction the machine runs ahead of the block in every round (the
  // direct side's `before` does the same in C++); false when the table lacks
  // the text.
  bool addBefore(const char* text, std::initializer_list<MV::CodeOperand> ops) {
    MV::InstructionHandler h = MV::FindScriptFunc(MV::Str(text));
    if (!h) return false;
    append(before, h, ops);
    return true;
  }
  // An instruction the machine runs once, ahead of all rounds of a run.
  bool addStart(const char* text, std::initializer_list<MV::CodeOperand> ops) {
    MV::InstructionHandler h = MV::FindScriptFunc(MV::Str(text));
    if (!h) return false;
    append(start, h, ops);
    return true;
  }
  // The binding of `text` from the table; false (nothing added) when the
  // table lacks it.
  bool add(const char* text, std::initializer_list<MV::CodeOperand> ops) {
    MV::InstructionHandler h = MV::FindScriptFunc(MV::Str(text));
    if (!h) return false;
    add(h, ops);
    return true;
  }
  // `rounds` runs of the block as one function's loop on the machine:
  //   start, counter = 0; top: before, block, ++counter,
  //   flag = counter < limit, goto top if flag
  // false when the machine did not complete it.
  bool runRounds(MV::Int rounds) {
    MV::CodeFunc& f = p.functions[0];
    if (!f.code.elms()) {
      MV::Memc<MV::Byte> c;
      const MV::Int      counter = frame, limit = frame + 4, flag = frame + 8;
      c.setNum(start.elms());
      if (start.elms()) std::memcpy(c.data(), start.data(), size_t(start.elms()));
      append(c, MV::FindScriptFunc(MV::Str("set const 4")), {BindStack(counter), MV::ImmediateOperand(MV::Long(0))});
      const MV::Int top = c.elms();
      for (const MV::Memc<MV::Byte>* part : {&before, &machine}) {
        MV::Int at = c.elms();
        c.addNum(part->elms());
        if (part->elms()) std::memcpy(&c[at], part->data(), size_t(part->elms()));
      }
      append(c, MV::FindScriptFunc(MV::Str("void operator++(int)")), {BindStack(counter)});
      append(c, MV::FindScriptFunc(MV::Str("bool operator<(int,int)")),
             {BindStack(flag), BindStack(counter), BindStack(limit)});
      append(c, MV::FindScriptFunc(MV::Str("goto cond 1")), {MV::ImmediateOperand(MV::Long(top)), BindStack(flag)});
      f.code.setNum(c.elms());
      std::memcpy(f.code.data(), c.data(), size_t(c.elms()));
    }
    put<MV::Int>(frame + 4, rounds);
    return p.environment.run(f);
  }
  // As the machine's canonical loop steps through a function's code.
  void run() {
    MV::Byte*                     ip = code.data();
    MV::Byte*                     end = ip + code.elms();
    const MV::InstructionHandler* h = handlers.data();
    while (ip < end) {
      MV::CodeInstruction& ins = *reinterpret_cast<MV::CodeInstruction*>(ip);
      ip = h[ins.handler](ins, p.environment);
    }
  }
};

inline double BindSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Each iteration times `bound` and then `direct` (both making `calls`
// calls); the bound side is the reported time. `overhead` names the
// difference's counter, or is null for none.
template <typename Bound, typename Direct>
void CompareBoundDirect(benchmark::State& state, double calls, const char* overhead, Bound bound, Direct direct) {
  double bound_s = 0, plain_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bound();
    auto t1 = std::chrono::steady_clock::now();
    direct();
    auto t2 = std::chrono::steady_clock::now();
    bound_s += BindSeconds(t0, t1);
    plain_s += BindSeconds(t1, t2);
    state.SetIterationTime(BindSeconds(t0, t1));
  }
  double all = double(state.iterations()) * calls;
  state.counters["ns_bind"] = bound_s * 1e9 / all;
  state.counters["ns_direct"] = plain_s * 1e9 / all;
  if (overhead) state.counters[overhead] = (bound_s - plain_s) * 1e9 / all;
  state.counters["ratio"] = plain_s > 0 ? bound_s / plain_s : 0;
  state.SetItemsProcessed(MV::Long(all));
}

// `rounds` runs of the block against as many of `direct` (which makes the
// block's calls directly), `before` ahead of each on both sides alike: in
// C++ on both, on the harness's own loop; or, when the block has before
// instructions of its own (addBefore), those on the machine and `before` on
// the direct side only. A block with no `before` at all runs on the
// machine. Skipped when a binding was missing from the table.
template <typename Before, typename Direct>
void CompareBindRounds(benchmark::State& state, BindBlock& block, MV::Int rounds, const char* overhead, bool noBefore,
                       Before before, Direct direct) {
  if (MV::Int(block.handlers.size()) != BIND_BLOCK_CALLS) {
    state.SkipWithError("a text is not bound");
    return;
  }
  const bool machine = block.inTable && (noBefore || block.before.elms());
  CompareBoundDirect(
      state, double(rounds) * BIND_BLOCK_CALLS, overhead,
      [&] {
        if (machine) {
          if (!block.runRounds(rounds)) state.SkipWithError("the machine did not complete the rounds");
          benchmark::ClobberMemory();
          return;
        }
        for (MV::Int r = 0; r < rounds; r++) {
          before();
          block.run();
          benchmark::ClobberMemory();
        }
      },
      [&] {
        for (MV::Int r = 0; r < rounds; r++) {
          before();
          direct();
          benchmark::ClobberMemory();
        }
      });
}
template <typename Before, typename Direct>
void CompareBindBlock(benchmark::State& state, BindBlock& block, MV::Int rounds, const char* overhead, Before before,
                      Direct direct) {
  CompareBindRounds(state, block, rounds, overhead, false, before, direct);
}
template <typename Direct>
void CompareBindBlock(benchmark::State& state, BindBlock& block, MV::Int rounds, const char* overhead, Direct direct) {
  CompareBindRounds(state, block, rounds, overhead, true, [] {}, direct);
}
} // namespace MVBench
