// Parsing and printing of whole files.
#include "syntax/file.hpp"

#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

File parse_file(const TokenStream& input, MaybeEdition edition) {
  DepthBudget budget;
  Cursor c(input, budget, edition_mode(edition));
  File file;
  // Both calls advance the same cursor, so the inner attributes must be read first; the items
  // start where they end.
  file.attrs = parse_inner_attributes(c);
  file.items = parse_items(c);
  return file;
}

void print(const File& node, TokenStream& out) {
  // Same order as parse_file reads: inner attributes must precede the items.
  printing::attributes(node.attrs, out);
  for (const Item& item : node.items) print(item, out);
}

}  // namespace mintlend::syntax
