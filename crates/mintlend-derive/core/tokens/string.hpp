// String: growable characters of its own on the heap, for the few places
// that build text (messages, printed streams, escaped literals). Always
// null-terminated, so c_str() is free. Text that tokens keep goes to the
// arena instead (Text::copy).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/string_view.hpp"
#include "tokens/traits.hpp"

namespace mintlend::tokens {

class String : public ForeignStrings<String> {
 public:
  String() = default;
  String(StringView text) { append(text); }  // NOLINT(google-explicit-constructor)
  String(const char* text) : String(StringView(text)) {}  // NOLINT(google-explicit-constructor)
  String(std::size_t count, char ch) { append(count, ch); }
  String(const String& other) : String(other.view()) {}
  String(String&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr, other.size_ = 0, other.capacity_ = 0;
  }
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();


  const char* data() const { return data_ != nullptr ? data_ : ""; }
  const char* c_str() const { return data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  StringView view() const { return StringView(data(), size_); }
  char operator[](std::size_t i) const { return data()[i]; }
  char back() const { return data_[size_ - 1]; }
  StringView substr(std::size_t pos, std::size_t n = StringView::npos) const { return view().substr(pos, n); }
  bool starts_with(StringView prefix) const { return view().starts_with(prefix); }
  bool ends_with(StringView suffix) const { return view().ends_with(suffix); }
  std::size_t find(char ch, std::size_t pos = 0) const { return view().find(ch, pos); }
  std::size_t find(StringView needle, std::size_t pos = 0) const { return view().find(needle, pos); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size_; }

  void reserve(std::size_t capacity);
  void clear() { resize(0); }
  // Shorter: cut; longer: padded with `fill`.
  void resize(std::size_t size, char fill = '\0');
  void pop_back() { resize(size_ - 1); }

  String& append(StringView text) { return append(text.data(), text.size()); }
  String& append(const char* text, std::size_t count);
  String& append(std::size_t count, char ch);
  String& operator+=(StringView text) { return append(text); }
  String& operator+=(const char* text) { return append(StringView(text)); }
  String& operator+=(char ch) {
    if (size_ + 1 >= capacity_) grow(size_ + 1);
    data_[size_++] = ch;
    data_[size_] = '\0';
    return *this;
  }
  void push_back(char ch) { *this += ch; }
  // The number in decimal, as std::to_string writes it.
  String& append_decimal(long long value);
  String& append_decimal(unsigned long long value);
  // `count` characters at `pos` replaced by `text`.
  void replace(std::size_t pos, std::size_t count, StringView text);
  void insert(std::size_t pos, StringView text) { replace(pos, 0, text); }

  // The buffer (null-terminated) handed to the caller, who frees it with
  // free(); this string is left empty. Null for an empty string.
  char* release();

  friend bool operator==(const String& a, StringView b) { return a.view() == b; }
  friend bool operator==(const String& a, const String& b) { return a.view() == b.view(); }
  friend bool operator==(const String& a, const char* b) { return a.view() == StringView(b); }

 private:
  void grow(std::size_t need);
  // Room for `count` more characters at the end, counted in the size and
  // terminated; returns where they start.
  char* extend(std::size_t count);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes allocated, the terminator's included
};

// Concatenation, as with std::string: "a" + name + "b".
// A temporary String on the left is appended to in place (a template, so
// that nothing else converts to String for it).
String operator+(StringView a, StringView b);
template <class S>
  requires is_same<S, String>
String operator+(S&& a, StringView b) {
  return static_cast<String&&>(a.append(b));
}
template <class S>
  requires is_same<S, String>
String operator+(S&& a, char b) {
  return static_cast<String&&>(a += b);
}
inline String operator+(const String& a, char b) { return String(a) += b; }
String operator+(char a, StringView b);

// The number in decimal, as std::to_string writes it.
String to_string(long long value);
String to_string(unsigned long long value);
inline String to_string(int value) { return to_string(static_cast<long long>(value)); }
inline String to_string(long value) { return to_string(static_cast<long long>(value)); }
inline String to_string(unsigned value) { return to_string(static_cast<unsigned long long>(value)); }
inline String to_string(unsigned long value) { return to_string(static_cast<unsigned long long>(value)); }

}  // namespace mintlend::tokens
