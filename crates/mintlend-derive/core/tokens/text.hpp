// Text: a view of characters that live as long as the expansion (in the
// arena) or forever (string literals). It never points into a temporary:
// dynamic text becomes Text only by copying it into the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mintlend::tokens {

class Arena;

// Equal strings, compared a character at a time after their sizes. What
// is compared is short (names, keywords, hole names), and with the -O1 of
// the proc-macro's build `==` on string views calls memcmp, which costs
// more than the word.
constexpr bool same_chars(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

class Text {
 public:
  constexpr Text() = default;
  // A string literal: static storage.
  template <std::size_t N>
  constexpr Text(const char (&literal)[N])  // NOLINT(google-explicit-constructor)
      : data_(literal), size_(static_cast<std::uint32_t>(N - 1)) {}

  // A copy of `text` in the current arena (or in `arena`).
  static Text copy(std::string_view text);
  static Text copy(std::string_view text, Arena& arena);
  // `text` as it stands; the caller guarantees it outlives every use.
  static constexpr Text unowned(std::string_view text) {
    return Text(text.data(), static_cast<std::uint32_t>(text.size()));
  }

  constexpr std::string_view view() const { return {data_, size_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

  constexpr const char* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr char front() const { return data_[0]; }
  constexpr char back() const { return data_[size_ - 1]; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  constexpr bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
  constexpr std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
    return view().substr(pos, n);
  }
  constexpr std::size_t find(char ch, std::size_t pos = 0) const { return view().find(ch, pos); }

  friend constexpr bool operator==(Text a, std::string_view b) { return same_chars(a.view(), b); }
  friend constexpr bool operator==(Text a, Text b) { return same_chars(a.view(), b.view()); }
  // A string literal converts to both of the above equally well: without
  // this exact match, `text == "x"` would be ambiguous.
  template <std::size_t N>
  friend constexpr bool operator==(Text a, const char (&b)[N]) {
    return same_chars(a.view(), std::string_view(b, N - 1));
  }

 private:
  constexpr Text(const char* data, std::uint32_t size) : data_(data), size_(size) {}
  const char* data_ = "";
  std::uint32_t size_ = 0;
};

}  // namespace mintlend::tokens
