// The C entry with the real derive behind it: statuses, and the ownership
// of the output buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/bridge.hpp"
#include "hosts/c_abi.h"

namespace {

using mintlend::hosts::decode_tokens;
using mintlend::hosts::encode_tokens;
using mintlend::tokens::Delimiter;
using mintlend::tokens::Span;
using mintlend::tokens::TokenStream;

// `<keyword> Item { f: u8 }`, every token at its own input span.
TokenStream item(const char* keyword) {
  TokenStream s;
  std::uint32_t k = 0;
  s.push_ident(mintlend::tokens::Text::copy(keyword), Span::input(k++));
  s.push_ident("Item", Span::input(k++));
  std::size_t body = s.open_group(Delimiter::Brace, Span::input(k++));
  s.push_ident("f", Span::input(k++));
  s.push_punct(':', mintlend::tokens::Spacing::Alone, Span::input(k++));
  s.push_ident("u8", Span::input(k++));
  s.close_group(body);
  return s;
}
constexpr std::uint32_t kItemSpans = 6;

struct Call {
  int32_t status;
  std::vector<std::uint8_t> bytes;
};

Call call(const std::vector<std::uint8_t>& input, std::uint32_t span_count) {
  mintlend_output out{};
  int32_t status = mintlend_derive(input.data(), input.size(), span_count, &out);
  Call result{status, std::vector<std::uint8_t>(out.data, out.data + out.len)};
  mintlend_output_free(&out);
  EXPECT_EQ(out.data, nullptr);
  EXPECT_EQ(out.owner, nullptr);
  mintlend_output_free(&out);  // a second free is harmless
  return result;
}

TEST(CAbi, StructGivesTokensWhoseHandlesNameInputSpans) {
  Call c = call(encode_tokens(item("struct")), kItemSpans);
  ASSERT_EQ(c.status, MINTLEND_STATUS_OK);
  // Decoding with the same table checks every handle against it.
  TokenStream out = decode_tokens(c.bytes, kItemSpans);
  EXPECT_FALSE(out.empty());
}

TEST(CAbi, UnionAborts) {
  Call c = call(encode_tokens(item("union")), kItemSpans);
  EXPECT_EQ(c.status, MINTLEND_STATUS_ABORT);
  EXPECT_NE(std::string(c.bytes.begin(), c.bytes.end()).find("unexpected unsupported untagged union"),
            std::string::npos);
}

TEST(CAbi, ParseFailureIsTokensNotAnError) {
  TokenStream not_an_item;
  not_an_item.push_ident("fn", Span::input(0));
  Call c = call(encode_tokens(not_an_item), 1);
  ASSERT_EQ(c.status, MINTLEND_STATUS_OK);
  TokenStream out = decode_tokens(c.bytes, 1);
  bool has_compile_error = false;
  for (const auto& t : out.tokens) has_compile_error |= t.is_ident("compile_error");
  EXPECT_TRUE(has_compile_error);
}

TEST(CAbi, BadArgumentsAreInternalErrors) {
  std::vector<std::uint8_t> input = encode_tokens(item("struct"));
  // A span table smaller than the handles in the buffer.
  EXPECT_EQ(call(input, 2).status, MINTLEND_STATUS_INTERNAL_ERROR);
  // No output slot.
  EXPECT_EQ(mintlend_derive(input.data(), input.size(), kItemSpans, nullptr), MINTLEND_STATUS_INTERNAL_ERROR);
  // A length without a buffer.
  mintlend_output out{};
  EXPECT_EQ(mintlend_derive(nullptr, 16, 0, &out), MINTLEND_STATUS_INTERNAL_ERROR);
  mintlend_output_free(&out);
  // An empty buffer has no header.
  EXPECT_EQ(call({}, 0).status, MINTLEND_STATUS_INTERNAL_ERROR);
  mintlend_output_free(nullptr);
}

}  // namespace
