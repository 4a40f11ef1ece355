// Compiler: the state of compiling, or only typing, one function body, and
// Local, one of its local variables or temporaries. The script compiler
// fills and reads them; the code editor makes one to find the type of an
// expression under the cursor.
//
// Stack slots go out lazily: a local gets its offset the first time an
// instruction needs it as an operand, and keeps it; slots are never reused
// within one function.
#pragma once
#include "edit/code/compile_message.h"
#include "edit/code/expression.h"

namespace MV {
struct CompilerContext;
namespace Edit {
struct Source;
}

struct Local {
  QualifiedType type;
  Bool          named = false;  // a declared variable, not a temporary
  Bool          heap = false;   // a static local in the program's heap
  Int           offset = -1;    // stack or heap offset once mapped
  Int           map_cmd = -1;   // cmd_index when it was mapped
  Int           map_label = -1; // cmd_next_label when it was mapped
  Expression*   expr = null;    // the declaring node
  Token*        token = null;   // the token it belongs to (messages)
};

struct Compiler {
  static constexpr Int MAX_DEPTH = 16; // of nested expression parsing

  Bool strict = true;            // enforce access rules and const-correctness
  Bool quiet = false;            // a failed choice of operator or function gives no message
  Bool conversions = true;       // user-defined conversions may be tried
  Bool accept_overloads = false; // a function list made from the target token is a result
  Int  target = -1;              // the token whose expression the caller asks about
  Int  labels = 0;               // next free label number
  Int  cmd_index = 0;
  Int  cmd_next_label = -1;
  Int  stack_size = 0;
  Int  depth = 0;
  Edit::Source*         source;
  Memc<Local>           locals;
  Memc<Int>             destroy; // locals whose values need a destructor call
  Memc<CompileMessage>* msgs;
  Memc<Token*>*         tokens;
  CompilerContext*      ctx; // null when only typing

  Compiler(Memc<CompileMessage>* msgs, Memc<Token*>* tokens, Edit::Source* source, CompilerContext* ctx);
  ~Compiler();
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;

  // One level of expression parsing, for the life of the object. Past
  // MAX_DEPTH levels it is not ok(), and "Compiler recursive loop" was
  // reported once, at the token given.
  struct Level {
    Level(Compiler& compiler, Token* at);
    ~Level() { _compiler.depth--; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    Bool ok() const { return _ok; }

   private:
    Compiler& _compiler;
    Bool      _ok;
  };

  // Trying one conversion: quiet on and conversions off, so that trials say
  // nothing and do not chain; both come back afterwards.
  struct ConversionTrial {
    explicit ConversionTrial(Compiler& compiler);
    ~ConversionTrial();
    ConversionTrial(const ConversionTrial&) = delete;
    ConversionTrial& operator=(const ConversionTrial&) = delete;

   private:
    Compiler& _compiler;
    Bool      _quiet, _conversions;
  };
};
} // namespace MV
