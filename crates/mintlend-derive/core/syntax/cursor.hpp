// A cursor over the token trees of one level of a flat token stream. The
// parsers of every syntax category read through it. A cursor is a small
// value: copying it forks the parse (for look-ahead), and a group's
// contents get a cursor of their own.
#pragma once


#include "syntax/common.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parse.hpp"
#include "tokens/inline.hpp"
#include "tokens/test_hooks.hpp"

namespace mintlend::syntax {

// Nesting deeper than this is refused with a ParseError at the token where
// the limit is reached; real code stays far below it.
inline constexpr int kMaxDepth = 128;

// Shared by all cursors of one parse.
struct DepthBudget {
  int depth = 0;
};

class Cursor {
 public:
  // The whole stream, read with the keywords of `mode`; errors at its end
  // are reported at `end_span`.
  Cursor(const TokenStream& stream, DepthBudget& budget, EditionMode mode = EditionMode::Any,
         Span end_span = Span::call_site())
      : stream_(&stream), pos_(0), end_(stream.size()), end_span_(end_span), budget_(&budget), mode_(mode) {}

  bool eof() const { return pos_ >= end_; }
  std::size_t position() const { return pos_; }
  // One past the last token of this level.
  std::size_t end_position() const { return end_; }
  // Where errors at the end of this level are reported (the group's span).
  Span end_span() const { return end_span_; }
  const TokenStream& stream() const { return *stream_; }
  EditionMode edition() const { return mode_; }
  // The same position, read with the keywords of `mode` from here on.
  Cursor with_edition(EditionMode mode) const {
    Cursor c(*this);
    c.mode_ = mode;
    return c;
  }

  // The n-th token tree ahead (0 = current), or nullptr past the end.
  const Token* peek(std::size_t n = 0) const {
    std::size_t i = pos_;
    for (; n > 0 && i < end_; --n) i = stream_->next_sibling(i);
    return i < end_ ? &(*stream_)[i] : nullptr;
  }
  bool peek_punct(char ch, std::size_t n = 0) const {
    const Token* t = peek(n);
    return t && t->is_punct(ch);
  }
  bool peek_ident(StringView name, std::size_t n = 0) const {
    const Token* t = peek(n);
    return t && t->is_ident(name);
  }
  bool peek_group(Delimiter d, std::size_t n = 0) const {
    const Token* t = peek(n);
    return t && t->is_group(d);
  }
  // A multi-character operator such as "::", "->", "..=": its puncts in a
  // row, all but the last joint.
  bool peek_op(StringView op) const {
    std::size_t i = pos_;
    for (std::size_t k = 0; k < op.size(); ++k) {
      if (i >= end_) return false;
      const Token& t = (*stream_)[i];
      if (!t.is_punct(op[k])) return false;
      if (k + 1 < op.size() && !t.is_joint()) return false;
      i = stream_->next_sibling(i);
    }
    return true;
  }

  // The current token tree; advances past it (a group with its contents).
  const Token& next() {
    if (eof()) fail_at_end();
    const Token& t = (*stream_)[pos_];
    pos_ = stream_->next_sibling(pos_);
    return t;
  }

  // A cursor over the contents of the group that `next()` just returned,
  // or the current group (advancing past it). The group must be current.
  Cursor enter_group() {
    const Token& g = (*stream_)[pos_];
    Cursor inner(*this);
    inner.pos_ = pos_ + 1;
    inner.end_ = pos_ + 1 + g.group_size;
    inner.end_span_ = g.span;
    pos_ = stream_->next_sibling(pos_);
    return inner;
  }

  // The span of the current token, or the end span at the end.
  Span span() const { return eof() ? end_span_ : (*stream_)[pos_].span; }

  [[noreturn]] MINTLEND_COLD void error(String message) const;
  [[noreturn]] MINTLEND_COLD void error_at(String message, Span at) const;

  // RAII nesting guard: every recursive production holds one.
  class DepthGuard {
   public:
    explicit DepthGuard(const Cursor& c) : budget_(c.budget_) { c.enter_level(); }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() { --budget_->depth; }

   private:
    DepthBudget* budget_;
  };
  DepthGuard nest() const { return DepthGuard(*this); }

  // The guards of a loop that folds one more level into the tree at each
  // turn (operator chains): add() takes a level as nest() does, and all
  // are given back together.
  class DepthChain {
   public:
    explicit DepthChain(const Cursor& c) : budget_(c.budget_) {}
    DepthChain(const DepthChain&) = delete;
    DepthChain& operator=(const DepthChain&) = delete;
    ~DepthChain() { budget_->depth -= held_; }
    void add(const Cursor& c) {
      c.enter_level();
      ++held_;
    }

   private:
    DepthBudget* budget_;
    int held_ = 0;
  };

 private:
  const TokenStream* stream_;
  std::size_t pos_;
  std::size_t end_;
  Span end_span_;
  DepthBudget* budget_;
  EditionMode mode_;

  // One level deeper, or a ParseError past kMaxDepth.
  void enter_level() const {
    test_hooks::checkpoint();
    if (++budget_->depth > kMaxDepth) fail_too_deep();
  }
  [[noreturn]] MINTLEND_COLD void fail_at_end() const;
  [[noreturn]] MINTLEND_COLD void fail_too_deep() const;
};

}  // namespace mintlend::syntax
