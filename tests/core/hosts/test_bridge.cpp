// The token buffer of the C ABI: round trips, and buffers that must be
// refused without touching memory outside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

namespace {

using mintlend::hosts::BridgeError;
using mintlend::hosts::decode_tokens;
using mintlend::hosts::encode_tokens;
using mintlend::hosts::kBridgeMagic;
using mintlend::hosts::Outcome;
using mintlend::hosts::run_derive;
using mintlend::hosts::Status;
using mintlend::tokens::Delimiter;
using mintlend::tokens::Spacing;
using mintlend::tokens::Span;
using mintlend::tokens::Token;
using mintlend::tokens::TokenStream;

using Bytes = std::vector<std::uint8_t>;

// A stream that uses every kind of token, every delimiter, every span kind
// and the texts that are easy to get wrong.
TokenStream sample_stream() {
  TokenStream s;
  s.push_punct('#', Spacing::Alone, Span::input(0));
  // `open_group` returns a handle that `close_group` needs, and the tokens pushed in between
  // become the group's contents. Nested groups are closed from the inside out.
  std::size_t attr = s.open_group(Delimiter::Bracket, Span::input(1));
  s.push_ident("doc", Span::input(2));
  s.push_punct('=', Spacing::Alone, Span::input(3));
  // The text mixes a two-byte and a four-byte UTF-8 character with an escaped quote, so its length
  // in bytes differs from its length in characters.
  s.push_literal("\" caf\xC3\xA9 \\\" \xF0\x9F\xA6\x80\"", Span::input(4));
  s.close_group(attr);
  s.push_ident("struct", Span::call_site());
  s.push_ident("r#type", Span::input(5));
  s.push_punct('<', Spacing::Alone, Span::call_site_located_at(Span::input(6)));
  // A lifetime travels as two tokens, a joint apostrophe and an identifier. Here both have the
  // same span.
  s.push_punct('\'', Spacing::Joint, Span::input(7));
  s.push_ident("a", Span::input(7));
  s.push_punct('>', Spacing::Alone, Span::input(8));
  std::size_t body = s.open_group(Delimiter::Parenthesis, Span::input(9));
  std::size_t array = s.open_group(Delimiter::Bracket, Span::input(10));
  std::size_t invisible = s.open_group(Delimiter::None, Span::input(11));
  s.push_ident("u8");
  s.close_group(invisible);
  s.push_punct(';');
  s.push_literal("-1i64", Span::input(12));
  s.close_group(array);
  std::size_t empty = s.open_group(Delimiter::Brace, Span::input(13));
  s.close_group(empty);
  s.push_literal("r#\"raw\"#");
  s.push_literal("1.5e3f32");
  s.push_literal("b'\\x7f'");
  s.push_ident("\xC3\xA9t\xC3\xA9");  // été
  s.push_ident("$crate");            // from a macro_rules! path
  s.close_group(body);
  s.push_punct(':', Spacing::Joint, Span::mixed_site_located_at(Span::input(8)));
  s.push_punct(':', Spacing::Alone, Span::mixed_site());
  return s;
}

// The highest handle in the sample is `Span::input(13)`, so 14 is the smallest table that covers
// it. Raise this number when the sample gets a higher handle.
constexpr std::uint32_t kSampleSpans = 14;

TEST(Bridge, RoundTripKeepsEveryField) {
  TokenStream original = sample_stream();
  TokenStream decoded = decode_tokens(encode_tokens(original), kSampleSpans);
  // The sizes have to agree before the loop indexes both streams. Comparing token by token then
  // names the one that differs.
  ASSERT_EQ(decoded.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(decoded[i], original[i]) << "token " << i;
  // And the encoding is stable.
  EXPECT_EQ(encode_tokens(decoded), encode_tokens(original));
}

TEST(Bridge, EmptyStreamRoundTrips) {
  Bytes bytes = encode_tokens(TokenStream{});
  // A stream without tokens is a header with a count of zero and no records.
  EXPECT_EQ(bytes.size(), mintlend::hosts::kHeaderSize);
  EXPECT_TRUE(decode_tokens(bytes, 0).empty());
}

TEST(Bridge, EncodeRefusesGroupsThatDoNotNest) {
  TokenStream s;
  std::size_t outer = s.open_group(Delimiter::Parenthesis);
  s.push_ident("a");
  s.close_group(outer);
  // The group is closed correctly first and its size overwritten afterwards. Only one token
  // follows it, so a size of 5 runs past the end of the stream.
  s.tokens.edit()[0].group_size = 5;  // claims tokens that are not there
  EXPECT_THROW(encode_tokens(s), BridgeError);

  TokenStream inner_too_long;
  std::size_t o = inner_too_long.open_group(Delimiter::Parenthesis);
  std::size_t i = inner_too_long.open_group(Delimiter::Bracket);
  inner_too_long.push_ident("a");
  inner_too_long.close_group(i);
  inner_too_long.close_group(o);
  inner_too_long.push_ident("b");
  // The four tokens are the outer group, the inner group, `a` and `b`. With size 2 the inner group
  // ends with the stream, so a check against the stream's end alone would accept it. The outer
  // group ends before `b`, and that is the limit that counts.
  inner_too_long.tokens.edit()[1].group_size = 2;  // swallows `b`, past the end of its parent
  EXPECT_THROW(encode_tokens(inner_too_long), BridgeError);
}

// Offsets into the encoding of a one-token stream: header, then the record.
constexpr std::size_t kKind = 8, kDetail = 9, kReserved = 10, kSpan = 12, kSize = 16, kText = 20;

// `memcpy` works at offsets of any alignment. The caller must make sure that four bytes from `at`
// on lie within the buffer.
void put_u32_at(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// With a single record the offsets above apply directly, because the record starts right after the
// header.
Bytes one_token(const Token& t) {
  TokenStream s;
  s.push(t);
  return encode_tokens(s);
}

TEST(Bridge, DecodeRefusesBrokenBuffers) {
  // Both bases are valid as they stand, so each case below breaks one thing and is refused for
  // that reason.
  Bytes ident = one_token(Token::ident("name", Span::input(0)));
  Bytes punct = one_token(Token::punct('+'));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // `base` is taken by value, so a change never leaks into the next case that starts from the same
  // buffer.
  auto edit = [&](const char* what, Bytes base, auto change) {
    change(base);
    cases.push_back({what, std::move(base)});
  };
  edit("no header", {}, [](Bytes&) {});
  // Six bytes hold the magic and only half of the count.
  edit("half a header", ident, [](Bytes& b) { b.resize(6); });
  edit("wrong magic", ident, [](Bytes& b) { b[0] ^= 0xFF; });
  edit("count larger than the records", ident, [](Bytes& b) { put_u32_at(b, 4, 2); });
  // Multiplied by the size of a record, this count would wrap in 32-bit arithmetic and could look
  // as if it fitted the buffer.
  edit("huge count", ident, [](Bytes& b) { put_u32_at(b, 4, 0xFFFFFFFFu); });
  edit("count smaller than the records", ident, [](Bytes& b) { put_u32_at(b, 4, 0); });
  edit("trailing byte", ident, [](Bytes& b) { b.push_back(0); });
  edit("unknown kind", ident, [](Bytes& b) { b[kKind] = 4; });
  edit("detail on an identifier", ident, [](Bytes& b) { b[kDetail] = 1; });
  edit("unknown spacing", punct, [](Bytes& b) { b[kDetail] = 2; });
  edit("reserved bytes set", ident, [](Bytes& b) { b[kReserved + 1] = 1; });
  // The text `name` has four bytes, so a length of 5 reaches one byte past the end.
  edit("text longer than the buffer", ident, [](Bytes& b) { put_u32_at(b, kSize, 5); });
  // In 32 bits 0xFFFFFFF0 plus the text offset 20 wraps to 4, which lies inside the buffer. The
  // length has to be compared in a way that cannot overflow.
  edit("text length near 2^32", ident, [](Bytes& b) { put_u32_at(b, kSize, 0xFFFFFFF0u); });
  // The buffers are decoded with a table of one span, so handle 0 is valid and handle 1 is the
  // first that is not.
  edit("span past the table", ident, [](Bytes& b) { put_u32_at(b, kSpan, Span::input(1).raw()); });
  edit("located span past the table", ident,
       [](Bytes& b) { put_u32_at(b, kSpan, Span::call_site_located_at(Span::input(7)).raw()); });
  // A located span needs a location, and here the rest of the handle is zero.
  edit("located bit alone", ident, [](Bytes& b) { put_u32_at(b, kSpan, 0x80000000u); });
  edit("mixed span past the table", ident,
       [](Bytes& b) { put_u32_at(b, kSpan, Span::mixed_site_located_at(Span::input(1)).raw()); });
  // The two top bits exclude each other: a span has call-site or mixed-site hygiene, not both. The
  // next case sets them without a location.
  edit("both hygiene bits", ident, [](Bytes& b) { put_u32_at(b, kSpan, 0xC0000001u); });
  edit("both hygiene bits alone", ident, [](Bytes& b) { put_u32_at(b, kSpan, 0xC0000000u); });
  // 0xC3 announces a two-byte character, but the next byte is still the `a` of `name`, which
  // cannot continue it.
  edit("invalid UTF-8", ident, [](Bytes& b) { b[kText] = 0xC3; });
  // 0xC1 0x81 would decode to U+0041, the letter `A`, which must be written as a single byte.
  edit("overlong UTF-8", ident, [](Bytes& b) { b[kText] = 0xC1, b[kText + 1] = 0x81; });
  // The three bytes would decode to U+D800, a surrogate, which UTF-8 does not allow.
  edit("surrogate", ident, [](Bytes& b) { b[kText] = 0xED, b[kText + 1] = 0xA0, b[kText + 2] = 0x80; });
  edit("identifier with a space", ident, [](Bytes& b) { b[kText + 1] = ' '; });
  edit("identifier starting with a digit", ident, [](Bytes& b) { b[kText] = '1'; });
  edit("`$` before a name but crate", ident, [](Bytes& b) { b[kText] = '$'; });
  // The buffer is shortened along with the length, so the sizes agree and only the empty text is
  // left to refuse.
  edit("empty identifier", ident, [](Bytes& b) {
    b.resize(kText);
    put_u32_at(b, kSize, 0);
  });
  // What remains is `r#` with a matching length of 2, a raw prefix with no name after it.
  edit("bare r#", ident, [](Bytes& b) {
    b.resize(kText + 2);
    put_u32_at(b, kSize, 2);
    b[kText] = 'r', b[kText + 1] = '#';
  });
  edit("punctuation that is not one", punct, [](Bytes& b) { b[kText] = 'x'; });
  // The text becomes `+=` with a matching length. Operators of several characters are sent as one
  // joint token per character instead.
  edit("two-character punctuation", punct, [](Bytes& b) {
    b.push_back('=');
    put_u32_at(b, kSize, 2);
  });
  edit("empty literal", one_token(Token::literal("1")), [](Bytes& b) {
    b.resize(kText);
    put_u32_at(b, kSize, 0);
  });

  TokenStream groups;
  std::size_t g = groups.open_group(Delimiter::Brace);
  groups.push_ident("x");
  groups.close_group(g);
  Bytes group = encode_tokens(groups);
  edit("unknown delimiter", group, [](Bytes& b) { b[kDetail] = 4; });
  // For a group this field holds the number of tokens inside, not a text length. Only `x` follows,
  // so 2 is one too many.
  edit("group past the end", group, [](Bytes& b) { put_u32_at(b, kSize, 2); });
  // Added to the group's own position, this size would wrap around in 32 bits and seem to end
  // inside the stream.
  edit("group size near 2^32", group, [](Bytes& b) { put_u32_at(b, kSize, 0xFFFFFFFFu); });

  TokenStream nested;
  std::size_t outer = nested.open_group(Delimiter::Parenthesis);
  std::size_t inner = nested.open_group(Delimiter::Bracket);
  nested.push_ident("a");
  nested.close_group(inner);
  nested.close_group(outer);
  nested.push_ident("b");
  // A group's record has no text, so the inner group's record starts one record header after the
  // outer one, and its size field is moved by the same amount. Size 2 takes in `b`, which is still
  // in the stream but outside the parent.
  edit("inner group past its parent", encode_tokens(nested),
       [](Bytes& b) { put_u32_at(b, kSize + mintlend::hosts::kRecordHeaderSize, 2); });

  for (const Case& c : cases) {
    EXPECT_THROW(decode_tokens(c.bytes, 1), BridgeError) << c.what;
  }
}

TEST(Bridge, EveryTruncationIsRefused) {
  Bytes whole = encode_tokens(sample_stream());
  // The loop stops before the full length, since the whole buffer is valid. It covers cuts in the
  // header, in the record fields and in the middle of a text.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    mintlend::tokens::ArenaScope arena;  // one buffer's tokens at a time
    Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(decode_tokens(prefix, kSampleSpans), BridgeError) << "prefix of " << n << " bytes";
  }
}

TEST(Bridge, EverySingleByteCorruptionIsHandled) {
  // Whatever one flipped byte does, decoding either refuses or yields a
  // stream that encodes back to exactly those bytes.
  Bytes whole = encode_tokens(sample_stream());
  for (std::size_t at = 0; at < whole.size(); ++at) {
    // The three masks flip the lowest bit, the highest bit and all bits of the byte: a value one
    // off, a sign or hygiene bit, and a wholly different value.
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      mintlend::tokens::ArenaScope arena;  // one buffer's tokens at a time
      Bytes b = whole;
      b[at] ^= flip;
      try {
        TokenStream s = decode_tokens(b, kSampleSpans);
        // Getting the same bytes back shows that the decoder did not drop or tidy up anything it
        // had accepted.
        EXPECT_EQ(Bytes(encode_tokens(s)), b) << "byte " << at;
      } catch (const BridgeError&) {
      }
    }
  }
}

TEST(Bridge, SpanTableSizeBoundsHandles) {
  Bytes b = one_token(Token::ident("x", Span::call_site_located_at(Span::input(3))));
  // Handle 3 needs a table of at least four spans, and the limit also holds for the location
  // inside a located span.
  EXPECT_THROW(decode_tokens(b, 3), BridgeError);
  EXPECT_EQ(decode_tokens(b, 4)[0].span, Span::call_site_located_at(Span::input(3)));
  // The call site and the mixed site need no table at all.
  EXPECT_NO_THROW(decode_tokens(one_token(Token::ident("x")), 0));
  EXPECT_EQ(decode_tokens(one_token(Token::ident("x", Span::mixed_site())), 0)[0].span, Span::mixed_site());
  // A table whose input handles would read as another hygiene is refused.
  Bytes input = one_token(Token::ident("x", Span::input(0)));
  EXPECT_NO_THROW(decode_tokens(input, Span::kMaxInputs));
  EXPECT_THROW(decode_tokens(input, Span::kMaxInputs + 1), BridgeError);
}

// Hygiene and location combine as rustc's located_at does: located at the
// call site is the site itself, and a located span relocated keeps only
// its location.
TEST(Bridge, SpanHandlesCombine) {
  const Span at = Span::input(4);
  EXPECT_EQ(Span::mixed_site_located_at(Span::call_site()), Span::mixed_site());
  EXPECT_EQ(Span::call_site_located_at(Span::mixed_site()), Span::call_site());
  EXPECT_EQ(Span::mixed_site_located_at(Span::call_site_located_at(at)), Span::mixed_site_located_at(at));
  EXPECT_EQ(Span::call_site_located_at(Span::mixed_site_located_at(at)), Span::call_site_located_at(at));
  const Span mixed = Span::mixed_site_located_at(at);
  EXPECT_TRUE(mixed.is_mixed_site());
  // `is_located` is about call-site hygiene with a location, so it is false for a mixed-site span
  // even though that one has a location too.
  EXPECT_FALSE(mixed.is_input() || mixed.is_located() || mixed.is_call_site());
  EXPECT_EQ(mixed.input_index(), 4u);
  EXPECT_TRUE(Span::mixed_site().is_mixed_site());
  EXPECT_FALSE(Span::mixed_site().has_input_location());
  EXPECT_FALSE(Span::call_site_located_at(at).is_mixed_site());
  // The highest permitted handle must still read as a plain input span and not run into the
  // hygiene bits.
  EXPECT_TRUE(Span::input(Span::kMaxInputs - 1).is_input());
}

// Stub entries standing in for the derive.
TokenStream echo(const TokenStream& in) { return in; }
// `DeriveAbort` is the derive's deliberate way to stop, and `run_derive` reports it apart from
// other exceptions.
TokenStream aborts(const TokenStream&) {
  throw mintlend::derive::DeriveAbort("unexpected unsupported untagged union");
}
TokenStream fails(const TokenStream&) { throw std::logic_error("broken invariant"); }
// An `int` is not a `std::exception`, so a handler for that type alone would let it escape.
TokenStream throws_int(const TokenStream&) { throw 42; }
TokenStream returns_bad_group(const TokenStream&) {
  TokenStream s;
  s.open_group(Delimiter::Brace);
  // The stream holds one token that claims three more, so the entry returns normally and the
  // failure comes when its result is encoded.
  s.tokens.edit()[0].group_size = 3;
  return s;
}
// Shared between the stub below and the test that reads it. The test has to clear it before the
// run.
bool entry_called = false;
TokenStream records_call(const TokenStream& in) {
  entry_called = true;
  return in;
}

// Reads the outcome's bytes as a message, which is what they hold when the status is not `Ok`.
std::string text_of(const Outcome& o) { return std::string(o.bytes.begin(), o.bytes.end()); }

TEST(Bridge, RunDeriveStatuses) {
  Bytes input = encode_tokens(sample_stream());

  Outcome ok = run_derive(input, kSampleSpans, &echo);
  EXPECT_EQ(ok.status, Status::Ok);
  EXPECT_EQ(Bytes(ok.bytes), input);

  Outcome abort = run_derive(input, kSampleSpans, &aborts);
  EXPECT_EQ(abort.status, Status::Abort);
  // An abort message must arrive exactly as thrown, while the internal errors below only have to
  // contain the expected part.
  EXPECT_EQ(text_of(abort), "unexpected unsupported untagged union");

  struct Case {
    mintlend::hosts::DeriveEntry entry;
    const char* message_part;
  };
  // One entry throws a standard exception, one throws something else and one returns a stream that
  // cannot be encoded. All three end in the same status.
  for (const Case& c : {Case{&fails, "broken invariant"}, Case{&throws_int, "unknown exception"},
                        Case{&returns_bad_group, "bridge: group reaches past"}}) {
    Outcome o = run_derive(input, kSampleSpans, c.entry);
    EXPECT_EQ(o.status, Status::InternalError) << c.message_part;
    EXPECT_NE(text_of(o).find(c.message_part), std::string::npos) << text_of(o);
  }
}

// rustc hands a 2015 crate's `async`, `await`, `dyn` and `try` over as
// plain identifiers; where only a name can stand they are names, in the
// item and in what the derive writes of them.
TEST(Bridge, NamesOfA2015CrateDerive) {
  for (const char* item :
       {"struct S<'a, try> { a: &'a try }", "#[derive(Clone, Copy)] struct S<T, async> { b: async }",
        "enum E<'a, dyn: 'a> { await(&'a dyn), try { r: &'a [dyn] } }"}) {
    SCOPED_TRACE(item);
    mintlend::tokens::LexResult lexed = mintlend::tokens::lex(item, mintlend::tokens::Edition::Rust2015);
    // Stops here if lexing failed, because the lines below use the lexed source.
    ASSERT_TRUE(lexed.ok());
    const mintlend::tokens::LexedSource& source = lexed.source;
    // The same count serves for both directions, since the spans in the output refer to the
    // input's table.
    auto span_count = static_cast<std::uint32_t>(source.spans.size());
    Outcome o = run_derive(encode_tokens(source.tokens), span_count, &mintlend::derive::ml_derive);
    ASSERT_EQ(o.status, Status::Ok) << text_of(o);
    TokenStream output = decode_tokens(o.bytes, span_count);
    // `Ok` alone is not enough, because the derive reports a bad item by returning `compile_error`
    // tokens. The stream is flat, so the loop also sees tokens inside groups.
    for (const Token& t : output.tokens) EXPECT_FALSE(t.is_ident("compile_error"));
  }
}

TEST(Bridge, BrokenInputNeverReachesTheEntry) {
  Bytes input = encode_tokens(sample_stream());
  // The sample ends with a `:` token, and removing the last byte takes its text away while its
  // length still says 1.
  input.pop_back();
  entry_called = false;
  Outcome o = run_derive(input, kSampleSpans, &records_call);
  EXPECT_EQ(o.status, Status::InternalError);
  EXPECT_FALSE(entry_called);
  EXPECT_NE(text_of(o).find("bridge: "), std::string::npos);
}

TEST(Bridge, Utf8Validation) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The table sits on both sides of the upper limit and has one failure of each kind: an overlong
  // form, a lead byte with nothing after it, a continuation byte without a lead, and 0xFF, which
  // does not occur in UTF-8. Empty text is valid.
  for (const Case& c : std::vector<Case>{{"", true},
                                         {"plain", true},
                                         {"\xC3\xA9", true},
                                         {"\xF0\x9F\xA6\x80", true},
                                         {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
                                         {"\xF4\x90\x80\x80", false},  // past U+10FFFF
                                         {"\xE0\x80\xAF", false},      // overlong '/'
                                         {"\xC3", false},
                                         {"\x80", false},
                                         {"\xFF", false}}) {
    mintlend::hosts::ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
    EXPECT_EQ(mintlend::hosts::is_valid_utf8(bytes), c.valid) << c.text;
  }
}

}  // namespace
