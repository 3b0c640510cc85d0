// StringView: characters viewed, not owned, with the part of
// std::string_view's interface the core uses. It converts from anything
// with data() and size() (Text, String, and in tools and tests
// std::string and std::string_view), so callers outside the core keep
// passing their own strings.
#pragma once

#include <cstddef>

namespace mintlend::tokens {

// Equal strings, compared a character at a time after their sizes: what
// is compared is short (names, keywords, hole names), and at the
// proc-macro's -O1 a call to memcmp costs more than the words.
constexpr bool same_chars(const char* a, std::size_t a_size, const char* b, std::size_t b_size) {
  if (a_size != b_size) return false;
  for (std::size_t i = 0; i < a_size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Tools and tests take the core's strings (D: StringView, Text, String)
// as their own (std::string, std::string_view) and compare them with
// those: any type with a traits_type that is made from a pointer and a
// size. The core has no such type.
template <class D>
struct ForeignStrings {
  template <class S>
    requires requires { typename S::traits_type; S(static_cast<const char*>(nullptr), std::size_t{}); }
  operator S() const {  // NOLINT(google-explicit-constructor)
    const D& self = static_cast<const D&>(*this);
    return S(self.data(), self.size());
  }
  template <class S>
    requires requires { typename S::traits_type; }
  friend constexpr bool operator==(const D& a, const S& b) {
    return same_chars(a.data(), a.size(), b.data(), b.size());
  }
};

class StringView : public ForeignStrings<StringView> {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  constexpr StringView() = default;
  constexpr StringView(const char* data, std::size_t size) : data_(data), size_(size) {}
  // A null-terminated string (a literal).
  constexpr StringView(const char* text) : data_(text), size_(__builtin_strlen(text)) {}  // NOLINT(google-explicit-constructor)
  template <class S>
    requires requires(const S& s) {
      static_cast<const char*>(s.data());
      static_cast<std::size_t>(s.size());
    }
  constexpr StringView(const S& s) : data_(s.data()), size_(s.size()) {}  // NOLINT(google-explicit-constructor)


  constexpr const char* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr char front() const { return data_[0]; }
  constexpr char back() const { return data_[size_ - 1]; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }

  // As std::string_view's, except that a start past the end gives an
  // empty view rather than an exception.
  constexpr StringView substr(std::size_t pos, std::size_t n = npos) const {
    if (pos > size_) pos = size_;
    if (n > size_ - pos) n = size_ - pos;
    return StringView(data_ + pos, n);
  }
  constexpr void remove_prefix(std::size_t n) { data_ += n, size_ -= n; }
  constexpr void remove_suffix(std::size_t n) { size_ -= n; }

  constexpr bool starts_with(StringView prefix) const {
    return prefix.size_ <= size_ && StringView(data_, prefix.size_) == prefix;
  }
  constexpr bool starts_with(char ch) const { return size_ != 0 && data_[0] == ch; }
  constexpr bool ends_with(StringView suffix) const {
    return suffix.size_ <= size_ && StringView(data_ + size_ - suffix.size_, suffix.size_) == suffix;
  }
  constexpr bool ends_with(char ch) const { return size_ != 0 && data_[size_ - 1] == ch; }

  constexpr std::size_t find(char ch, std::size_t pos = 0) const {
    for (std::size_t i = pos; i < size_; ++i) {
      if (data_[i] == ch) return i;
    }
    return npos;
  }
  constexpr std::size_t find(StringView needle, std::size_t pos = 0) const {
    for (std::size_t i = pos; i + needle.size_ <= size_; ++i) {
      if (StringView(data_ + i, needle.size_) == needle) return i;
    }
    return npos;
  }
  constexpr std::size_t rfind(char ch) const {
    for (std::size_t i = size_; i > 0; --i) {
      if (data_[i - 1] == ch) return i - 1;
    }
    return npos;
  }

  friend constexpr bool operator==(StringView a, StringView b) { return same_chars(a.data_, a.size_, b.data_, b.size_); }
  // Byte order, as std::string_view compares.
  friend constexpr bool operator<(StringView a, StringView b) {
    std::size_t n = a.size_ < b.size_ ? a.size_ : b.size_;
    for (std::size_t i = 0; i < n; ++i) {
      if (a.data_[i] != b.data_[i]) return static_cast<unsigned char>(a.data_[i]) < static_cast<unsigned char>(b.data_[i]);
    }
    return a.size_ < b.size_;
  }

 private:
  const char* data_ = "";
  std::size_t size_ = 0;
};

}  // namespace mintlend::tokens
