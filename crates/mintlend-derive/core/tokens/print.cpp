#include "tokens/print.hpp"

#include "tokens/vector.hpp"

#include <cstddef>

namespace mintlend::tokens {
namespace {

// The display form follows rustc's token pretty-printer (rustc_ast_pretty,
// `print_tts` and `space_between`), checked byte for byte against rustc 1.95
// with a throwaway proc macro that rebuilt streams through the proc_macro API
// and printed `to_string()`:
//
// - rustc first glues joint puncts into its own multi-character tokens, as
//   `TokenStream::push_tree` does (`::`, `->`, `..`, `..=`, `>>=`, ...), and a
//   joint `'` with the identifier after it into one lifetime token. The rules
//   below see those glued tokens: `1 .. 2` keeps its spaces because `..` is not
//   a `.`, and `'a (x)` keeps its space because a lifetime is not an identifier.
// - A space follows every token unless the token is joint, or: `.` then a
//   non-punct (`x.y`, `x.0`); `$` then an identifier (`$x`); a non-punct then
//   `,` `;` or `.` (`x,`); an identifier that is not a reserved word, or is
//   `fn`, `Self`, `pub` or raw, then a parenthesis group (`f(x)`, `pub(crate)`,
//   but `if (x)`); an identifier that is not reserved, or is raw, then `!`
//   (`m!`, but `fn !`); `#` then a bracket group (`#[a]`, but `#! [a]`).
// - "Reserved" depends on the edition of the identifier's span; for tokens
//   made at the call site that is the proc-macro crate's edition. We follow
//   edition 2021, where `gen` is not reserved (`gen(x)`; a 2024 crate would
//   print `gen (x)`).
// - Brace groups print as `{ contents }`, or `{}` when empty; parentheses and
//   brackets with no inner padding; an invisible group prints its contents only
//   and counts as one non-punct tree (an empty one still takes both spaces).
// - rustc also breaks lines past a 78-column margin (a newline plus indentation
//   where a space would be). That is layout only and is not reproduced.

enum class TreeKind { Punct, Ident, Lifetime, Literal, Group };

// One token tree as rustc's printer sees it.
struct Tree {
  TreeKind kind;
  // A punct's characters (glued ones: static text); an identifier's or a
  // literal's text; a lifetime's name without its quote; empty for a group.
  StringView text;
  Spacing spacing = Spacing::Alone;
  std::size_t index = 0;  // Where the tree starts in the stream.
};

// The punct `last` and then `next` glued into one, or empty when rustc
// does not glue them.
StringView glued(StringView last, char next) {
  static constexpr StringView kGlued[] = {
      "==", "=>", "<=", "<<", "<<=", "<-", ">=", ">>", ">>=", "!=", "+=", "-=", "*=",
      "/=", "%=", "^=", "&=", "|=", "&&", "||", "->", "..", "...", "..=", "::"};
  for (StringView g : kGlued) {
    if (g.size() == last.size() + 1 && g.back() == next && g.substr(0, last.size()) == last) return g;
  }
  return {};
}

// The tree that starts at stream[i], within a level that ends at `end`;
// `i` moves past it. Joint puncts glue greedily from the left, and a joint
// `'` takes the identifier after it, as rustc's push_tree does.
Tree next_tree(const TokenStream& stream, std::size_t& i, std::size_t end) {
  const Token& t = stream[i];
  std::size_t at = i;
  i = stream.next_sibling(i);
  switch (t.kind) {
    case TokenKind::Group: return Tree{TreeKind::Group, {}, Spacing::Alone, at};
    case TokenKind::Ident: return Tree{TreeKind::Ident, t.text, Spacing::Alone, at};
    case TokenKind::Literal: return Tree{TreeKind::Literal, t.text, Spacing::Alone, at};
    case TokenKind::Punct: break;
  }
  Tree tree{TreeKind::Punct, t.text, t.spacing, at};
  while (tree.spacing == Spacing::Joint && i < end) {
    const Token& next = stream[i];
    if (next.kind == TokenKind::Punct && next.text.size() == 1) {
      StringView both = glued(tree.text, next.text[0]);
      if (both.empty()) break;
      tree.text = both;
      tree.spacing = next.spacing;
      i = stream.next_sibling(i);
    } else {
      if (next.kind == TokenKind::Ident && tree.text == "'") {
        tree = Tree{TreeKind::Lifetime, next.text, Spacing::Alone, i};
        i = stream.next_sibling(i);
      }
      break;
    }
  }
  return tree;
}

// rustc's reserved words for an edition-2021 span: the special `_`, the
// used and unused keywords, and the 2018 additions (`gen` is reserved from
// 2024 on, `union` is a weak keyword).
bool is_reserved(StringView word) {
  static constexpr StringView kReserved[] = {
      "_",       "as",     "break",  "const",    "continue", "crate",  "else",     "enum",  "extern",
      "false",   "fn",     "for",    "if",       "impl",     "in",     "let",      "loop",  "match",
      "mod",     "move",   "mut",    "pub",      "ref",      "return", "self",     "Self",  "static",
      "struct",  "super",  "trait",  "true",     "type",     "unsafe", "use",      "where", "while",
      "abstract", "become", "box",   "do",       "final",    "macro",  "override", "priv",  "typeof",
      "unsized", "virtual", "yield", "async",    "await",    "dyn",    "try"};
  for (StringView reserved : kReserved) {
    if (reserved == word) return true;
  }
  return false;
}

bool is_raw(StringView ident) { return ident.size() > 2 && ident.substr(0, 2) == "r#"; }

bool is_punct(const Tree& t, StringView text) { return t.kind == TreeKind::Punct && t.text == text; }

bool space_between(const TokenStream& stream, const Tree& a, const Tree& b) {
  if (a.kind == TreeKind::Punct && a.spacing == Spacing::Joint) return false;
  bool a_punct = a.kind == TreeKind::Punct;
  bool b_punct = b.kind == TreeKind::Punct;
  if (is_punct(a, ".") && !b_punct) return false;
  if (is_punct(a, "$") && b.kind == TreeKind::Ident) return false;
  if (!a_punct && (is_punct(b, ",") || is_punct(b, ";") || is_punct(b, "."))) return false;
  if (a.kind == TreeKind::Ident) {
    bool paren = b.kind == TreeKind::Group && stream[b.index].delimiter == Delimiter::Parenthesis;
    bool bang = is_punct(b, "!");
    if (paren || bang) {
      bool callable = !is_reserved(a.text) || is_raw(a.text);
      if (paren && (callable || a.text == "fn" || a.text == "Self" || a.text == "pub")) return false;
      if (bang && callable) return false;
    }
  }
  if (is_punct(a, "#") && b.kind == TreeKind::Group && stream[b.index].delimiter == Delimiter::Bracket) return false;
  return true;
}

String span_suffix(Span span, const List<LineColumn>& spans) {
  if (span.is_call_site()) return "@site";
  if (span == Span::mixed_site()) return "@mixed";
  std::uint32_t k = span.input_index();
  String out = span.is_located() ? "@site~" : span.is_mixed_site() ? "@mixed~" : "@";
  if (k < spans.size()) {
    out += to_string(spans[k]);
  } else {
    out += '?';
    out.append_decimal(static_cast<unsigned long long>(k));
  }
  return out;
}

}  // namespace

String to_display_string(const TokenStream& stream) {
  String out;
  append_display_string(stream, out);
  return out;
}

void append_display_string(const TokenStream& stream, String& out) {
  // Iterative, so that deeply nested input cannot exhaust the stack.
  struct Frame {
    std::size_t next;
    std::size_t end;
    StringView close;
    bool has_previous;
    Tree previous;
  };
  out.reserve(out.size() + stream.size() * 4);
  Vector<Frame> stack;
  stack.push_back(Frame{0, stream.size(), "", false, {}});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.end) {
      out += frame.close;
      stack.pop_back();
      continue;
    }
    const Tree tree = next_tree(stream, frame.next, frame.end);
    if (frame.has_previous && space_between(stream, frame.previous, tree)) out += ' ';
    frame.has_previous = true;
    frame.previous = tree;
    if (tree.kind == TreeKind::Lifetime) {
      out += '\'';
      out += tree.text;
      continue;
    }
    if (tree.kind != TreeKind::Group) {
      out += tree.text;
      continue;
    }
    const Token& group = stream[tree.index];
    StringView open;
    StringView close;
    switch (group.delimiter) {
      case Delimiter::Parenthesis: open = "(", close = ")"; break;
      case Delimiter::Bracket: open = "[", close = "]"; break;
      case Delimiter::Brace:
        if (group.group_size == 0) {
          out += "{}";
          continue;
        }
        open = "{ ", close = " }";
        break;
      case Delimiter::None: break;
    }
    out += open;
    // `frame` is not used past this point: the push may move it.
    stack.push_back(Frame{tree.index + 1, tree.index + 1 + group.group_size, close, false, {}});
  }
}

String to_span_string(const TokenStream& stream, const List<LineColumn>& spans) {
  String out;
  auto piece = [&](StringView text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  // Close delimiters still to print, with the index where their group ends.
  struct Closer {
    std::size_t end;
    char close;
  };
  Vector<Closer> closers;
  for (std::size_t i = 0; i <= stream.size(); ++i) {
    while (!closers.empty() && closers.back().end == i) {
      if (closers.back().close != '\0') piece(String(1, closers.back().close));
      closers.pop_back();
    }
    if (i == stream.size()) break;
    const Token& t = stream[i];
    if (!t.is_group()) {
      piece(t.text + span_suffix(t.span, spans));
      continue;
    }
    char open = '\0';
    char close = '\0';
    switch (t.delimiter) {
      case Delimiter::Parenthesis: open = '(', close = ')'; break;
      case Delimiter::Bracket: open = '[', close = ']'; break;
      case Delimiter::Brace: open = '{', close = '}'; break;
      case Delimiter::None: break;
    }
    if (open != '\0') piece(open + span_suffix(t.span, spans));
    closers.emplace_back(i + 1 + t.group_size, close);
  }
  return out;
}

}  // namespace mintlend::tokens
