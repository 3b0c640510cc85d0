//! A may-borrow type parameter: one generic type, filled with owned data in
//! the source and with borrowed views of it in the lent value. The example
//! proves the views point into the source by comparing addresses.
//!
//! Run with `cargo run -p mintlend --example may_borrow`.

use std::borrow::Cow;

use mintlend::MintLend;

/// A cache entry generic over how it holds its key and its payload. The
/// list on the type marks both parameters as may-borrow: the lent entry
/// may hold `&str` where the source holds `String`.
#[derive(Debug, MintLend)]
#[mintlend(may_borrow(K, P))]
struct Entry<K, P> {
    key: K,
    payload: P,
    hits: u32,
}

/// The same with a lifetime parameter as well: `origin` borrows for `'a`,
/// `value` is whatever `V` is.
#[derive(Debug, MintLend)]
#[mintlend(may_borrow(V))]
struct Tagged<'a, V> {
    origin: &'a str,
    value: V,
}

fn same_address<T: ?Sized>(a: &T, b: &T) -> bool {
    std::ptr::eq(a as *const T as *const u8, b as *const T as *const u8)
}

fn main() {
    let owned: Entry<String, Vec<u8>> = Entry {
        key: String::from("user:42"),
        payload: vec![7, 8, 9],
        hits: 3,
    };

    // Borrowed views of the owned key and payload: nothing is copied but
    // `hits`.
    let lent: Entry<&str, &[u8]> = MintLend::mint_lend(&owned);
    println!("lent entry:   {lent:?}");
    println!(
        "  key points into the source:     {}",
        same_address(lent.key, owned.key.as_str())
    );
    println!(
        "  payload points into the source: {}",
        same_address(lent.payload, owned.payload.as_slice())
    );
    assert!(same_address(lent.key, owned.key.as_str()));
    assert!(same_address(lent.payload, owned.payload.as_slice()));
    assert_eq!(lent.hits, owned.hits);

    // `Cow` views, borrowed from the owned data.
    let cows: Entry<Cow<str>, Cow<[u8]>> = MintLend::mint_lend(&owned);
    let borrowed = matches!(
        (&cows.key, &cows.payload),
        (Cow::Borrowed(_), Cow::Borrowed(_))
    );
    println!("cow entry:    {cows:?} (both borrowed: {borrowed})");
    assert!(borrowed && same_address(&*cows.key, owned.key.as_str()));

    // The parameters may also stay as they are: the entry is then minted
    // from itself, the key cloned and the payload rebuilt element by
    // element.
    let copy: Entry<String, Vec<u8>> = MintLend::mint_lend(&owned);
    println!(
        "copied entry: {copy:?} (key copied: {})",
        !same_address(copy.key.as_str(), owned.key.as_str())
    );
    assert_eq!(
        (copy.key.as_str(), copy.payload.as_slice()),
        (owned.key.as_str(), owned.payload.as_slice())
    );

    // With a lifetime parameter: `origin` is re-borrowed, `value` lent
    // from the owned `String`.
    let source = String::from("sensor-7");
    let tagged = Tagged {
        origin: &source[..6],
        value: String::from("reading"),
    };
    let lent: Tagged<&str> = MintLend::mint_lend(&tagged);
    println!("lent tagged:  {lent:?}");
    assert!(same_address(lent.origin, tagged.origin));
    assert!(same_address(lent.value, tagged.value.as_str()));

    println!("ok: every borrowed field points into its source");
}
