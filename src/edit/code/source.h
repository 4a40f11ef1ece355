// Edit::Source: one source document of the code editor: a script file
// ("mv") or a C++ file held as lines, the tokens of every line and the flat
// list of all of them, the symbols its declarations made, the undo history,
// the completion state and the view-mode lines.
//
// Index:
//   source.cpp          construction, small queries, the code-model view
//   source_file.cpp     reading and writing source files
//   source_text.cpp     decoding a file's characters into lines
//   source_parse.cpp    the parse cycle, the token list and token queries
//   source_undo.cpp     undo snapshots and the history
//   source_cache.cpp    the cached form in the code editor's data file
//   source_preprocess.cpp  directives, macro expansion and conditions per line
//   source_body.cpp     function bodies: the statement parser and the locals
//   source_suggest.cpp  code completion and the expression queries
//   source_copy.cpp     copying token ranges into generated code lines
//   source_export_edit.cpp  C++ export: token scans and edits of generated lines
//   source_export.cpp   C++ export: the header and source files of a script
//   source_cursor.cpp   cursor movement, selection and scrolling to the cursor
//   source_view.cpp     view mode: the summary lines and their mapping to the text
//   source_edit.cpp     deleting, the clipboard, indentation, Enter and Tab
//   source_typing.cpp   typing characters and the typing aids
//   source_definition.cpp  the definition at a position, jumps and references
//   source_input.cpp    the frame's update: keys, typed characters, the mouse
//   source_draw.cpp     coloured text, line widgets and the source's drawing
//   source_call_tip.cpp the parameter tool tip
#pragma once
#include "base/date_time.h"
#include "base/memx.h"
#include "base/uid.h"
#include "edit/code/code_line.h"
#include "edit/code/code_source.h"
#include "edit/code/command.h"
#include "edit/code/compile_message.h"
#include "edit/code/expression.h"
#include "edit/code/line.h"
#include "file/file.h"
#include "gui/region.h"
#include "math/color.h"
#include "math/vec2.h"
#include "math/vec_int.h"

namespace MV {
struct StrLibrary;
struct FileText;
}

namespace MV::Edit {
struct Macro;
struct SourceEditOptions;
struct SourceHost;

// Columns of one indentation level; the editor never inserts tabs.
inline constexpr Int TAB_SIZE = 3;
// Typing replaces the character at the cursor (Insert toggles it).
extern Bool Overwrite;
// A copy without a selection took the cursor's whole line: pasting exactly
// that text inserts it as a line.
extern Bool CopiedLine;
extern Str  CopiedLineText;
// That many spaces.
Str IndentText(Int columns);

// One open conditional block of the preprocessor.
struct IfState {
  Bool pending = false; // no branch taken yet: a later #elif or #else may be
  Bool active = false;  // lines of the current branch are used
};

// A Region on the GUI; it needs no desktop: a source that is only parsed
// or compiled is never created as a widget and shows nothing.
struct Source : Region, CodeSource {
  Source* editSource() const override { return const_cast<Source*>(this); }
  // Tokens one line's macro expansions may produce; past it expanding stops.
  static constexpr Int EXPANDED_LINE_TOKENS = 65536;

  // One undo snapshot: the text compressed, with the cursor, selection and
  // modification time it had.
  struct Undo {
    File     data;
    VecI2    cur{0, 0};
    VecI2    sel{-1, -1};
    DateTime modify_time;

    Undo() {}
    Undo(const Undo& u) { *this = u; }
    Undo& operator=(const Undo& u); // copies the compressed bytes too

    // Snapshot of the source's text: Int line count, then per line its
    // 16-byte id and its text as a File string, zlib level 1.
    Bool set(const Source& source);
    // The lines rebuilt from the snapshot, the cursor and selection taken
    // (not the modification time), then a full parse. False when the
    // snapshot cannot be read (the source is then left empty).
    Bool restore(Source& source) const;
  };

  // One completion candidate.
  struct Suggestion {
    Bool      is_macro = false;
    Int       order = 0;
    Str       name, display, definition;
    SymbolPtr symbol;
    Int       state = -2; // place in the suggestion history: -2 not yet looked up, -1 none
  };

  // A line of the view-mode summary, drawn by a widget of its own.
  struct ViewLine : CodeLine {
    Bool                  text_valid = false;
    Source*               source = null;
    std::unique_ptr<Text> widget; // made when first drawn; never copied

    ViewLine();
    ViewLine(const ViewLine& v);
    ViewLine& operator=(const ViewLine& v);
    ~ViewLine() override;
    Str  coloredText() const; // as Line::coloredText over the cells
    void draw(const GuiPC& gpc, Int row);
  };

  Bool  active = false;     // part of the project being parsed
  Bool  was_active = false;
  Bool  header = false;     // its symbols survive a full re-parse
  Bool  constant = false;   // built in
  Bool  cpp = false;        // C++ rules (the extension is not "mv")
  Bool  opened = false;     // shown as an open document
  Bool  read_only = false;  // editing commands do nothing
  // Lines also tokenize for the other comment start state, so that opening
  // or closing a block comment above re-colours them at once; a source
  // that is only compiled has no use for it.
  Bool  both_modes = true;
  Int   goto_line = -1;
  Int   nest_count = 0;     // inclusions of it being preprocessed at once
  Int   preproc_count = 0;  // times it was preprocessed
  Int   expansion_cuts = 0; // lines whose macro expansion stopped at EXPANDED_LINE_TOKENS
  Flt   goto_alpha = 0;
  Str   title;              // file name without folder
  Str   path;               // with '\' as separator
  Str   suggest_text;
  VecI2 cur{0, 0};          // may lie past its line's end or below the last line
  VecI2 sel{-1, -1};        // selection anchor; (-1,-1) none
  VecI2 press{-1, -1};
  Vec2  scroll{0, 0};       // in columns and lines
  Memc<Undo> undos;
  Int   undo_pos = 0;       // snapshots before the current state
  Int   undo_saved = 0;     // undo_pos at the last save or load; -1 when that state was dropped
  Int   undo_kind = 0;      // of the last edit
  VecI2 suggest_pos{0, 0};
  Int   suggest_cursor = -1; // the candidate the list's cursor is on; -1 none
  Region           suggest_region; // the completion popup
  Memc<Suggestion> suggestions;
  DateTime         modify_time;
  Bool             view_bodies = false, view_private = false;
  Memc<ViewLine>   view_lines;
  Memx<Line>       lines{32};
  Memc<SymbolDeclPtr> decls;   // the symbols it declares
  Memc<SymbolFwdPtr>  symbols; // its forward declarations
  Memc<Token*>        tokens;  // every token of every line, in order
  UID                 id;

  Source();
  ~Source() override;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  GuiObj& hide() override; // the suggestions too
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  using Region::load;
  using Region::save;
  using GuiObj::resize;

  // --- layout on the GUI ---
  // Its own rectangle (the host's code area), the scrollable size (the
  // text's extent plus one cell and half the visible height, the offsets
  // then restored from `scroll`) and the scroll bar options.
  void setRects();
  // setRects, then the view lines; when the code area or the font changes.
  void resize();

  Bool modified() const { return undo_pos != undo_saved; }

  // --- files ---
  Bool load(const Str& path);
  Bool reload();
  void discardChanges();
  Bool save(const Str& path);
  Bool save();
  // The cached form in the code editor's data file; false on damaged data,
  // the source then empty.
  Bool load(File& f, const StrLibrary& strings);
  // Writes the form that load(File&, ...) reads.
  Bool save(File& f, const StrLibrary& strings) const;

  // --- parsing ---
  // After a change of lines first .. first + count - 1 (count -1: all).
  void parse(Int first, Int count);
  void clearSymbols();
  void listTokens();
  void listLineTokens(Line& l); // the line's tokens in force appended to the list
  void parseFuncAtCursor();

  // --- preprocessing (macros: a sorted table) ---
  // Line `line` and the lines a directive or invocation takes with it
  // (line is left at the last one); defines enables #define and #undef.
  void preprocessLine(Memc<Macro>& macros, Int& line, Bool defines, Memc<IfState>& ifs);
  // Macro `macro` expanded into list at `at` (moved past what was
  // inserted); arguments come from list at `at`, then from this source's
  // tokens after (readLine, readToken) when readLine >= 0. guard: one entry
  // per macro being expanded.
  void expandMacro(Int macro, Memc<Macro>& macros, Memc<Token>& list, Int& at, Int& readLine, Int& readToken,
                   Memc<Bool>& guard, Int depth, Int col, Line* line);
  // A directive's condition: defined, macros, then the calculator (names
  // count as 0); the tokens are changed.
  Bool evalCondition(Memc<Token>& tokens, Memc<Macro>& macros, Line& line);
  // Lines first .. first + count - 1 (count < 0: to the end) of an active
  // source again with the active macro table; others rebuild their tokens.
  void preprocessLines(Int first, Int count);

  // --- function bodies (source_body.cpp) ---
  // Statements nested deeper than this end the parse with a message.
  static constexpr Int MAX_STATEMENT_DEPTH = 128;
  // The body of func (declared here) into cmds, once per tokenization
  // (SYMF_BODY_PARSED): initializer-list names, statements, labels, then
  // the locals declared. Only for active sources and headers.
  void parseFuncBody(Symbol* func, Memc<Command>& cmds, Memc<CompileMessage>& msgs);
  // parseCommand until it answers false.
  void parseCommands(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs);
  // One statement at i (advanced past it); false at the end of the tokens
  // or at a "}" (consumed).
  Bool parseCommand(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs);
  // A statement of the given kind running to ";"; a lone ";" of an
  // expression makes no command.
  void parseSimpleCommand(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs, Int type);
  // The hidden space of a block, condition or loop under parent.
  Symbol* newLocalSpace(Symbol* parent, Int token);
  // The first "{" or ";" at or after i; the token count when none; -1 for
  // an index outside the list.
  Int bodyStart(Int i) const;

  // --- completion and expression queries (source_suggest.cpp) ---
  static constexpr Int MAX_SUGGESTIONS = 64; // kept when text was typed
  // The candidates for the word before the cursor. force 1: also without
  // typed text; 0: a member operator before the cursor starts a member
  // list; -1: only one ending exactly at the cursor.
  void updateSuggestions(Int force);
  // The typed word replaced by the candidate under the list cursor.
  void acceptSuggestion(Bool space, Bool undo, Bool parentheses, Bool reparse);
  void selectSuggestion(Int i);
  void placeSuggestions();
  // Types the expression ending at token last (target -1: only its member
  // chain) through the registered ExprTyper; false when no tree was made.
  Bool exprAt(Int last, Expression& out, Int target, Bool option);
  // The base type symbol of the expression around token; null when none.
  Symbol* exprTypeAt(Int token, Bool exact);
  // Line `line` made to exist and at least `column` characters long.
  void padLine(Int column, Int line);

  // --- copying text into generated code lines (source_copy.cpp) ---
  // Positions (column, line) of a token range: from its first token (a
  // macro's tokens at their invocation) to the last significant character
  // before the token after it (or of the last token's line). False for a
  // range outside the token list.
  Bool tokenRangePos(Int first, Int last, VecI2& from, VecI2& to) const;
  // One output line per source line of the range, with its line index;
  // the first padded with spaces up to the start column. Cells keep their
  // characters, columns and types, comments included.
  void appendLines(Memc<CodeLine>& out, VecI2 from, VecI2 to) const;
  // The range's cells appended to one output line, comments left out.
  void appendChars(CodeLine& line, VecI2 from, VecI2 to) const;
  // The range's text without comments, spaces folded, not padded.
  Str tokenRangeText(Int first, Int last) const;

  // --- C++ export: scans over `tokens` (source_export_edit.cpp) ---
  Int  statementStart(Int token) const; // StatementStart over the token list
  // The first ";" at or after token; the last token when none; -1 outside.
  Int  nextSemicolon(Int token) const;
  // The first "}" met at brace depth 0 or 1 from token on (the end of the
  // first block, or an unmatched "}"); the last token when none; -1 outside.
  Int  blockEnd(Int token) const;
  // The symbol is the first declarator of its statement (no "," before it).
  Bool firstDeclarator(const Symbol* s) const;
  // A template type parameter written without "typename", "class" or "struct".
  Bool needsTypename(const Symbol* s) const;
  // A template opener "<T" written without "template" before it.
  Bool templateWithoutKeyword(Int token) const;

  // --- C++ export: edits of generated lines (source_export_edit.cpp) ---
  // Positions that cannot be found in the output (cut, or from a macro)
  // make an edit do nothing.
  void appendTokens(Memc<CodeLine>& out, Int first, Int last) const;
  // Where a token's first character was copied to; false when not found.
  Bool tokenCell(Memc<CodeLine>& out, Int token, Int& line_index, Int& cell) const;
  // (cell, line index) of both ends of a token range in the output.
  Bool mapTokenRange(Memc<CodeLine>& out, Int first, Int last, VecI2& from, VecI2& to) const;
  void clearTokens(Memc<CodeLine>& out, Int first, Int last, Bool remove) const;
  // A variable's "= value" or "(value)" deleted.
  void removeInitializer(Memc<CodeLine>& out, const Symbol* var) const;
  // What a "." becomes in C++: "->", "::" or null (it stays).
  CChar8* memberOperator(Int token);
  void convertMemberOperator(Memc<CodeLine>& out, Int token);
  void convertMemberOperators(Memc<CodeLine>& out, Int first, Int last);
  void insertClassQualifier(CodeLine& line, Int pos, Symbol* cls) const;
  void insertQualifiedName(CodeLine& line, Int pos, Symbol* name, Symbol* cls) const;
  void qualifyDefinitionName(Memc<CodeLine>& out, Symbol* func) const;
  void qualifyNestedType(Memc<CodeLine>& out, Symbol* sym) const;
  void appendTemplateHeaders(Memc<CodeLine>& out, Symbol* cls) const;
  void insertTypename(Memc<CodeLine>& out, const Symbol* param, Int from_line) const;
  void insertTemplateKeyword(Memc<CodeLine>& out, Int token, Int from_line) const;
  void insertTemplateWords(Memc<CodeLine>& out) const;
  // Only for the symbols declared and the tokens within first..last.
  void insertTemplateWords(Memc<CodeLine>& out, Int first, Int last) const;
  void appendExpression(CodeLine& line, Int first, Int last);
  void appendMemberInit(CodeLine& line, Symbol* member, Int index);
  void addMemberInits(Memc<CodeLine>& out, Symbol* ctor, Int body_token);
  void writeDefaultConstructor(Memc<CodeLine>& out, Symbol* cls, Symbol*& ns);
  // Specifier keywords (all but "const") between first and before deleted
  // with the spaces after them; only "static" with only_static.
  void removeSpecifiers(Memc<CodeLine>& out, Int first, Int before, Bool only_static) const;

  // --- C++ export: files (source_export.cpp) ---
  // The headers of the global enums and classes (prefix + "$" + full name +
  // ".h"), the source's header (cpp without extension + ".h") and its
  // template header (+ ".template.h"), each written only when changed and
  // with its line map. What could not be converted goes to msgs.
  void exportHeaders(const Str& prefix, const Str& cpp, Memc<CompileMessage>* msgs = null);
  // The source file cpp; include_headers adds the include of folder's
  // "$$headers.h". A rewritten file keeps its own write time.
  void exportCpp(const Str& folder, const Str& cpp, Bool include_headers, Memc<CompileMessage>* msgs = null);

  // --- cursor and view (source_cursor.cpp) ---
  // Each cursor command ends the typing undo step and hides the
  // suggestions; the moves select with Shift held (the anchor set where the
  // cursor was), else drop the selection; they end scrolled to the cursor.
  Bool hasSelection() const { return sel.x >= 0 && sel.y >= 0; }
  Bool suggestionHighlighted() const { return UInt(suggest_cursor) < UInt(suggestions.elms()); }
  void dropSelection() { sel.set(-1, -1); }
  Vec2 cellSize() const;  // one character cell on the screen; zero when not shown
  Bool viewShown() const; // the view lines are shown instead of the text
  // The rows (view rows when they are shown) wholly inside the visible
  // height; last < first when none.
  void visibleRows(Int& first, Int& last) const;
  // Where the word moves go from p: wordLeft and wordRight without the
  // selection.
  VecI2 wordLeftOf(VecI2 p) const;
  VecI2 wordRightOf(VecI2 p) const;
  // The nearest '{' or '}' operator before (after) pos, stepping over line
  // ends; false when none (pos unchanged).
  Bool braceBefore(VecI2& pos) const;
  Bool braceAfter(VecI2& pos) const;
  void charLeft();
  void charRight();
  void lineUp();
  void lineDown();
  void wordLeft();
  void wordRight();
  void home();
  void end();
  void pageUp();
  void pageDown();
  void fileStart();
  void fileEnd();
  void viewTop();
  void viewBottom();
  void selectAll();
  void selectWord();
  void prevBrace();
  void nextBrace();
  void blockStart();
  void blockEnd();
  // The line highlighted and the cursor on it (clamped), centred.
  void gotoLine(Int y, Bool immediate);
  // Vertically: centred, or only into view; horizontally at once, keeping
  // 8 columns right of the cursor in view. Then `scroll` refreshed.
  void scrollToCursor(Bool centre, Bool immediate);
  Bool cursorVisible() const;
  void refreshScroll(); // `scroll` from the scroll bars

  // --- editing (source_edit.cpp, source_typing.cpp) ---
  // Each does nothing on a read-only source.
  void insertLine(Int y, const Str& text); // lines up to y made first
  // With undo one undo step (kind 0) whether or not there is a selection.
  void delSelection(Bool undo, Bool hide);
  void delChar(); // the character at the cursor (GuiObj::del releases the widget)
  void backspace();
  void delWordRight();
  void delWordLeft();
  void copy(); // also on a read-only source
  void cut();
  void paste();
  void indent(Bool shift); // the selected lines
  void enter();            // Ctrl, Shift and Alt as held
  void tab();              // Shift as held
  // The frame's typed characters in turn, with the typing aids.
  void typeChars(const Str& chars);
  Bool labelBeforeCursor() const;

  // --- definitions (source_definition.cpp) ---
  // What a name in the text refers to, with its columns on the line.
  struct Definition {
    SymbolPtr    symbol;
    const Macro* macro = null;
    Int          x0 = 0, x1 = 0;
  };
  // The macro named at pos, else the symbol of the token there (the
  // function around it parsed first); for a function, its definition, or
  // from the definition's own line the next of its declarations.
  Definition findDefinition(const VecI2& pos);
  // Through the editor: jumps to the declaration, or with `references`
  // lists the uses (a macro's name searched as a whole word).
  void       gotoDefinition(const VecI2& pos, Bool references);

  // --- input (source_input.cpp) ---
  // The view mode is off, and the focus lies within the source, or no
  // widget has it while the editor shows the source.
  Bool  hasKeyboard() const;
  Bool  mouseOverText() const; // not over a scroll bar or the corner
  Rect  screenClient() const; // the client area on the screen
  // The mouse in cells of the text (view rows in view mode), from the
  // client area's top-left corner scrolled.
  Vec2  mouseCell() const;
  // A click's text position: the nearest column, the row under the mouse;
  // with "End of Line Cursor Clip" held to the lines and the line's end.
  VecI2 clickPos(const Vec2& cell) const;
  // One buffered function key, with the modifiers held; false when the
  // source has no use for it.
  Bool  functionKey(Int k);

  // --- drawing (source_draw.cpp) ---
  Vec2 cellPos(const VecI2& pos) const; // a text position's top-left corner from the scrolled origin
  // Fills cells x0 .. x1-1 of a row (x1 < x0: to the right edge) in the
  // children's context c.
  void drawRange(const GuiPC& c, const Color& color, Int row, Int x0, Int x1) const;
  // From a to b (ordered first): whole rows between, extra cells at the end.
  void drawSelection(const GuiPC& c, const Color& color, VecI2 a, VecI2 b, Int extra) const;
  // The bracket at (or before) the cursor, its partner of the same group
  // and the span between.
  void drawBrackets(const GuiPC& c) const;
  // The parameter tool tip of the call around the cursor: one line per
  // candidate (the best in full colour), the argument under the cursor
  // marked; `column` the callee's. Empty when there is none.
  Str  callTip(Int& column);
  void drawCallTip(const GuiPC& c);
  // The rows (view rows in view mode) its scroll shows, in the children's
  // context c; or the rows of a view scrolled `top` down and `h` high.
  void drawRows(const GuiPC& c);
  void drawRows(const GuiPC& c, Flt top, Flt h);
  // View mode: the long line under the mouse reflowed in a box across the
  // source, and a definition out of sight in a box at its right.
  void reflowTip(const ViewLine& from, Memc<ViewLine>& out) const;
  void drawFullLineTip(const GuiPC& c);
  void drawPreview(const GuiPC& c, Source& target, Int line);
  // The lines of the highlighted suggestion's information box; empty when none.
  Str  suggestionInfo() const;
  void drawSuggestionInfo(const GuiPC& gpc) const;

  // --- view mode (source_view.cpp) ---
  Bool  view_shown = false; // the view lines are what is shown (setViewMode)
  Int   view_top = -1;      // the source line at the top when parsing dropped the shown view lines
  // The view lines anew: bodies collapsed to ";" unless `bodies`, private
  // sections hidden unless `privates`, then tidied.
  void  buildView(Bool bodies, Bool privates);
  // The host's "View Mode" (and its two options) applied, the source line
  // at the top of the view kept there.
  void  setViewMode();
  // The last view line showing a source line at most `line`; 0 when none.
  Int   viewLineOf(Int line) const;
  // The view position of a text position ((0,0) without view lines).
  VecI2 toView(const VecI2& pos) const;
  // The text position a view cell shows; true when it lies inside its line.
  Bool  fromView(const VecI2& view, VecI2& pos) const;

  // --- token queries over `tokens`, ordered by (line, column) ---
  Token* findToken(const VecI2& pos, Int& index) const;
  Token* tokenAt(const VecI2& pos, Int& index) const;
  Bool   insideBrackets(const VecI2& pos) const;

  // --- positions ---
  void  selFromTo(VecI2& from, VecI2& to) const; // ordered by line, then column
  Line* line(Int y) const;                       // null outside
  Char  chr(const VecI2& pos) const;             // 0 outside the text
  Byte  type(const VecI2& pos) const;            // TOKEN_TYPE; 0 outside the text
  Bool  validChar(const VecI2& pos) const;
  void  stepBack(VecI2& pos) const;
  void  stepForward(VecI2& pos) const;
  Bool  hasUnicode() const;
  void  removeLine(Int y);
  void  resetUndoKind() { undo_kind = 0; }
  void  invalidateText();
  void  hideSuggestions();

  // --- undo ---
  void undoReset();
  // Kinds: 0 never merged (paste, cut, Tab, Enter, loading), 1 typing,
  // 2 deleting, 3 a character that starts an automatic edit.
  void undoPush(Int kind);
  void undo();
  void redo();

  // --- the code model's view of the document ---
  Int    tokenCount() const override { return tokens.elms(); }
  Token* token(Int i) const override;
  Str    tokenText(Int i) const override;
  Str    tokensText(Int from, Int to) const override;
  void   tokenParent(Int i, Symbol* space) override;
  Str    lineFrom(Int i, Memc<Byte>& types) const override;

 private:
  // Parents of tokens read from the cached form, held while those tokens
  // may name them.
  Memc<SymbolPtr> _cached_parents;

  void resetContent(); // lines, symbols and tokens gone
  // clearSymbols without the tokens: the cached parents and the declarations.
  void forgetDeclarations();
  Bool readCached(File& f, const StrLibrary& strings);
  Bool readCachedMode(File& f, const StrLibrary& strings, Line& line);
  Bool readCachedTokens(File& f, const StrLibrary& strings, Line& line, Memc<Token>& tokens);
  void layoutLines();
  void pushSnapshot();
  Token* readToken(Int& line, Int& token, Bool sameLine);
  void   resetLine(Line& l);
  void   expandLine(Memc<Macro>& macros, Line& l, Int& li, Memc<Bool>& guard);
  // The statements of a branch or loop body at i; a "}" there gets the
  // message noCommands and is left. False when that happened.
  Bool parseBranch(Int& i, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs, CChar8* noCommands);
  // The parenthesised condition after "(" (i at its first token), tokens
  // given inside; names the statement in the messages.
  Bool parseCondition(Int& i, Symbol* space, Symbol* inside, Command& cmd, Memc<CompileMessage>& msgs, CChar8* what);
  Bool parseIf(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs);
  void parseFor(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs);
  void parseDo(Int& i, Symbol* space, Command& cmd, Memc<CompileMessage>& msgs);
  void parseLabel(Int at, Symbol* space, Memc<Command>& cmds, Memc<CompileMessage>& msgs);
  void declareLocals(Int first, Int end);
  void deleteSelection();
  void typeChar(Char c, const SourceEditOptions& options, SourceHost* host);
  void mouse();
  void viewKeys();
  // The export's symbols: each of decls once, in order; the classes'
  // member initial values and default-constructor marks set.
  void exportSymbols(Memc<Symbol*>& out);
  void addExportMessage(Int token, const Str& text);
  Memc<CompileMessage>* _export_msgs = null;
  Bool   _forgotten = false; // no symbol of the cache names it any more (DelSources)
  friend void DelSources(Memx<Source>& sources);
  Int    _statement_depth = 0;    // parseCommand calls under way
  Bool   _statements_cut = false; // nesting went too deep: the body's parse ends
  Int    _expansion_left = 0; // tokens the line being preprocessed may still produce
  Bool   _expansion_cut = false;
  friend struct Undo;
};

// Every source of the list destroyed; the symbol cache is walked once for
// all of them instead of once for each (a header pass holds hundreds).
void DelSources(Memx<Source>& sources);

// The lines of a source file's text: the encoding from the mark, else UTF-8
// when the bytes are valid UTF-8, else the ANSI code page. A tab becomes 3
// spaces, a line feed starts a line, other control characters are dropped;
// a character 0 ends the text. Returns whether one did.
Bool ReadSourceLines(FileText& text, Source& source);
} // namespace MV::Edit
