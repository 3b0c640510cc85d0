// Blocks and statements: `let` (with type, initialiser and `else`), items
// inside blocks, expression statements with or without `;`, macro
// statements and empty `;`.
#pragma once

#include <type_traits>
#include <variant>

#include "syntax/patterns.hpp"

namespace mintlend::syntax {

struct Expr;
struct Item;
struct Stmt;
class Cursor;

// `{ #![inner] stmts }`. The inner attributes of a function body or block
// expression sit here, where they are written.
struct Block {
  GroupToken brace{Delimiter::Brace, Span::call_site()};
  std::vector<Attribute> inner_attrs;
  std::vector<Stmt> stmts;
};

// `= expr` and, for let-else, `else { … }`.
struct LocalInit {
  Token eq;
  Box<Expr> expr;
  std::optional<Token> else_kw;
  std::optional<Box<Block>> diverge;  // present exactly when else_kw is
};

// `#[attr] let pat: Type = init else { … };` The type, when written, makes
// `pat` a PatType.
struct Local {
  std::vector<Attribute> attrs;
  Token let_kw;
  Pat pat;
  std::optional<LocalInit> init;
  Token semi;
};

// An expression statement. Without `;` it is either the block's value (the
// last statement) or a block-like expression (`if`, `match`, `{}`, loops…)
// that ends a statement by itself.
struct StmtExpr {
  Box<Expr> expr;
  std::optional<Token> semi;
};

// `#[attr] m!(…);`, `m![…];` or `m! { … }` in statement position.
struct StmtMacro {
  std::vector<Attribute> attrs;
  Macro mac;
  std::optional<Token> semi;
};

struct StmtItem {
  Box<Item> item;
};

// A lone `;`.
struct StmtEmpty {
  Token semi;
};

struct Stmt {
  std::variant<Local, StmtItem, StmtExpr, StmtMacro, StmtEmpty> node;

  // Out of line (statements.cpp), so that holding a block needs neither the
  // expression nor the item headers.
  Stmt();
  template <class Kind, class = std::enable_if_t<!std::is_same_v<std::decay_t<Kind>, Stmt>>>
  Stmt(Kind kind) : node(std::move(kind)) {}  // NOLINT(google-explicit-constructor)
  Stmt(const Stmt& other);
  Stmt(Stmt&& other) noexcept;
  Stmt& operator=(const Stmt& other);
  Stmt& operator=(Stmt&& other) noexcept;
  ~Stmt();
};

// The block at the cursor: the current token must be a brace group.
Block parse_block(Cursor& cursor);
// The statements of a block's contents (inner attributes first), up to
// the end of `cursor`.
void parse_block_contents(Cursor& cursor, Block& block);

void print(const Block& node, TokenStream& out);
void print(const Stmt& node, TokenStream& out);

}  // namespace mintlend::syntax
