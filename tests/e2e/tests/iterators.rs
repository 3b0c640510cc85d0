//! The borrowing iterators of `str` and slices, and `io::Cursor`: a minted
//! iterator yields what the source's would from where it stands, pointing
//! into the same data (checked by address), at the shorter lifetime of a
//! derived view; a minted cursor reads the minted inner value from the
//! source's position.

use mintlend::MintLend;
use std::fmt::Debug;
use std::io::{Cursor, Read};
use std::{slice, str};

/// Mints a `T` at the shorter lifetime of `source`'s borrow.
fn mint<'ml, S: ?Sized, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

/// Where a slice's elements are and how many there are.
fn span<T>(items: &[T]) -> (*const T, usize) {
    (items.as_ptr(), items.len())
}

fn text_span(text: &str) -> (*const u8, usize) {
    span(text.as_bytes())
}

/// Asserts that `minted` yields what a clone of `source` yields, each item
/// seen through `key` (its address where it borrows), and that this is not
/// nothing, so that the comparison means something.
fn assert_yields_as<I, K>(name: &str, minted: I, source: &I, key: impl Fn(I::Item) -> K)
where
    I: Iterator + Clone,
    K: PartialEq + Debug,
{
    let expected: Vec<K> = source.clone().map(&key).collect();
    assert!(!expected.is_empty(), "{name}: the source yields nothing");
    assert_eq!(minted.map(&key).collect::<Vec<K>>(), expected, "{name}");
}

fn is_comma(byte: &u8) -> bool {
    *byte == b','
}

/// A field of each iterator, minted at `'ml` from the source's at
/// `'ml_inner`.
#[derive(MintLend, Clone)]
struct Scan<'a> {
    chars: str::Chars<'a>,
    char_indices: str::CharIndices<'a>,
    bytes: str::Bytes<'a>,
    words: str::SplitAsciiWhitespace<'a>,
    utf16: str::EncodeUtf16<'a>,
    escape_debug: str::EscapeDebug<'a>,
    escape_default: str::EscapeDefault<'a>,
    escape_unicode: str::EscapeUnicode<'a>,
    items: slice::Iter<'a, String>,
    windows: slice::Windows<'a, u8>,
    chunks: slice::Chunks<'a, u8>,
    chunks_exact: slice::ChunksExact<'a, u8>,
    rchunks: slice::RChunks<'a, u8>,
    rchunks_exact: slice::RChunksExact<'a, u8>,
    escape_ascii: slice::EscapeAscii<'a>,
    split: slice::Split<'a, u8, fn(&u8) -> bool>,
    rsplit: slice::RSplit<'a, u8, fn(&u8) -> bool>,
    split_inclusive: slice::SplitInclusive<'a, u8, fn(&u8) -> bool>,
    cursor: Cursor<&'a [u8]>,
}

#[test]
fn derived_view_of_iterators_lends_from_where_each_stands() {
    let text = String::from("h\u{e9}llo w\u{f6}rld\t\"quoted\"\n");
    let bytes = b"ab,cd,,efg\x01".to_vec();
    let items: Vec<String> = ["one", "two", "three"].map(String::from).to_vec();
    let mut source = Scan {
        chars: text.chars(),
        char_indices: text.char_indices(),
        bytes: text.bytes(),
        words: text.split_ascii_whitespace(),
        utf16: text.encode_utf16(),
        escape_debug: text.escape_debug(),
        escape_default: text.escape_default(),
        escape_unicode: text.escape_unicode(),
        items: items.iter(),
        windows: bytes.windows(3),
        chunks: bytes.chunks(3),
        chunks_exact: bytes.chunks_exact(3),
        rchunks: bytes.rchunks(3),
        rchunks_exact: bytes.rchunks_exact(3),
        escape_ascii: bytes.escape_ascii(),
        split: bytes.split(is_comma as fn(&u8) -> bool),
        rsplit: bytes.rsplit(is_comma as fn(&u8) -> bool),
        split_inclusive: bytes.split_inclusive(is_comma as fn(&u8) -> bool),
        cursor: Cursor::new(&bytes),
    };
    // Each one part of the way through, which the minted ones must keep.
    source.chars.next();
    source.char_indices.next();
    source.bytes.next();
    source.words.next();
    source.utf16.next();
    source.escape_debug.nth(1);
    source.escape_default.nth(1);
    source.escape_unicode.nth(1);
    source.items.next();
    source.windows.next();
    source.chunks.next();
    source.chunks_exact.next();
    source.rchunks.next();
    source.rchunks_exact.next();
    source.escape_ascii.next();
    source.split.next();
    source.rsplit.next();
    source.split_inclusive.next();
    source.cursor.set_position(4);

    let lent: Scan = mint(&source);
    assert_eq!(lent.chars.as_str().as_ptr(), text[1..].as_ptr());
    assert_eq!(lent.char_indices.as_str().as_ptr(), text[1..].as_ptr());
    assert!(std::ptr::eq(lent.items.as_slice(), &items[1..]));
    let s = &source;
    assert_yields_as("chars", lent.chars, &s.chars, |c| c);
    assert_yields_as("char_indices", lent.char_indices, &s.char_indices, |c| c);
    assert_yields_as("bytes", lent.bytes, &s.bytes, |b| b);
    assert_yields_as("words", lent.words, &s.words, text_span);
    assert_yields_as("utf16", lent.utf16, &s.utf16, |u| u);
    assert_yields_as("escape_debug", lent.escape_debug, &s.escape_debug, |c| c);
    assert_yields_as(
        "escape_default",
        lent.escape_default,
        &s.escape_default,
        |c| c,
    );
    assert_yields_as(
        "escape_unicode",
        lent.escape_unicode,
        &s.escape_unicode,
        |c| c,
    );
    assert_yields_as("items", lent.items, &s.items, |i| i as *const String);
    assert_yields_as("windows", lent.windows, &s.windows, span);
    assert_yields_as("chunks", lent.chunks, &s.chunks, span);
    assert_yields_as("chunks_exact", lent.chunks_exact, &s.chunks_exact, span);
    assert_yields_as("rchunks", lent.rchunks, &s.rchunks, span);
    assert_yields_as("rchunks_exact", lent.rchunks_exact, &s.rchunks_exact, span);
    assert_yields_as("escape_ascii", lent.escape_ascii, &s.escape_ascii, |b| b);
    assert_yields_as("split", lent.split, &s.split, span);
    assert_yields_as("rsplit", lent.rsplit, &s.rsplit, span);
    assert_yields_as(
        "split_inclusive",
        lent.split_inclusive,
        &s.split_inclusive,
        span,
    );
    assert!(std::ptr::eq(*lent.cursor.get_ref(), bytes.as_slice()));
    assert_eq!(lent.cursor.position(), 4);

    // Exhausted iterators stay exhausted.
    let mut done = Scan::clone(&source);
    done.chars.by_ref().for_each(drop);
    done.split.by_ref().for_each(drop);
    let lent: Scan = mint(&done);
    assert_eq!(lent.chars.count(), 0);
    assert_eq!(lent.split.count(), 0);
}

/// A predicate that captures: the split is cloned with it.
#[derive(MintLend)]
struct Fields<'a, P: FnMut(&u8) -> bool> {
    fields: slice::Split<'a, u8, P>,
}

#[test]
fn splits_clone_their_predicate() {
    let line = b"a;b|c;d".to_vec();
    let separator = b';';
    let source = Fields {
        fields: line.split(move |b: &u8| *b == separator),
    };
    let lent: Fields<_> = mint(&source);
    assert_yields_as("fields", lent.fields, &source.fields, span);
}

#[derive(MintLend, Debug)]
#[mintlend(may_borrow(T))]
struct Wrap<T> {
    value: T,
}

#[test]
fn cursors_keep_their_position() {
    let bytes = b"header:body".to_vec();
    // Positions at the start, inside, at the end and past it (which a
    // cursor allows, and reads nothing from).
    for position in [0, 7, 11, 64] {
        let mut source = Cursor::new(bytes.clone());
        source.set_position(position);
        let rest = &bytes[(position as usize).min(bytes.len())..];

        let mut lent: Cursor<&[u8]> = mint(&source);
        assert!(std::ptr::eq(*lent.get_ref(), source.get_ref().as_slice()));
        assert_eq!(lent.position(), position);
        let mut read = Vec::new();
        lent.read_to_end(&mut read).unwrap();
        assert_eq!(read, rest, "at {position}");

        let again: Cursor<&[u8]> = mint(&lent);
        assert!(std::ptr::eq(*again.get_ref(), *lent.get_ref()));
        assert_eq!(again.position(), lent.position());

        // The way back copies the bytes and keeps the position too.
        let back: Cursor<Vec<u8>> = mint(&again);
        assert_eq!(
            (back.get_ref(), back.position()),
            (&bytes, again.position())
        );
        assert_ne!(back.get_ref().as_ptr(), bytes.as_ptr());
    }
}

/// Iterators and cursors as may-borrow parameters: both ways, borrowing.
#[test]
fn may_borrow_parameters_stand_for_iterators_and_cursors() {
    let text = String::from("abc");
    let mut chars = text.chars();
    chars.next();
    let source = Wrap { value: chars };
    let minted: Wrap<str::Chars> = mint(&source);
    assert_eq!(minted.value.as_str().as_ptr(), text[1..].as_ptr());

    let numbers = [1u32, 2, 3];
    let source = Wrap {
        value: numbers.chunks(2),
    };
    let minted: Wrap<slice::Chunks<u32>> = mint(&source);
    assert_yields_as("chunks", minted.value, &source.value, span);

    let mut cursor = Cursor::new(vec![1u8, 2, 3]);
    cursor.set_position(2);
    let source = Wrap { value: cursor };
    let minted: Wrap<Cursor<&[u8]>> = mint(&source);
    assert!(std::ptr::eq(
        *minted.value.get_ref(),
        source.value.get_ref().as_slice()
    ));
    assert_eq!(minted.value.position(), 2);
}
