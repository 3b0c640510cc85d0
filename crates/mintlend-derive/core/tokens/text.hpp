// Text: a view of characters that live as long as the expansion (in the
// arena) or forever (string literals). It never points into a temporary:
// dynamic text becomes Text only by copying it into the arena.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/string_view.hpp"

namespace mintlend::tokens {

class Arena;

// Equal strings (see same_chars in string_view.hpp).
constexpr bool same_chars(StringView a, StringView b) { return a == b; }

class Text : public ForeignStrings<Text> {
 public:
  constexpr Text() = default;
  // A string literal: static storage.
  template <std::size_t N>
  constexpr Text(const char (&literal)[N])  // NOLINT(google-explicit-constructor)
      : data_(literal), size_(static_cast<std::uint32_t>(N - 1)) {}

  // A copy of `text` in the current arena (or in `arena`).
  static Text copy(StringView text);
  static Text copy(StringView text, Arena& arena);
  // `text` as it stands; the caller guarantees it outlives every use.
  static constexpr Text unowned(StringView text) {
    return Text(text.data(), static_cast<std::uint32_t>(text.size()));
  }

  // Text converts to StringView through data() and size().
  constexpr StringView view() const { return {data_, size_}; }


  constexpr const char* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr char front() const { return data_[0]; }
  constexpr char back() const { return data_[size_ - 1]; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr bool starts_with(StringView prefix) const { return view().starts_with(prefix); }
  constexpr bool ends_with(StringView suffix) const { return view().ends_with(suffix); }
  constexpr StringView substr(std::size_t pos, std::size_t n = StringView::npos) const {
    return view().substr(pos, n);
  }
  constexpr std::size_t find(char ch, std::size_t pos = 0) const { return view().find(ch, pos); }

  friend constexpr bool operator==(Text a, StringView b) { return a.view() == b; }
  friend constexpr bool operator==(Text a, Text b) { return a.view() == b.view(); }
  // A string literal converts to both of the above equally well: without
  // this exact match, `text == "x"` would be ambiguous.
  template <std::size_t N>
  friend constexpr bool operator==(Text a, const char (&b)[N]) {
    return a.view() == StringView(b, N - 1);
  }

 private:
  constexpr Text(const char* data, std::uint32_t size) : data_(data), size_(size) {}
  const char* data_ = "";
  std::uint32_t size_ = 0;
};

}  // namespace mintlend::tokens
