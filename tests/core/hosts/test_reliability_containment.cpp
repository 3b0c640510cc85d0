// Failures inside the derive stay inside the C ABI: an allocation failure
// or an internal error at any point of a derive comes back as the
// internal-error status with a message, never as an exception (the entry
// is noexcept, so an escape would terminate this test), and leaves
// nothing behind that changes the next call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_reliability_support.hpp"
#include "tokens/lexer.hpp"
#include "tokens/test_hooks.hpp"

namespace mintlend::testing {
namespace {

namespace hooks = mintlend::test_hooks;
using tokens::LexedSource;
using tokens::TokenStream;

struct Input {
  std::vector<std::uint8_t> encoded;
  std::uint32_t span_count = 0;
};

Input encode_source(const std::string& source) {
  tokens::LexResult lexed = tokens::lex(source);
  if (!lexed.ok()) throw std::runtime_error("test source does not lex: " + lexed.error->message);
  const LexedSource& ok = lexed.source;
  return Input{hosts::encode_tokens(ok.tokens), static_cast<std::uint32_t>(ok.spans.size())};
}

// Items that take every road of the derive: copy, clone, field by field,
// may-borrow parameters, enum variants, a parse error, a generator error.
const std::vector<std::string>& sources() {
  static const std::vector<std::string> table = {
      "#[derive(Clone)] pub struct Plain { a: u8, #[mintlend(clone)] b: String }",
      "struct Borrowed<'a, T: Clone + 'a> where T: Sized { name: &'a str, items: Vec<Cow<'a, [T]>>, n: [u8; 4] }",
      "#[mintlend(may_borrow(T))] enum Tree<T: ?Sized> { Leaf(Box<T>), Node { kids: Vec<Tree<T>> }, Empty = 3 }",
      "struct Two<'a, 'b>(&'a u8, &'b u8);",
      "struct Broken { a: }",
  };
  return table;
}

TEST(ReliabilityContainment, InjectedFaultsBecomeInternalErrors) {
  long long injected = 0;
  for (const std::string& source : sources()) {
    SCOPED_TRACE(source);
    Input input = encode_source(source);
    hooks::disarm();
    AbiResult baseline = derive_through_abi(input.encoded, input.span_count);
    ASSERT_EQ(baseline.status, MINTLEND_STATUS_OK) << baseline.message();
    const long long checkpoints = hooks::checkpoints_passed();
    ASSERT_GT(checkpoints, 0) << "the derive passes no fault-injection checkpoint";

    for (hooks::Fault fault : {hooks::Fault::BadAlloc, hooks::Fault::LogicError}) {
      const char* expected = fault == hooks::Fault::BadAlloc ? "bad_alloc" : "injected internal error";
      for (long long at = 0; at < checkpoints; ++at) {
        hooks::fail_at_checkpoint(at, fault);
        ++injected;
        AbiResult failed = derive_through_abi(input.encoded, input.span_count);
        hooks::disarm();
        ASSERT_EQ(failed.status, MINTLEND_STATUS_INTERNAL_ERROR)
            << "fault at checkpoint " << at << " of " << checkpoints << " was swallowed: " << failed.message();
        EXPECT_NE(failed.message().find(expected), std::string::npos) << failed.message();
      }
    }
    // Nothing of the failed calls is left over.
    AbiResult again = derive_through_abi(input.encoded, input.span_count);
    EXPECT_EQ(again.status, baseline.status);
    EXPECT_EQ(again.bytes, baseline.bytes);
  }
  std::printf("  %lld faults injected, all contained\n", injected);
}

// The same through run_derive, the layer the C ABI wraps, with entries
// that fail in the ways a broken derive could.
TEST(ReliabilityContainment, EveryKindOfExceptionIsContained) {
  Input input = encode_source("struct S;");
  struct Case {
    const char* name;
    hosts::DeriveEntry entry;
    hosts::Status status;
    const char* message;
  };
  const Case cases[] = {
      {"bad_alloc", [](const TokenStream&) -> TokenStream { throw std::bad_alloc(); }, hosts::Status::InternalError,
       "bad_alloc"},
      {"logic error", [](const TokenStream&) -> TokenStream { throw std::logic_error("broken invariant"); },
       hosts::Status::InternalError, "broken invariant"},
      {"not a std::exception", [](const TokenStream&) -> TokenStream { throw 42; }, hosts::Status::InternalError,
       "unknown exception"},
      {"abort", [](const TokenStream&) -> TokenStream { throw derive::DeriveAbort("no unions"); },
       hosts::Status::Abort, "no unions"},
      {"output that does not nest",
       [](const TokenStream&) {
         TokenStream bad;
         bad.open_group(tokens::Delimiter::Brace);
         bad.tokens.edit()[bad.size() - 1].group_size = 5;
         return bad;
       },
       hosts::Status::InternalError, "bridge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hosts::Outcome outcome = hosts::run_derive(input.encoded, input.span_count, c.entry);
    EXPECT_EQ(outcome.status, c.status);
    std::string message(outcome.bytes.begin(), outcome.bytes.end());
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// A union aborts through the C ABI with a message, like a panic of the
// derive would in Rust.
TEST(ReliabilityContainment, UnionAbortsWithAMessage) {
  Input input = encode_source("union U { a: u8, b: f32 }");
  AbiResult result = derive_through_abi(input.encoded, input.span_count);
  EXPECT_EQ(result.status, MINTLEND_STATUS_ABORT);
  EXPECT_FALSE(result.message().empty());
}

}  // namespace
}  // namespace mintlend::testing
