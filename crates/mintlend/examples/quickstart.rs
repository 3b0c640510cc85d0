//! A derive at work: values built from owned data, then lent out. The lent
//! values borrow their text from the source instead of copying it, and the
//! example proves it by comparing addresses.

use std::borrow::Cow;

use mintlend::MintLend;

/// A record that can hold its text owned or borrowed.
#[derive(Debug, MintLend)]
struct Record<'a> {
    name: Cow<'a, str>,
    tags: &'a [u8],
    id: u32,
}

/// An event: every variant rebuilt field by field.
#[derive(Debug, MintLend)]
enum Event<'a> {
    Started { at: u64 },
    Message(&'a str, u8),
    Stopped,
}

/// No lifetime: lent by copy.
#[derive(Debug, Clone, Copy, PartialEq, MintLend)]
struct Point {
    x: i32,
    y: i32,
}

fn main() {
    let owned_tags = vec![1u8, 2, 3];
    let source = Record {
        name: Cow::Owned(String::from("sensor-7")),
        tags: &owned_tags,
        id: 7,
    };
    let lent: Record<'_> = Record::mint_lend(&source);
    let name_borrowed = matches!(lent.name, Cow::Borrowed(_));
    println!("lent record: {lent:?}");
    println!(
        "  name borrowed from the source: {} (same bytes: {})",
        name_borrowed,
        std::ptr::eq(lent.name.as_ptr(), source.name.as_ptr())
    );
    println!(
        "  tags point into the source: {}",
        std::ptr::eq(lent.tags.as_ptr(), source.tags.as_ptr())
    );
    assert!(name_borrowed && std::ptr::eq(lent.name.as_ptr(), source.name.as_ptr()));
    assert!(std::ptr::eq(lent.tags.as_ptr(), source.tags.as_ptr()));
    assert_eq!(lent.id, source.id);

    let text = String::from("hello");
    let events = [Event::Started { at: 12 }, Event::Message(&text, 3), Event::Stopped];
    for event in &events {
        let lent = Event::mint_lend(event);
        if let (Event::Message(a, _), Event::Message(b, _)) = (&lent, event) {
            assert!(std::ptr::eq(a.as_ptr(), b.as_ptr()));
        }
        println!("lent event: {lent:?}");
    }

    let p = Point { x: 1, y: -2 };
    let q = Point::mint_lend(&p);
    assert_eq!(p, q);
    println!("lent point (a copy): {q:?}");
    println!("ok: every borrowed field points into its source");
}
