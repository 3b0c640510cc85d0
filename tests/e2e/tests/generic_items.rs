//! Derives on generic items whose implementation has to restate the item's
//! own generic declarations: the `may_borrow` mark on a parameter, bounds
//! that name the item's lifetime, const parameters, where clauses, bounded
//! may-borrow parameters and parameters that only cloned fields use. Each
//! item compiles, and the minted value borrows from its source.

use mintlend::MintLend;
use std::fmt::Display;

/// Mints a `T` at the shorter lifetime of `source`'s borrow.
fn mint<'ml, S, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

// The mark on the parameter itself, with a relaxed bound and a bound on
// the item's lifetime.
#[derive(MintLend, Debug, PartialEq)]
struct Marked<'a, #[mintlend(may_borrow)] T: ?Sized + 'a> {
    target: &'a T,
}

// `T: ?Sized + 'a` on a parameter that is not may-borrow: the relaxation
// stays, the lifetime bound is restated for both sides.
#[derive(MintLend, Debug, PartialEq)]
struct Unsized<'a, T: ?Sized + 'a> {
    target: &'a T,
    #[mintlend(clone)]
    tag: String,
}

// Const parameters with defaults, before and after a type parameter.
#[derive(MintLend, Debug, PartialEq)]
struct Ring<'a, const N: usize, T = u8, const M: usize = 2> {
    items: [&'a T; N],
    spare: [u8; M],
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Grid<const W: usize, T = u8, const H: usize = 1> {
    cells: [[T; W]; H],
}

trait Named {
    fn name(&self) -> &'static str;
}

#[derive(Clone, Copy, Debug, PartialEq)]
struct Alpha;

impl Named for Alpha {
    fn name(&self) -> &'static str {
        "alpha"
    }
}

// A where clause that the item type needs to be well-formed, in both forms.
#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Tagged<T>
where
    T: Named,
{
    tag: T,
}

#[derive(MintLend, Debug, PartialEq)]
struct TaggedRef<'a, T>
where
    T: Named,
{
    tag: &'a T,
}

// A where clause that names the item's lifetime.
#[derive(MintLend, Debug, PartialEq)]
struct Shown<'a, T>
where
    T: Display + 'a,
{
    shown: &'a T,
    #[mintlend(clone)]
    label: String,
}

// Binder lifetimes stay as written.
#[derive(MintLend)]
struct Transform<'a, G: Clone>
where
    G: for<'b> Fn(&'b str) -> &'b str,
{
    text: &'a str,
    #[mintlend(clone)]
    g: G,
}

trait Text<'t> {
    fn text(&self) -> &'t str;
}

impl<'t> Text<'t> for &'t str {
    fn text(&self) -> &'t str {
        self
    }
}

// A may-borrow parameter whose bound names the item's lifetime: the
// companion gets the bound at the source lifetime.
#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Labeled<'a, T: Text<'a>> {
    label: T,
    note: &'a str,
}

// A bounded may-borrow parameter without a lifetime parameter.
#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Cloned<T: Clone + Display> {
    value: T,
}

// A parameter that only a cloned field uses.
#[derive(MintLend, Debug, PartialEq)]
struct Holder<'a, F: Clone> {
    s: &'a str,
    #[mintlend(clone)]
    f: F,
}

// Parameters that only projections name.
#[derive(MintLend)]
struct Projected<'a, I: Iterator>
where
    I::Item: Clone,
{
    #[mintlend(clone)]
    item: I::Item,
    r: &'a u8,
}

#[derive(MintLend)]
struct Qualified<'a, I: Iterator> {
    item: <I as Iterator>::Item,
    r: &'a u8,
}

// Bounds on the item's lifetime.
#[derive(MintLend, Debug, PartialEq)]
struct Forever<'a: 'static> {
    s: &'a str,
}

static FOREVER: Forever<'static> = Forever { s: "forever" };

#[test]
fn marked_and_unsized_parameters_borrow() {
    let number = 7u64;
    let source = Marked { target: &number };
    let minted: Marked<u64> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.target, &number));

    let text = String::from("unsized");
    let source = Unsized::<str> { target: &text, tag: "t".to_owned() };
    let minted: Unsized<str> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.target, text.as_str()));
}

#[test]
fn const_parameters_are_declared_and_passed() {
    let (a, b, c) = (1u16, 2u16, 3u16);
    let source: Ring<3, u16> = Ring { items: [&a, &b, &c], spare: [9, 9] };
    let minted: Ring<3, u16> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.items[2], &c));

    let grid: Grid<2, char, 2> = Grid { cells: [['a', 'b'], ['c', 'd']] };
    let minted: Grid<2, char, 2> = mint(&grid);
    assert_eq!(minted, grid);
}

#[test]
fn where_clauses_are_repeated() {
    let source = Tagged { tag: Alpha };
    let minted: Tagged<Alpha> = mint(&source);
    assert_eq!(minted.tag.name(), "alpha");

    let alpha = Alpha;
    let source = TaggedRef { tag: &alpha };
    let minted: TaggedRef<Alpha> = mint(&source);
    assert!(std::ptr::eq(minted.tag, &alpha));

    let number = 12i32;
    let source = Shown { shown: &number, label: "n".to_owned() };
    let minted: Shown<i32> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.shown, &number));
}

fn first_word(s: &str) -> &str {
    s.split(' ').next().unwrap_or("")
}

#[test]
fn binder_predicates_stay_as_written() {
    let text = String::from("two words");
    let source = Transform { text: &text, g: first_word as fn(&str) -> &str };
    let minted: Transform<fn(&str) -> &str> = mint(&source);
    assert!(std::ptr::eq(minted.text, text.as_str()));
    assert_eq!((minted.g)(minted.text), "two");
}

#[test]
fn bounded_may_borrow_parameters() {
    let text = String::from("label");
    let note = String::from("note");
    let source = Labeled { label: text.as_str(), note: &note };
    let minted: Labeled<&str> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.label, text.as_str()));
    assert_eq!(minted.label.text(), "label");
    assert!(std::ptr::eq(minted.note, note.as_str()));

    let source = Cloned { value: text.as_str() };
    let minted: Cloned<&str> = mint(&source);
    assert!(std::ptr::eq(minted.value, text.as_str()));
}

#[test]
fn parameters_of_cloned_fields_and_projections_outlive_the_borrow() {
    let text = String::from("held");
    let source = Holder { s: &text, f: vec![1, 2] };
    let minted: Holder<Vec<i32>> = mint(&source);
    assert_eq!(minted, source);
    assert!(std::ptr::eq(minted.s, text.as_str()));

    let byte = 5u8;
    let source: Projected<std::vec::IntoIter<u32>> = Projected { item: 4, r: &byte };
    let minted: Projected<std::vec::IntoIter<u32>> = mint(&source);
    assert_eq!(minted.item, 4);
    assert!(std::ptr::eq(minted.r, &byte));

    let source: Qualified<std::vec::IntoIter<u32>> = Qualified { item: 6, r: &byte };
    let minted: Qualified<std::vec::IntoIter<u32>> = mint(&source);
    assert_eq!(minted.item, 6);
    assert!(std::ptr::eq(minted.r, &byte));
}

#[test]
fn lifetime_bounds_are_restated() {
    let minted: Forever = mint(&FOREVER);
    assert_eq!(minted, FOREVER);
    assert!(std::ptr::eq(minted.s, FOREVER.s));
}
