#include "derive/entry.hpp"

#include "derive/compile_error.hpp"
#include "derive/generator.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "tokens/test_hooks.hpp"

namespace mintlend::derive {

tokens::TokenStream ml_derive(const tokens::TokenStream& input) {
  syntax::DeriveInput item;
  try {
    item = syntax::parse_derive_input(input);
  } catch (const syntax::ParseError& error) {
    return CompileError(error.start(), error.end(), error.message()).to_compile_error();
  }
  test_hooks::checkpoint();
  tokens::TokenStream output = ml_derive_impl(item);
  test_hooks::checkpoint();
  return output;
}

}  // namespace mintlend::derive
