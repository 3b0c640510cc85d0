#include "tokens/print.hpp"

#include <array>
#include <cstddef>
#include <string_view>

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
  std::string_view text;  // For a glued punct, its characters; empty for a group.
  Spacing spacing = Spacing::Alone;
  std::size_t index = 0;  // Group: its position in the stream.
};

bool glues(std::string_view last, char next) {
  static constexpr std::array<std::string_view, 25> kGlued = {
      "==", "=>", "<=", "<<", "<<=", "<-", ">=", ">>", ">>=", "!=", "+=", "-=", "*=",
      "/=", "%=", "^=", "&=", "|=", "&&", "||", "->", "..", "...", "..=", "::"};
  for (std::string_view g : kGlued) {
    if (g.size() == last.size() + 1 && g.substr(0, last.size()) == last && g.back() == next) return true;
  }
  return false;
}

// The trees of one level [begin, end) of a stream. Glued punct texts are
// views into the stream's own punct texts when single, or into `storage`.
std::vector<Tree> level_trees(const TokenStream& stream, std::size_t begin, std::size_t end,
                              Arena& storage) {
  std::vector<Tree> trees;
  for (std::size_t i = begin; i < end; i = stream.next_sibling(i)) {
    const Token& t = stream[i];
    Tree* last = trees.empty() ? nullptr : &trees.back();
    bool last_joint = last != nullptr && last->kind == TreeKind::Punct && last->spacing == Spacing::Joint;
    switch (t.kind) {
      case TokenKind::Group:
        trees.push_back(Tree{TreeKind::Group, {}, Spacing::Alone, i});
        break;
      case TokenKind::Punct:
        if (last_joint && t.text.size() == 1 && glues(last->text, t.text[0])) {
          last->text = Text::copy(std::string(last->text) + t.text[0], storage);
          last->spacing = t.spacing;
        } else {
          trees.push_back(Tree{TreeKind::Punct, t.text, t.spacing, i});
        }
        break;
      case TokenKind::Ident:
        if (last_joint && last->text == "'") {
          *last = Tree{TreeKind::Lifetime, Text::copy("'" + std::string(t.text), storage), Spacing::Alone, i};
        } else {
          trees.push_back(Tree{TreeKind::Ident, t.text, Spacing::Alone, i});
        }
        break;
      case TokenKind::Literal:
        trees.push_back(Tree{TreeKind::Literal, t.text, Spacing::Alone, i});
        break;
    }
  }
  return trees;
}

// rustc's reserved words for an edition-2021 span: the special `_`, the
// used and unused keywords, and the 2018 additions (`gen` is reserved from
// 2024 on, `union` is a weak keyword).
bool is_reserved(std::string_view word) {
  static constexpr std::string_view kReserved[] = {
      "_",       "as",     "break",  "const",    "continue", "crate",  "else",     "enum",  "extern",
      "false",   "fn",     "for",    "if",       "impl",     "in",     "let",      "loop",  "match",
      "mod",     "move",   "mut",    "pub",      "ref",      "return", "self",     "Self",  "static",
      "struct",  "super",  "trait",  "true",     "type",     "unsafe", "use",      "where", "while",
      "abstract", "become", "box",   "do",       "final",    "macro",  "override", "priv",  "typeof",
      "unsized", "virtual", "yield", "async",    "await",    "dyn",    "try"};
  for (std::string_view reserved : kReserved) {
    if (reserved == word) return true;
  }
  return false;
}

bool is_raw(std::string_view ident) { return ident.size() > 2 && ident.substr(0, 2) == "r#"; }

bool is_punct(const Tree& t, std::string_view text) { return t.kind == TreeKind::Punct && t.text == text; }

bool space_between(const TokenStream& stream, const Tree& a, const Tree& b) {
  if (a.kind == TreeKind::Punct && a.spacing == Spacing::Joint) return false;
  bool a_punct = a.kind == TreeKind::Punct;
  bool b_punct = b.kind == TreeKind::Punct;
  if (is_punct(a, ".") && !b_punct) return false;
  if (is_punct(a, "$") && b.kind == TreeKind::Ident) return false;
  if (!a_punct && (is_punct(b, ",") || is_punct(b, ";") || is_punct(b, "."))) return false;
  if (a.kind == TreeKind::Ident) {
    bool callable = !is_reserved(a.text) || is_raw(a.text);
    if (b.kind == TreeKind::Group && stream[b.index].delimiter == Delimiter::Parenthesis &&
        (callable || a.text == "fn" || a.text == "Self" || a.text == "pub")) {
      return false;
    }
    if (is_punct(b, "!") && callable) return false;
  }
  if (is_punct(a, "#") && b.kind == TreeKind::Group && stream[b.index].delimiter == Delimiter::Bracket) return false;
  return true;
}

std::string span_suffix(Span span, const std::vector<LineColumn>& spans) {
  if (span.is_call_site()) return "@site";
  std::uint32_t k = span.input_index();
  std::string where = k < spans.size() ? to_string(spans[k]) : "?" + std::to_string(k);
  return (span.is_located() ? "@site~" : "@") + where;
}

}  // namespace

std::string to_display_string(const TokenStream& stream) {
  // Iterative, so that deeply nested input cannot exhaust the stack.
  struct Frame {
    std::vector<Tree> trees;
    std::size_t next = 0;
    std::string_view close;
  };
  Arena storage;  // The glued texts, which the trees view, live until the end.
  std::string out;
  std::vector<Frame> stack;
  stack.push_back(Frame{level_trees(stream, 0, stream.size(), storage), 0, ""});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.trees.size()) {
      out += frame.close;
      stack.pop_back();
      continue;
    }
    std::size_t i = frame.next++;
    if (i > 0 && space_between(stream, frame.trees[i - 1], frame.trees[i])) out += ' ';
    const Tree tree = frame.trees[i];
    if (tree.kind != TreeKind::Group) {
      out += tree.text;
      continue;
    }
    const Token& group = stream[tree.index];
    std::string_view open;
    std::string_view close;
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
    stack.push_back(Frame{level_trees(stream, tree.index + 1, tree.index + 1 + group.group_size, storage), 0, close});
  }
  return out;
}

std::string to_span_string(const TokenStream& stream, const std::vector<LineColumn>& spans) {
  std::string out;
  auto piece = [&](std::string_view text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  // Close delimiters still to print, with the index where their group ends.
  std::vector<std::pair<std::size_t, char>> closers;
  for (std::size_t i = 0; i <= stream.size(); ++i) {
    while (!closers.empty() && closers.back().first == i) {
      if (closers.back().second != '\0') piece(std::string(1, closers.back().second));
      closers.pop_back();
    }
    if (i == stream.size()) break;
    const Token& t = stream[i];
    if (!t.is_group()) {
      piece(std::string(t.text) + span_suffix(t.span, spans));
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
    if (open != '\0') piece(std::string(1, open) + span_suffix(t.span, spans));
    closers.emplace_back(i + 1 + t.group_size, close);
  }
  return out;
}

}  // namespace mintlend::tokens
