// Bad input never crashes the whole-file parser: a sample file that uses
// most of the grammar is damaged in every way a single edit can (a token
// dropped, the file cut short, a token duplicated), and each damaged file
// must either parse and print back exactly or fail with a ParseError.
#include <gtest/gtest.h>

#include <string>

#include "syntax/file.hpp"
#include "syntax/print.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

using namespace mintlend;
using namespace mintlend::syntax;

namespace {

const char* const kSample = R"rust(
#![allow(dead_code)]
//! A sample.
use std::{collections::HashMap, fmt::{self, Display as D}, *};
extern crate alloc as a;
pub(crate) struct S<'a, T: ?Sized + 'a, const N: usize = 3> where T: Clone { pub a: &'a T, b: [u8; N] }
enum E { A = 1, B(u8, #[x] u16), C { x: i32 } }
union U { a: u32 }
const _: () = ();
static mut X: &str = "x";
type R<T> = Result<T, Box<dyn std::error::Error + Send>>;
trait Tr<T>: Send where T: Copy { const C: u8 = 1; type A: Clone; fn f(&self, x: T) -> T; }
impl<T: Copy> Tr<T> for S<'_, T> { type A = u8; fn f(&self, x: T) -> T { x } }
unsafe impl Send for U {}
extern "C" { fn printf(f: *const u8, ...) -> i32; }
macro_rules! m { ($e:expr) => { $e }; }
m!(1);
mod inner {
    pub fn g<'a>(mut self_: &'a mut [u8], (p, q): (u8, u8)) -> impl Iterator<Item = u8> + 'a {
        let Some(v) = self_.first() else { return std::iter::empty(); };
        let closure = |a: u8, b| -> u8 { a + b };
        match (p, q) {
            (0, _) | (_, 0) => {}
            (x @ 1..=9, ref y) if x > *y => { let _ = [x; 3]; }
            S { a, .. } => loop { break 'outer; },
            _ => unsafe { core::hint::unreachable_unchecked() },
        }
        'outer: for i in 0..10 { while i < 3 { continue; } }
        if let [first, .., last] = self_ { *first = *last; } else if p == q {} else {}
        async move { v.await? }.await;
        (x as u8) << 2 >> 1;
        T::<u8>::new()?.field.0.method::<i32>(&mut &*x)
    }
}
)rust";

TokenStream lex_sample() {
  tokens::LexResult lexed = tokens::lex(kSample);
  EXPECT_TRUE(lexed.ok());
  return lexed.source.tokens;
}

// Parses and, on success, checks the exact round trip. Anything thrown
// other than a ParseError fails the test.
void parse_or_refuse(const TokenStream& input, const std::string& what) {
  try {
    File file = parse_file(input);
    EXPECT_EQ(to_tokens(file), input) << what;
  } catch (const ParseError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": threw " << e.what();
  }
}

// The sample without the token tree at index i (a group goes with its contents).
TokenStream without_tree(const TokenStream& s, std::size_t i) {
  TokenStream out;
  std::size_t end = s.next_sibling(i);
  out.tokens.reserve(s.size() - (end - i));
  out.tokens.append(s.tokens.data(), i);
  out.tokens.append(s.tokens.data() + end, s.size() - end);
  // The groups that enclosed the dropped tree are that much smaller.
  std::uint32_t removed = static_cast<std::uint32_t>(end - i);
  for (std::size_t g = 0; g < i; ++g) {
    if (out[g].is_group() && s.next_sibling(g) > i) out.tokens.unshared_at(g).group_size -= removed;
  }
  return out;
}

TEST(FileMutations, TheSampleItselfRoundTrips) {
  TokenStream sample = lex_sample();
  File file = parse_file(sample);
  EXPECT_EQ(file.attrs.size(), 2u);
  EXPECT_EQ(to_tokens(file), sample);
}

TEST(FileMutations, DroppingAnyOneTokenTreeNeverCrashes) {
  TokenStream sample = lex_sample();
  for (std::size_t i = 0; i < sample.size(); ++i) {
    tokens::ArenaScope arena;  // one damaged file at a time
    parse_or_refuse(without_tree(sample, i), "without token " + std::to_string(i));
  }
}

TEST(FileMutations, CuttingTheTopLevelShortNeverCrashes) {
  TokenStream sample = lex_sample();
  for (std::size_t end = 0; end < sample.size(); end = sample.next_sibling(end)) {
    tokens::ArenaScope arena;  // one damaged file at a time
    TokenStream cut;
    cut.tokens = sample.tokens.slice(0, end);
    parse_or_refuse(cut, "cut at " + std::to_string(end));
  }
}

TEST(FileMutations, DuplicatingAnyOneLeafTokenNeverCrashes) {
  TokenStream sample = lex_sample();
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (sample[i].is_group()) continue;
    tokens::ArenaScope arena;  // one damaged file at a time
    TokenStream dup;
    dup.tokens.reserve(sample.size() + 1);
    dup.tokens.append(sample.tokens.data(), i + 1);
    dup.tokens.append(sample.tokens.data() + i, sample.size() - i);
    for (std::size_t g = 0; g < i; ++g) {
      if (dup[g].is_group() && sample.next_sibling(g) > i) ++dup.tokens.unshared_at(g).group_size;
    }
    parse_or_refuse(dup, "token " + std::to_string(i) + " twice");
  }
}

}  // namespace
