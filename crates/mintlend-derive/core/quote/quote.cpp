/*
 * Turns a template's text into a list of ops in a single pass, then replays that list for each
 * expansion. The constructor scans a permanent copy of the source: literal tokens go through
 * push_token, delimiters and holes become ops of their own. expand_into matches arguments to
 * holes, reserves the output's full size and walks the ops in order. Syntax, nesting and hole
 * count are checked while parsing, so the replay uses its fixed arrays without further checks.
 * Templates share one arena for their sources, guarded by a spin lock.
 */
#include "quote/quote.hpp"

#include "tokens/arena.hpp"

#if defined(_MSC_VER) && !defined(__clang__)
// The one intrinsic the lock needs, declared as <intrin.h> would.
extern "C" char _InterlockedExchange8(char volatile* target, char value);
#pragma intrinsic(_InterlockedExchange8)
#endif

namespace mintlend::quote {

namespace {

bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ident_continue(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The pairs the derive writes with a joint first punct.
bool is_joint_pair(char first, char second) {
  return (first == ':' && second == ':') || (first == '=' && second == '>') || (first == '-' && second == '>') ||
         (first == '>' && second == '>');
}

// `#` and `'` are absent because the parser handles them first. Since `#` starts a hole, an
// attribute's `#[` cannot be written in a template and has to come through a hole.
bool is_template_punct(char c) {
  switch (c) {
    case '<': case '>': case ':': case ',': case '.': case ';': case '=': case '-': case '&': case '*':
    case '+': case '!': case '?': case '|': case '^': case '%': case '/': case '@': case '~': case '$':
      return true;
    default:
      return false;
  }
}

// The default covers `}`: the caller has already checked that the character is one of the three
// closers.
Delimiter closing_delimiter(char c) {
  switch (c) {
    case ')': return Delimiter::Parenthesis;
    case ']': return Delimiter::Bracket;
    default: return Delimiter::Brace;
  }
}

// A copy of a template's source that lives as long as the process: the
// templates are function-local statics, and the texts of the tokens they
// write must outlive every expansion. Templates may be made on several
// threads at once; each is made once, so a lock that spins is enough.
class SpinLock {
 public:
  // Unlocking in the destructor frees the lock on every way out, including an exception from the
  // allocation made under it.
  class Hold {
   public:
    explicit Hold(SpinLock& lock) : lock_(lock) { lock_.lock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { lock_.unlock(); }

   private:
    SpinLock& lock_;
  };

  void lock() {
#if defined(_MSC_VER) && !defined(__clang__)
    while (_InterlockedExchange8(&locked_, 1) != 0) {
    }
#else
    // Acquire here pairs with the release in unlock, so a thread that gets the lock sees what the
    // previous holder wrote to the arena.
    while (__atomic_test_and_set(&locked_, __ATOMIC_ACQUIRE)) {
    }
#endif
  }
  void unlock() {
#if defined(_MSC_VER) && !defined(__clang__)
    _InterlockedExchange8(&locked_, 0);
#else
    __atomic_clear(&locked_, __ATOMIC_RELEASE);
#endif
  }

 private:
  char locked_ = 0;
};

Text immortal_copy(StringView source) {
  static SpinLock lock;
  static tokens::Arena* storage = nullptr;  // never freed
  // Held until the copy is made, since the copy allocates from the shared arena; the pointer test
  // below needs it too, or two threads could each create an arena.
  SpinLock::Hold hold(lock);
  if (storage == nullptr) storage = new tokens::Arena();  // NOLINT(cppcoreguidelines-owning-memory)
  return Text::copy(source, *storage);
}

// The offset counts bytes from the template's start. For `# x` the hole name would begin at 1, so
// the message says "empty hole name at offset 1".
[[noreturn]] void malformed(StringView source, std::size_t at, const char* what) {
  String message = "quote template: ";
  message += what;
  message += " at offset ";
  message.append_decimal(static_cast<unsigned long long>(at));
  message += " in `";
  message += source;
  message += '`';
  throw tokens::InternalError(static_cast<String&&>(message));
}

}  // namespace

Arg::Arg(StringView hole, const syntax::Ident& id) : name(hole) { tokens.push(ident_token(id)); }

// The apostrophe goes in as the token the lifetime already holds, so its own span is kept.
Arg::Arg(StringView hole, const syntax::Lifetime& lifetime) : name(hole) {
  tokens.push(lifetime.apostrophe);
  tokens.push(ident_token(lifetime.name));
}

Template::Template(StringView given) {
  // Read from the copy, so that every identifier's text is a view of it.
  const Text source = immortal_copy(given);
  // The delimiters still open at this point. Its size is the nesting depth, which the Open branch
  // keeps within kMaxDepth.
  Vector<Delimiter> open;
  std::size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (is_space(c)) {
      ++i;
    } else if (c == '#') {
      std::size_t start = ++i;
      while (i < source.size() && is_ident_continue(source[i])) ++i;
      if (start == i) malformed(source, start, "empty hole name");
      Text name = Text::unowned(source.substr(start, i - start));
      std::size_t index = 0;
      while (index < holes_.size() && holes_[index] != name) ++index;
      // A repeated name reuses its index, so `#name #name` is one hole with two uses. The limit
      // therefore counts distinct names and keeps every index inside expand_into's `values`.
      if (index == holes_.size()) {
        if (index == kMaxHoles) malformed(source, start, "too many holes");
        holes_.push_back(name);
        hole_uses_.push_back(0);
      }
      ++hole_uses_[index];
      ops_.push_back(Op{OpKind::Hole, Delimiter::None, static_cast<std::uint32_t>(index), 0});
    } else if (c == '\'') {
      std::size_t start = ++i;
      while (i < source.size() && is_ident_continue(source[i])) ++i;
      // A char literal such as `'a'` fails here at its second quote, as no identifier follows it.
      if (start == i || !is_ident_start(source[start])) malformed(source, start, "bad lifetime");
      push_token(Token::punct('\'', Spacing::Joint));
      push_token(Token::ident(Text::unowned(source.substr(start, i - start))));
    } else if (is_ident_start(c)) {
      std::size_t start = i;
      while (i < source.size() && is_ident_continue(source[i])) ++i;
      push_token(Token::ident(Text::unowned(source.substr(start, i - start))));
    } else if (c == '(' || c == '[' || c == '{') {
      Delimiter d = c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
      if (open.size() == kMaxDepth) malformed(source, i, "delimiters nested too deep");
      ops_.push_back(Op{OpKind::Open, d, 0, 0});
      // A group is counted once, when it opens; its Close op adds nothing to the total.
      ++own_tokens_;
      open.push_back(d);
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      if (open.empty() || open.back() != closing_delimiter(c)) malformed(source, i, "unbalanced delimiter");
      open.pop_back();
      ops_.push_back(Op{OpKind::Close, Delimiter::None, 0, 0});
      ++i;
    } else if (is_template_punct(c)) {
      // Each character looks only at its right neighbour: `>>>` gives joint, joint, alone. Pairs
      // that is_joint_pair does not list, such as `&&`, become two alone puncts.
      bool joint = i + 1 < source.size() && is_joint_pair(c, source[i + 1]);
      push_token(Token::punct(c, joint ? Spacing::Joint : Spacing::Alone));
      ++i;
    } else {
      // Digits and double quotes end up here, so number and string literals must come in through
      // holes.
      malformed(source, i, "unexpected character");
    }
  }
  if (!open.empty()) malformed(source, source.size(), "unclosed delimiter");
}

// Extends the current run or starts one after a delimiter or hole. `a::b #x c` gives a run with
// first 0 and count 4, the hole, then a run with first 4 and count 1.
void Template::push_token(const Token& token) {
  if (ops_.empty() || ops_.back().kind != OpKind::Tokens) {
    ops_.push_back(Op{OpKind::Tokens, Delimiter::None, static_cast<std::uint32_t>(tokens_.size()), 0});
  }
  tokens_.push_back(token);
  ++ops_.back().count;
  ++own_tokens_;
}

// An unknown or missing name throws before `out` is touched.
void Template::expand_into(TokenStream& out, const Arg* args, std::size_t count) const {
  // Resolve each hole to its argument once, before writing anything.
  const TokenStream* values[kMaxHoles] = {};
  // Hole names are distinct, and the arguments mostly come in the order
  // of the holes: the search starts at the argument's own position.
  std::size_t position = 0;
  for (const Arg* arg_at = args; arg_at != args + count; ++arg_at) {
    const Arg& arg = *arg_at;
    std::size_t found = holes_.size();
    for (std::size_t k = 0; k < holes_.size(); ++k) {
      // With holes a, b, c the second argument tries b, c, a. Without holes the loop body does not
      // run, so there is no division by zero.
      std::size_t h = (position + k) % holes_.size();
      if (tokens::same_chars(holes_[h], arg.name)) {
        found = h;
        break;
      }
    }
    if (found == holes_.size()) throw tokens::InternalError("quote template: no hole named #" + arg.name);
    // Points into the caller's arguments, which must live through the call. If a name is given
    // twice, the later argument wins.
    values[found] = &arg.tokens;
    ++position;
  }
  // For `fn #name() { #body }` the template's own tokens are `fn` and two groups, 3 in all; a
  // one-token name and a five-token body make 9.
  std::size_t size = own_tokens_;
  for (std::size_t h = 0; h < holes_.size(); ++h) {
    if (values[h] == nullptr) throw tokens::InternalError("quote template: no value for #" + holes_[h]);
    size += hole_uses_[h] * values[h]->size();
  }
  // Room for the whole expansion at once: the output does not grow (and
  // copy itself) along the way.
  out.tokens.reserve(out.size() + size);

  // A stack of the handles open_group returned. The parser accepted only balanced delimiters, so
  // `depth` neither passes kMaxDepth nor drops below zero.
  std::size_t groups[kMaxDepth];
  std::size_t depth = 0;
  for (const Op& op : ops_) {
    switch (op.kind) {
      case OpKind::Tokens:
        out.tokens.append(tokens_.data() + op.first, op.count);
        break;
      case OpKind::Open:
        groups[depth++] = out.open_group(op.delimiter);
        break;
      case OpKind::Close:
        out.close_group(groups[--depth]);
        break;
      case OpKind::Hole:
        out.append(*values[op.first]);
        break;
    }
  }
}

void push_lifetime(TokenStream& out, Text name, Span span) {
  out.push_punct('\'', Spacing::Joint, span);
  out.push_ident(name, span);
}

// Joins any characters, unlike the template parser: `&&` comes out joint then alone. An empty `op`
// writes nothing.
void push_op(TokenStream& out, StringView op, Span span) {
  for (std::size_t k = 0; k < op.size(); ++k) {
    out.push_punct(op[k], k + 1 < op.size() ? Spacing::Joint : Spacing::Alone, span);
  }
}

// An empty list gives an empty stream even with `trailing`, while an empty entry still gets its
// separator.
TokenStream join(const Vector<TokenStream>& items, char separator, bool trailing) {
  TokenStream out;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out.push_punct(separator);
    out.append(items[k]);
  }
  if (trailing && !items.empty()) out.push_punct(separator);
  return out;
}

}  // namespace mintlend::quote
