// Blocks and statements: `let` (with type, initialiser and `else`), items
// inside blocks, expression statements with or without `;`, macro
// statements and empty `;`.
#pragma once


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
  List<Attribute> inner_attrs;
  List<Stmt> stmts;
};

// `= expr` and, for let-else, `else { … }`.
struct LocalInit {
  Token eq;
  Ptr<Expr> expr;
  Optional<Token> else_kw;
  Optional<Ptr<Block>> diverge;  // present exactly when else_kw is
};

// `#[attr] let pat: Type = init else { … };` The type, when written, makes
// `pat` a PatType.
struct Local {
  List<Attribute> attrs;
  Token let_kw;
  Pat pat;
  Optional<LocalInit> init;
  Token semi;
};

// An expression statement. Without `;` it is either the block's value (the
// last statement) or a block-like expression (`if`, `match`, `{}`, loops…)
// that ends a statement by itself.
struct StmtExpr {
  Ptr<Expr> expr;
  Optional<Token> semi;
};

// `#[attr] m!(…);`, `m![…];` or `m! { … }` in statement position.
struct StmtMacro {
  List<Attribute> attrs;
  Macro mac;
  Optional<Token> semi;
};

struct StmtItem {
  Ptr<Item> item;
};

// A lone `;`.
struct StmtEmpty {
  Token semi;
};

#define MINTLEND_STMT_KINDS(X, A) \
  X(A, Local, Local) X(A, Item, StmtItem) X(A, Expr, StmtExpr) X(A, Macro, StmtMacro) X(A, Empty, StmtEmpty)
enum class StmtKind : std::uint8_t { MINTLEND_STMT_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct StmtNode {
  MINTLEND_TAGGED_UNION(StmtNode, StmtKind, MINTLEND_STMT_KINDS, StmtEmpty)
};
MINTLEND_STMT_KINDS(MINTLEND_GET_IF, StmtNode)

struct Stmt {
  StmtNode node;

  Stmt() = default;
  template <class Kind>
    requires(!tokens::is_same<Kind, Stmt>)
  Stmt(const Kind& kind) : node(kind) {}  // NOLINT(google-explicit-constructor)
};

// The block at the cursor: the current token must be a brace group.
Block parse_block(Cursor& cursor);
// The statements of a block's contents (inner attributes first), up to
// the end of `cursor`.
void parse_block_contents(Cursor& cursor, Block& block);

void print(const Block& node, TokenStream& out);
void print(const Stmt& node, TokenStream& out);

}  // namespace mintlend::syntax
