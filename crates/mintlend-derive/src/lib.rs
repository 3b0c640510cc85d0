//! `#[derive(MintLend)]`, the derive of the `mintlend` crate.
//!
//! Use it through `mintlend` (feature `derive`, on by default), which also
//! provides the trait the derive implements.
//!
//! This crate holds no logic of the derive: the whole engine is the C++
//! core compiled by the build script. This file converts the compiler's
//! tokens into the core's flat buffer and back (the format is described in
//! `core/hosts/bridge.hpp`), and turns the core's failures into panics,
//! which the compiler reports as errors of the derive.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write as _;
use std::time::{Duration, Instant};

mod ffi {
    use std::ffi::c_void;

    pub const STATUS_OK: i32 = 0;
    pub const STATUS_ABORT: i32 = 1;
    pub const STATUS_INTERNAL_ERROR: i32 = 2;

    /// `mintlend_output` of `core/hosts/c_abi.h`.
    #[repr(C)]
    pub struct Output {
        pub data: *const u8,
        pub len: usize,
        pub owner: *mut c_void,
    }

    extern "C" {
        pub fn mintlend_derive(input: *const u8, input_len: usize, span_count: u32, out: *mut Output) -> i32;
        pub fn mintlend_output_free(out: *mut Output);
    }
}

const MAGIC: u32 = 0x314C_544D;
const HEADER_SIZE: usize = 8;
const RECORD_HEADER_SIZE: usize = 12;
/// The top two bits of a span handle: call site located at an input span,
/// mixed site located at one (the mixed site itself without an index).
const LOCATED_BIT: u32 = 0x8000_0000;
const MIXED_BIT: u32 = 0x4000_0000;
const INDEX_MASK: u32 = 0x3FFF_FFFF;

const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;

/// The derive's engine is C++20 code that the build script of
/// `mintlend-derive` compiles with the system's C++ compiler (`CXX`, by
/// default `c++`): building it needs a C++20 compiler, nothing else.
#[proc_macro_derive(MintLend, attributes(mintlend))]
pub fn ml_derive(input: TokenStream) -> TokenStream {
    let timings = std::env::var_os("MINTLEND_TIMINGS").is_some_and(|v| v == "1");
    let started = Instant::now();
    let encoded = Encoder::encode(input);
    let encoded_at = Instant::now();

    let output = CoreOutput::run(&encoded.bytes, encoded.spans.len());
    let engine_done = Instant::now();

    let result = match output.status {
        ffi::STATUS_OK => decode(output.bytes(), &encoded.spans, encoded.dollar_crate.as_ref())
            .unwrap_or_else(|e| internal_error(&e)),
        ffi::STATUS_ABORT => {
            let message = String::from_utf8_lossy(output.bytes()).into_owned();
            drop(output);
            panic!("{message}");
        }
        ffi::STATUS_INTERNAL_ERROR => {
            let message = String::from_utf8_lossy(output.bytes()).into_owned();
            drop(output);
            internal_error(&message);
        }
        other => internal_error(&format!("unknown status {other} from the core")),
    };
    if timings {
        let conversion = (encoded_at - started) + engine_done.elapsed();
        report_timings(&encoded.item_name, engine_done - encoded_at, conversion);
    }
    result
}

fn internal_error(detail: &str) -> ! {
    panic!("internal error in derive(MintLend): {detail}");
}

fn report_timings(item: &str, engine: Duration, conversion: Duration) {
    eprintln!(
        "mintlend: derive on `{item}`: engine {:.1} µs, token conversion {:.1} µs",
        engine.as_secs_f64() * 1e6,
        conversion.as_secs_f64() * 1e6
    );
}

/// The core's answer; its buffer is released on drop.
struct CoreOutput {
    status: i32,
    raw: ffi::Output,
}

impl CoreOutput {
    fn run(input: &[u8], span_count: usize) -> CoreOutput {
        let span_count = u32::try_from(span_count)
            .ok()
            .filter(|&n| n <= INDEX_MASK)
            .unwrap_or_else(|| internal_error("too many spans for the bridge"));
        let mut raw = ffi::Output { data: std::ptr::null(), len: 0, owner: std::ptr::null_mut() };
        // SAFETY: `input` is valid for its length for the whole call, and
        // `raw` is a valid `mintlend_output` that the core fills in.
        let status = unsafe { ffi::mintlend_derive(input.as_ptr(), input.len(), span_count, &mut raw) };
        CoreOutput { status, raw }
    }

    fn bytes(&self) -> &[u8] {
        if self.raw.data.is_null() || self.raw.len == 0 {
            &[]
        } else {
            // SAFETY: the core hands out a buffer of `len` bytes that stays
            // valid until `mintlend_output_free`, which only drop calls.
            unsafe { std::slice::from_raw_parts(self.raw.data, self.raw.len) }
        }
    }
}

impl Drop for CoreOutput {
    fn drop(&mut self) {
        // SAFETY: `raw` was filled by `mintlend_derive` and is freed once.
        unsafe { ffi::mintlend_output_free(&mut self.raw) };
    }
}

/// The input tokens as the core's buffer, with the span table that the
/// buffer's handles index.
struct Encoder {
    /// Zero-filled ahead of `len`, so that records are written with plain
    /// indexing: unoptimised, each `extend_from_slice` is a chain of calls.
    bytes: Vec<u8>,
    len: usize,
    spans: Vec<Span>,
    count: usize,
    item_name: String,
    /// A `$crate` of the input, which the output's are made from: older
    /// rustc (1.85 among them) refuses `Ident::new("$crate")`, and the span
    /// set on each output token says which crate it names.
    dollar_crate: Option<Ident>,
}

impl Encoder {
    fn encode(input: TokenStream) -> Encoder {
        let mut encoder = Encoder {
            bytes: vec![0; 4096],
            len: HEADER_SIZE,
            spans: Vec::with_capacity(256),
            count: 0,
            item_name: String::new(),
            dollar_crate: None,
        };
        put_u32(&mut encoder.bytes, 0, MAGIC);

        // An explicit stack rather than recursion: nesting depth is the
        // user's. The innermost level's iterator is `iter`; each open group
        // leaves on `stack` its parent's iterator, where its size goes and
        // the token count when it opened. This code runs unoptimised in
        // most builds: plain loops and matches, no adapter chains, and the
        // innermost level kept out of the vector.
        let mut iter = input.into_iter();
        let mut stack: Vec<(proc_macro::token_stream::IntoIter, usize, usize)> = Vec::new();
        let mut previous_keyword = false;
        let mut named = false;
        let mut depth = 0usize;
        let mut text = String::new();
        loop {
            match iter.next() {
                Some(TokenTree::Group(group)) => {
                    let size_at = encoder.record(KIND_GROUP, delimiter_code(group.delimiter()), group.span(), &[]);
                    let inner = group.stream().into_iter();
                    stack.push((std::mem::replace(&mut iter, inner), size_at, encoder.count));
                    depth += 1;
                    previous_keyword = false;
                }
                Some(TokenTree::Ident(ident)) => {
                    // Displayed into one reused String: no allocation per
                    // ident.
                    text.clear();
                    let _ = write!(text, "{ident}");
                    encoder.record(KIND_IDENT, 0, ident.span(), text.as_bytes());
                    if text.as_bytes()[0] == b'$' && encoder.dollar_crate.is_none() {
                        encoder.dollar_crate = Some(ident);
                    }
                    if depth == 0 && !named {
                        if previous_keyword {
                            encoder.item_name.push_str(&text);
                            named = true;
                        } else {
                            previous_keyword = matches!(text.as_bytes(), b"struct" | b"enum" | b"union");
                        }
                    }
                }
                Some(TokenTree::Punct(punct)) => {
                    let spacing = u8::from(punct.spacing() == Spacing::Joint);
                    let ch = punct.as_char();
                    if ch.is_ascii() {
                        // Every punctuation character is ASCII.
                        encoder.record(KIND_PUNCT, spacing, punct.span(), &[ch as u8]);
                    } else {
                        let mut buffer = [0u8; 4];
                        let text = ch.encode_utf8(&mut buffer);
                        encoder.record(KIND_PUNCT, spacing, punct.span(), text.as_bytes());
                    }
                    previous_keyword = false;
                }
                Some(TokenTree::Literal(literal)) => {
                    let text = literal.to_string();
                    encoder.record(KIND_LITERAL, 0, literal.span(), text.as_bytes());
                    previous_keyword = false;
                }
                None => match stack.pop() {
                    Some((parent, size_at, opened_at)) => {
                        iter = parent;
                        depth -= 1;
                        let size = encoder.count - opened_at;
                        encoder.patch_u32(size_at, size);
                    }
                    None => break,
                },
            }
        }
        let count = encoder.count;
        encoder.patch_u32(4, count);
        let len = encoder.len;
        encoder.bytes.truncate(len);
        encoder
    }

    /// Appends one record; returns the offset of its size field.
    #[inline(always)]
    fn record(&mut self, kind: u8, detail: u8, span: Span, text: &[u8]) -> usize {
        self.spans.push(span);
        // The span table is bounded (CoreOutput::run) long before u32 ends.
        let handle = self.spans.len() as u32;
        let size = if kind == KIND_GROUP { 0 } else { checked_u32(text.len()) };
        let at = self.len;
        let end = at + RECORD_HEADER_SIZE + text.len();
        if end > self.bytes.len() {
            self.grow(end);
        }
        let out: &mut [u8] = &mut self.bytes;
        out[at] = kind;
        out[at + 1] = detail;
        put_u32(out, at + 4, handle);
        put_u32(out, at + 8, size);
        let mut i = 0;
        while i < text.len() {
            out[at + RECORD_HEADER_SIZE + i] = text[i];
            i += 1;
        }
        self.len = end;
        self.count += 1;
        at + 8
    }

    /// Makes room for `end` bytes; the bytes past `len` stay zero.
    #[cold]
    fn grow(&mut self, end: usize) {
        let mut bytes = vec![0; end.max(self.bytes.len() * 2)];
        bytes[..self.len].copy_from_slice(&self.bytes[..self.len]);
        self.bytes = bytes;
    }

    #[inline(always)]
    fn patch_u32(&mut self, at: usize, value: usize) {
        put_u32(&mut self.bytes, at, checked_u32(value));
    }
}

/// Stores `value` at `at` in native byte order, with shifts: unoptimised
/// code turns `to_ne_bytes` and an array copy into calls.
#[inline(always)]
fn put_u32(out: &mut [u8], at: usize, value: u32) {
    let (b0, b1, b2, b3) = (value as u8, (value >> 8) as u8, (value >> 16) as u8, (value >> 24) as u8);
    if cfg!(target_endian = "little") {
        out[at] = b0;
        out[at + 1] = b1;
        out[at + 2] = b2;
        out[at + 3] = b3;
    } else {
        out[at] = b3;
        out[at + 1] = b2;
        out[at + 2] = b1;
        out[at + 3] = b0;
    }
}

#[inline(always)]
fn checked_u32(value: usize) -> u32 {
    if value > u32::MAX as usize {
        internal_error("input too large for the bridge");
    }
    value as u32
}

#[inline(always)]
fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

/// The `u32` at `pos`; the caller has checked that 4 bytes remain.
#[inline(always)]
fn u32_at(bytes: &[u8], pos: usize) -> u32 {
    // Shifts rather than `from_ne_bytes` of an array, which unoptimised
    // code builds byte by byte in memory and reads back as a whole.
    let (b0, b1, b2, b3) = (bytes[pos] as u32, bytes[pos + 1] as u32, bytes[pos + 2] as u32, bytes[pos + 3] as u32);
    if cfg!(target_endian = "little") {
        b0 | b1 << 8 | b2 << 16 | b3 << 24
    } else {
        b3 | b2 << 8 | b1 << 16 | b0 << 24
    }
}

/// A group being decoded, while its contents are read: the tokens of the
/// level around it, and what it becomes once closed.
struct Frame {
    outer: Vec<TokenTree>,
    delimiter: Delimiter,
    span: Span,
    /// Where the level around the group ends.
    end: usize,
}

/// The spans that handles name, each made once per derive: `located_at`
/// is a call into the compiler.
struct SpanTable<'s> {
    spans: &'s [Span],
    call_site: Span,
    /// Read once: `Span::mixed_site()` reaches the bridge's state each time.
    mixed_site: Span,
    /// Call-site spans located at an input span, made so far, by handle
    /// index; empty until the first one is asked for.
    located: Vec<Option<Span>>,
    /// The same for mixed-site spans.
    mixed: Vec<Option<Span>>,
}

impl SpanTable<'_> {
    /// The span a handle names, or None for a handle the table does not
    /// have.
    #[inline(always)]
    fn resolve(&mut self, raw: u32) -> Option<Span> {
        if raw == 0 {
            return Some(self.call_site);
        }
        if raw == MIXED_BIT {
            return Some(self.mixed_site);
        }
        let index = (raw & INDEX_MASK) as usize;
        if index == 0 || index > self.spans.len() {
            return None;
        }
        let (made, site) = match raw & !INDEX_MASK {
            0 => return Some(self.spans[index - 1]),
            LOCATED_BIT => (&mut self.located, self.call_site),
            MIXED_BIT => (&mut self.mixed, self.mixed_site),
            _ => return None,
        };
        if made.is_empty() {
            *made = vec![None; self.spans.len()];
        }
        if let Some(span) = made[index - 1] {
            return Some(span);
        }
        let span = site.located_at(self.spans[index - 1]);
        made[index - 1] = Some(span);
        Some(span)
    }
}

/// Rebuilds the core's output tokens. Every field is checked: a broken
/// buffer or an invalid token is an error, never a compiler crash.
///
/// This runs unoptimised in most builds, so the loop is kept plain: the
/// tokens of the innermost open group are collected in `trees`, the levels
/// around it wait on `open`, and each group becomes a token stream with
/// one call into the compiler when its last token has been read.
fn decode(bytes: &[u8], spans: &[Span], dollar_crate: Option<&Ident>) -> Result<TokenStream, String> {
    if bytes.len() < HEADER_SIZE {
        return Err("output buffer shorter than its header".to_owned());
    }
    if u32_at(bytes, 0) != MAGIC {
        return Err("output buffer does not start with the bridge's magic number".to_owned());
    }
    let count = u32_at(bytes, 4) as usize;
    if count > (bytes.len() - HEADER_SIZE) / RECORD_HEADER_SIZE {
        return Err("token count larger than the output buffer".to_owned());
    }

    let mut table = SpanTable {
        spans,
        call_site: Span::call_site(),
        mixed_site: Span::mixed_site(),
        located: Vec::new(),
        mixed: Vec::new(),
    };
    let mut pos = HEADER_SIZE;
    let mut trees: Vec<TokenTree> = Vec::with_capacity(count);
    let mut open: Vec<Frame> = Vec::new();
    // The index of the token after the innermost open group, `count` at
    // the top level.
    let mut end = count;
    let mut index = 0;
    loop {
        while index == end {
            let Some(frame) = open.pop() else { break };
            let stream = if trees.is_empty() { TokenStream::new() } else { TokenStream::from_iter(trees) };
            let mut group = Group::new(frame.delimiter, stream);
            group.set_span(frame.span);
            trees = frame.outer;
            trees.push(TokenTree::Group(group));
            end = frame.end;
        }
        if index == count {
            break;
        }
        // One bounds check per record header, then plain reads.
        if bytes.len() - pos < RECORD_HEADER_SIZE {
            return Err("output buffer ends inside a token record".to_owned());
        }
        let (kind, detail) = (bytes[pos], bytes[pos + 1]);
        if bytes[pos + 2] != 0 || bytes[pos + 3] != 0 {
            return Err("reserved bytes of a token record are not zero".to_owned());
        }
        let raw_span = u32_at(bytes, pos + 4);
        let Some(span) = table.resolve(raw_span) else { return Err(span_error(raw_span)) };
        let size = u32_at(bytes, pos + 8) as usize;
        pos += RECORD_HEADER_SIZE;
        if kind == KIND_GROUP {
            let delimiter = match detail {
                0 => Delimiter::Parenthesis,
                1 => Delimiter::Brace,
                2 => Delimiter::Bracket,
                3 => Delimiter::None,
                _ => return Err(format!("group with unknown delimiter {detail}")),
            };
            if size > end - index - 1 {
                return Err("group reaches past its enclosing group".to_owned());
            }
            // Room for a typical group's tokens, so that most never grow;
            // not `size`, which counts nested tokens too and, summed over
            // deeply nested groups, would grow with the square of the depth.
            let outer = std::mem::replace(&mut trees, Vec::with_capacity(size.min(16)));
            open.push(Frame { outer, delimiter, span, end });
            end = index + 1 + size;
            index += 1;
            continue;
        }
        if bytes.len() - pos < size {
            return Err("output buffer ends inside a token record".to_owned());
        }
        let at = pos;
        pos += size;
        if kind == KIND_PUNCT && detail <= 1 && size == 1 && is_punct_char(bytes[at]) {
            let spacing = if detail == 1 { Spacing::Joint } else { Spacing::Alone };
            let mut punct = Punct::new(bytes[at] as char, spacing);
            punct.set_span(span);
            trees.push(TokenTree::Punct(punct));
            index += 1;
            continue;
        }
        let text_bytes = &bytes[at..pos];
        let tree = match kind {
            KIND_PUNCT if detail <= 1 => return Err(punct_error(text_bytes)),
            KIND_IDENT if detail == 0 => match make_ident(text_bytes, span, dollar_crate) {
                Some(ident) => TokenTree::Ident(ident),
                None => return Err(ident_error(text_bytes)),
            },
            KIND_LITERAL if detail == 0 => {
                let Ok(text) = std::str::from_utf8(text_bytes) else { return Err(utf8_error()) };
                // Parsing the text keeps every form: suffixes, raw strings,
                // and negative numbers as one literal.
                let Ok(mut literal) = text.parse::<Literal>() else { return Err(format!("invalid literal `{text}`")) };
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            KIND_IDENT | KIND_PUNCT | KIND_LITERAL => {
                return Err(format!("unexpected detail byte {detail} on a token of kind {kind}"))
            }
            _ => return Err(format!("token of unknown kind {kind}")),
        };
        trees.push(tree);
        index += 1;
    }
    if !open.is_empty() {
        return Err("group left open at the end of the output".to_owned());
    }
    if pos != bytes.len() {
        return Err("bytes left after the last token".to_owned());
    }
    Ok(TokenStream::from_iter(trees))
}

#[cold]
fn utf8_error() -> String {
    "token text is not valid UTF-8".to_owned()
}

#[cold]
fn punct_error(text: &[u8]) -> String {
    match std::str::from_utf8(text) {
        Ok(text) => format!("invalid punctuation `{text}`"),
        Err(_) => utf8_error(),
    }
}

#[cold]
fn span_error(raw: u32) -> String {
    if raw & INDEX_MASK == 0 || raw & !INDEX_MASK == LOCATED_BIT | MIXED_BIT {
        format!("invalid span handle {raw:#x}")
    } else {
        format!("span handle {raw:#x} outside the span table")
    }
}

#[inline(always)]
fn is_punct_char(byte: u8) -> bool {
    matches!(
        byte,
        b'=' | b'<' | b'>' | b'!' | b'~' | b'+' | b'-' | b'*' | b'/' | b'%' | b'^' | b'&' | b'|' | b'@' | b'.' | b','
            | b';' | b':' | b'#' | b'$' | b'?' | b'\''
    )
}

/// Identifiers are checked before `Ident::new`, which would panic with a
/// message that does not say where the identifier came from. Plain ASCII
/// names, nearly all of them, are checked byte by byte, which also shows
/// them to be UTF-8.
#[inline(always)]
fn make_ident(bytes: &[u8], span: Span, dollar_crate: Option<&Ident>) -> Option<Ident> {
    if is_ascii_identifier(bytes) {
        // SAFETY: every byte is ASCII.
        return Some(Ident::new(unsafe { std::str::from_utf8_unchecked(bytes) }, span));
    }
    make_other_ident(bytes, span, dollar_crate)
}

/// Raw identifiers, non-ASCII names and `$crate`.
fn make_other_ident(bytes: &[u8], span: Span, dollar_crate: Option<&Ident>) -> Option<Ident> {
    let text = std::str::from_utf8(bytes).ok()?;
    if bytes.len() >= 2 && bytes[0] == b'r' && bytes[1] == b'#' {
        let name = &text[2..];
        if !is_identifier(name) || matches!(name, "_" | "crate" | "self" | "super" | "Self") {
            return None;
        }
        return Some(Ident::new_raw(name, span));
    }
    if is_identifier(text) {
        return Some(Ident::new(text, span));
    }
    // `$crate` comes from macro_rules! paths and goes back as it came.
    if text != "$crate" {
        return None;
    }
    let mut ident = match dollar_crate {
        Some(input) => input.clone(),
        None => Ident::new(text, span),
    };
    ident.set_span(span);
    Some(ident)
}

#[cold]
fn ident_error(text: &[u8]) -> String {
    let Ok(text) = std::str::from_utf8(text) else { return utf8_error() };
    if text.starts_with("r#") {
        format!("invalid raw identifier `{text}`")
    } else {
        format!("invalid identifier `{text}`")
    }
}

/// Whether `bytes` is an identifier of ASCII letters, digits and `_` that
/// does not start with a digit.
#[inline(always)]
fn is_ascii_identifier(bytes: &[u8]) -> bool {
    if bytes.is_empty() || !matches!(bytes[0], b'a'..=b'z' | b'A'..=b'Z' | b'_') {
        return false;
    }
    let mut i = 1;
    while i < bytes.len() {
        if !matches!(bytes[i], b'a'..=b'z' | b'A'..=b'Z' | b'0'..=b'9' | b'_') {
            return false;
        }
        i += 1;
    }
    true
}

/// ASCII names byte by byte; the `char` walk only for the rare name with
/// a byte >= 0x80.
#[inline(always)]
fn is_identifier(text: &str) -> bool {
    let bytes = text.as_bytes();
    if bytes.is_empty() {
        return false;
    }
    let first = bytes[0];
    if first >= 0x80 {
        return is_unicode_identifier(text);
    }
    if !matches!(first, b'a'..=b'z' | b'A'..=b'Z' | b'_') {
        return false;
    }
    let mut i = 1;
    while i < bytes.len() {
        let byte = bytes[i];
        if byte >= 0x80 {
            return is_unicode_identifier(text);
        }
        if !matches!(byte, b'a'..=b'z' | b'A'..=b'Z' | b'0'..=b'9' | b'_') {
            return false;
        }
        i += 1;
    }
    true
}

#[cold]
fn is_unicode_identifier(text: &str) -> bool {
    let mut chars = text.chars();
    match chars.next() {
        Some(c) if c == '_' || c.is_alphabetic() => chars.all(|c| c == '_' || c.is_alphanumeric()),
        _ => false,
    }
}
