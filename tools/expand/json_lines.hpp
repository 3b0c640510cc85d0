// The JSON of --batch, read and written without a general JSON library:
// the requests' usual shape, a flat object of strings, numbers and
// literals, is read in one pass, and the answers are written straight into
// the output buffer.
//
// The reader is deliberately narrower than JSON: whatever it does not take
// for sure (nested arrays or objects, numbers with a fraction or exponent
// or too many digits, a byte order mark, invalid text) it declines, and the
// caller hands that line to the general parser, which decides what it
// means or how it is wrong. So every line it does take gets exactly the
// answer the general parser and serializer would give: the same decoded
// texts, the last of repeated keys, the id written back in the same form.
#pragma once

#include <string>
#include <string_view>

namespace mintlend::expand {

// One request line read.
struct Request {
  // How the id is written back into the answer: its JSON text, ready to
  // copy (`null` when absent).
  std::string_view id_json;
  // The source text, decoded.
  std::string_view src;
  // The edition's name, decoded, when the request gives one.
  bool has_edition = false;
  std::string_view edition;
};

class RequestReader {
 public:
  // Reads `line` into `request`; false when the line is not one this
  // reader takes (see above). The views in `request` point into `line` or
  // into this reader's buffers, and last until the next call.
  bool read(std::string_view line, Request& request);

 private:
  std::string src_;
  std::string id_;
  std::string edition_;
  std::string key_;
};

// Appends `text` as the body of a JSON string (no quotes) the way the
// general serializer writes it: `"` `\` and control characters escaped,
// the rest as it is. False, with `out` as it was, when `text` is not
// well-formed UTF-8.
bool append_json_string_body(std::string& out, std::string_view text);

}  // namespace mintlend::expand
