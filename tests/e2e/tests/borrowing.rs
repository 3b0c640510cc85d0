//! Derives on types with a lifetime parameter (and may-borrow type
//! parameters): the implementation rebuilds the value field by field, and
//! the borrowed fields of the result point into the source.

use mintlend::MintLend;
use std::borrow::Cow;

#[derive(MintLend, Debug, PartialEq)]
struct Record<'a> {
    name: &'a str,
    count: u32,
}

#[derive(MintLend, Debug, PartialEq)]
struct Tuple<'a>(&'a [u8], Option<&'a str>, char);

#[derive(MintLend, Debug, PartialEq)]
enum Message<'a, T> {
    Text(&'a str, u32),
    Item {
        value: T,
        #[mintlend(clone)]
        label: String,
    },
    Empty,
}

#[derive(MintLend, Debug, PartialEq)]
struct Nested<'a> {
    inner: Record<'a>,
    all: Vec<&'a str>,
    cow: Cow<'a, str>,
    pair: (&'a str, u8),
    fixed: [&'a str; 2],
    forever: &'static str,
}

#[derive(MintLend, Debug, PartialEq)]
enum Uninhabited<'a> {
    #[allow(dead_code)]
    Never(&'a (), std::convert::Infallible),
}

#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Wrap<T> {
    value: T,
}

// The item-level list; the mark on the parameter itself is covered with
// the other generic declarations in generic_items.rs.
#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct View<'a, T: ?Sized> {
    target: &'a T,
    #[mintlend(clone)]
    note: String,
}

macro_rules! borrowing {
    ($name:ident, $t:ty, $n:expr) => {
        #[derive(MintLend, Debug, PartialEq)]
        struct $name<'a> {
            cells: [&'a $t; $n],
        }
    };
}
borrowing!(Cells, str, 1 + 1);

/// Mints a `T` at the shorter lifetime of `source`'s borrow.
fn mint<'ml, S, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

#[test]
fn borrowed_fields_point_into_the_source() {
    let text = String::from("alpha");
    let source = Record { name: &text, count: 3 };
    let minted: Record = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.name, source.name));

    let bytes = [1u8, 2, 3];
    let tuple = Tuple(&bytes, Some("beta"), 'x');
    let minted: Tuple = mint(&tuple);
    assert_eq!(minted, tuple);
    assert!(std::ptr::eq(minted.0, tuple.0));
}

#[test]
fn enums_rebuild_every_variant() {
    let sources: [Message<u16>; 3] =
        [Message::Text("t", 1), Message::Item { value: 7, label: "l".to_owned() }, Message::Empty];
    for source in &sources {
        let minted: Message<u16> = mint(source);
        assert_eq!(&minted, source);
        if let (Message::Text(a, _), Message::Text(b, _)) = (&minted, source) {
            assert!(std::ptr::eq(*a, *b));
        }
    }
}

#[test]
fn nested_and_container_fields_borrow_element_by_element() {
    let owned = String::from("owned");
    let source = Nested {
        inner: Record { name: "inner", count: 1 },
        all: vec!["a", "b"],
        cow: Cow::Owned(owned.clone()),
        pair: ("p", 2),
        fixed: ["x", "y"],
        forever: "static",
    };
    let minted: Nested = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.inner.name, source.inner.name));
    assert!(std::ptr::eq(minted.all[1], source.all[1]));
    assert!(matches!(minted.cow, Cow::Borrowed(s) if std::ptr::eq(s, &*source.cow)));
    assert!(std::ptr::eq(minted.fixed[0], source.fixed[0]));
}

#[test]
fn may_borrow_parameters_get_the_field_by_field_form() {
    let source = Wrap { value: 5u8 };
    let minted: Wrap<u8> = mint(&source);
    assert_eq!(minted, source);

    let source = Wrap { value: "borrowed" };
    let minted: Wrap<&str> = mint(&source);
    assert!(std::ptr::eq(minted.value, source.value));

    let number = 11u64;
    let source = View { target: &number, note: "n".to_owned() };
    let minted: View<u64> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.target, &number));
}

#[test]
fn borrowing_derive_inside_a_macro() {
    let source = Cells { cells: ["m", "n"] };
    let minted: Cells = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.cells[1], source.cells[1]));
}

#[test]
fn enum_without_inhabitants_compiles() {
    fn uses_it<'a>(value: &'a Uninhabited<'static>) -> Uninhabited<'a> {
        mint(value)
    }
    let _ = uses_it;
}
