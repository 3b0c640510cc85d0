// A compact text form of a token stream for test tables: identifiers as
// they are, punctuation with `~` when joint, literals as `lit:TEXT`, groups
// as their delimiters around their contents (`<<` `>>` for invisible ones).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tokens/token.hpp"

namespace mintlend::tokens::testing {

inline std::string describe(const TokenStream& stream) {
  std::string out;
  auto piece = [&](const std::string& text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  std::vector<std::pair<std::size_t, std::string>> closers;
  for (std::size_t i = 0; i <= stream.size(); ++i) {
    while (!closers.empty() && closers.back().first == i) {
      piece(closers.back().second);
      closers.pop_back();
    }
    if (i == stream.size()) break;
    const Token& t = stream[i];
    switch (t.kind) {
      case TokenKind::Ident: piece(std::string(t.text)); break;
      case TokenKind::Punct: piece(std::string(t.text) + (t.is_joint() ? "~" : "")); break;
      case TokenKind::Literal: piece("lit:" + std::string(t.text)); break;
      case TokenKind::Group: {
        const char* open = t.delimiter == Delimiter::Parenthesis ? "(" : t.delimiter == Delimiter::Bracket ? "[" : t.delimiter == Delimiter::Brace ? "{" : "<<";
        const char* close = t.delimiter == Delimiter::Parenthesis ? ")" : t.delimiter == Delimiter::Bracket ? "]" : t.delimiter == Delimiter::Brace ? "}" : ">>";
        piece(open);
        closers.emplace_back(i + 1 + t.group_size, close);
        break;
      }
    }
  }
  return out;
}

}  // namespace mintlend::tokens::testing
