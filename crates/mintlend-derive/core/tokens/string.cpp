/*
 * Keeps text in one malloc-family buffer that ends in a zero byte and at least doubles when it
 * runs out of room. Appends get their space from extend() or straight from grow(), which changes
 * the buffer and capacity but leaves the size and terminator to its caller. Capacity counts the
 * terminator, so the size stays below it once a buffer exists; before that the pointer is null.
 */
#include "tokens/string.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mintlend::tokens {

String& String::operator=(const String& other) {
  if (this != &other) {
    clear();
    append(other.view());
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    // Without the self-check, this would free the very buffer about to be adopted. Nulling the
    // source afterwards leaves one owner, so the buffer is freed once.
    std::free(data_);  // NOLINT(cppcoreguidelines-no-malloc)
    data_ = other.data_, size_ = other.size_, capacity_ = other.capacity_;
    other.data_ = nullptr, other.size_ = 0, other.capacity_ = 0;
  }
  return *this;
}

String::~String() { std::free(data_); }  // NOLINT(cppcoreguidelines-no-malloc)

void String::grow(std::size_t need) {
  // Room for `need` characters and the terminator, doubling so that
  // appends stay amortized constant.
  std::size_t capacity = capacity_ * 2;
  // With capacity 16, a need of 20 gives 32, while a need of 40 gives 41.
  if (capacity < need + 1) capacity = need + 1;
  if (capacity < 16) capacity = 16;
  auto* fresh = static_cast<char*>(std::realloc(data_, capacity));  // NOLINT(cppcoreguidelines-no-malloc)
  // The members are still untouched here, so a failed realloc leaves the old text intact and
  // owned.
  if (fresh == nullptr) throw std::bad_alloc();
  data_ = fresh;
  capacity_ = capacity;
}

void String::reserve(std::size_t capacity) {
  if (capacity + 1 > capacity_) {
    std::size_t size = size_;
    grow(capacity);
    // A first allocation holds indeterminate bytes, so the terminator is written even though the
    // size is unchanged.
    data_[size] = '\0';
  }
}

void String::resize(std::size_t size, char fill) {
  if (size > size_) {
    append(size - size_, fill);
    return;
  }
  size_ = size;
  if (data_ != nullptr) data_[size_] = '\0';
}

char* String::extend(std::size_t count) {
  // Equality grows too, to keep a byte for the terminator: size 10 plus 6 at capacity 16 moves to
  // 32. The returned bytes are for the caller to fill before the next growth.
  if (size_ + count >= capacity_) grow(size_ + count);
  char* at = data_ + size_;
  size_ += count;
  data_[size_] = '\0';
  return at;
}

String& String::append(const char* text, std::size_t count) {
  if (count == 0) return *this;
  // `text` may be part of this string (`s += s`), which growing can move:
  // it is found again by its offset.
  const auto at = reinterpret_cast<std::uintptr_t>(text);
  const auto first = reinterpret_cast<std::uintptr_t>(data_);
  const bool inside = data_ != nullptr && at >= first && at < first + size_;
  const std::size_t offset = inside ? at - first : 0;
  char* out = extend(count);
  std::memmove(out, inside ? data_ + offset : text, count);
  return *this;
}

String& String::append(std::size_t count, char ch) {
  if (count == 0) return *this;
  std::memset(extend(count), ch, count);
  return *this;
}

String& String::append_decimal(unsigned long long value) {
  char digits[24];
  std::size_t n = 0;
  do {
    // Digits come out lowest first and are copied back in reverse; the do-while makes zero print
    // as "0".
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (size_ + n >= capacity_) grow(size_ + n);
  while (n > 0) data_[size_++] = digits[--n];
  data_[size_] = '\0';
  return *this;
}

String& String::append_decimal(long long value) {
  if (value >= 0) return append_decimal(static_cast<unsigned long long>(value));
  *this += '-';
  // -(value + 1) + 1: the magnitude without overflowing at the minimum.
  return append_decimal(static_cast<unsigned long long>(-(value + 1)) + 1);
}

void String::replace(std::size_t pos, std::size_t count, StringView text) {
  // Clamping the position first keeps the subtraction below from wrapping.
  if (pos > size_) pos = size_;
  if (count > size_ - pos) count = size_ - pos;
  // `text` may view this string: keep a copy of it while moving the tail.
  String piece(text);
  std::size_t tail = size_ - pos - count;
  std::size_t size = size_ - count + piece.size();
  if (size >= capacity_) grow(size);
  // The ranges may overlap. Replacing 3 characters at 2 of "abcdef" with "XY" moves "f" from 5 to
  // 4, giving "abXYf".
  std::memmove(data_ + pos + piece.size(), data_ + pos + count, tail);
  if (!piece.empty()) std::memcpy(data_ + pos, piece.data(), piece.size());
  size_ = size;
  data_[size_] = '\0';
}

// The caller takes over the buffer and must release it with std::free; it is null if nothing was
// ever allocated.
char* String::release() {
  char* out = data_;
  data_ = nullptr, size_ = 0, capacity_ = 0;
  return out;
}

String operator+(StringView a, StringView b) {
  String out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

String operator+(char a, StringView b) {
  String out;
  out.reserve(1 + b.size());
  out += a;
  out.append(b);
  return out;
}

String to_string(long long value) {
  String out;
  out.append_decimal(value);
  return out;
}

String to_string(unsigned long long value) {
  String out;
  out.append_decimal(value);
  return out;
}

}  // namespace mintlend::tokens
