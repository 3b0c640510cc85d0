//! More items that compile without the derive and must compile with it:
//! the item named through a path, trait objects in parentheses, bounds
//! that name the lifetime and a may-borrow parameter, `Self` in the item's
//! bounds, may-borrow parameters behind references, and binder lifetimes
//! spelled like the derive's own. Each is minted at run time and its
//! borrowed fields compared by address.

#![allow(dead_code)]

use mintlend::MintLend;

fn mint<'ml, S, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

// The item written `self::Name`, `Self` or by its bare name is the item:
// its conversion is the implementation being written.
mod m {
    use mintlend::MintLend;

    #[derive(MintLend)]
    pub enum List<'a, T> {
        Nil,
        Cons(&'a T, Option<Box<self::List<'a, T>>>),
    }

    #[derive(MintLend)]
    pub struct Tree<#[mintlend(may_borrow)] V> {
        pub value: V,
        pub kids: Vec<self::Tree<V>>,
        pub up: Option<Box<Self>>,
    }
}

// A type of the same name elsewhere, reached by a path that starts with a
// module's name, is another type: its conversion is required.
mod forest {
    use mintlend::MintLend;

    pub mod inner {
        use mintlend::MintLend;

        #[derive(MintLend)]
        pub struct Tree<'a, V> {
            pub leaf: &'a V,
        }
    }

    #[derive(MintLend)]
    pub struct Tree<'a, V> {
        pub first: inner::Tree<'a, V>,
        pub rest: Vec<Tree<'a, V>>,
    }
}

macro_rules! chain {
    () => {
        #[derive(MintLend)]
        pub struct Chain<'a, T> {
            pub link: &'a T,
            pub next: Option<Box<Chain<'a, T>>>,
        }
    };
}
chain!();

// Wrappers of a same-named type reached from the crate's root or a parent
// module, as real crates write them (`struct Queue<T> { queue:
// super::Queue<T> }`): another type, converted as such.
pub mod spin {
    use mintlend::MintLend;

    #[derive(MintLend)]
    #[mintlend(may_borrow(T))]
    pub struct Mutex<T> {
        pub v: T,
    }

    #[derive(MintLend)]
    pub struct Queue<'a, T: ?Sized> {
        pub items: &'a T,
    }

    pub mod sync {
        use mintlend::MintLend;

        #[derive(MintLend)]
        pub struct Queue<'a, T: ?Sized> {
            pub queue: super::Queue<'a, T>,
        }
    }
}

#[derive(MintLend)]
#[mintlend(may_borrow(T))]
pub struct Mutex<T> {
    inner: crate::spin::Mutex<T>,
    guards: Vec<crate::spin::Mutex<T>>,
}

macro_rules! wrap_queue {
    () => {
        #[derive(MintLend)]
        pub struct Queue<'a, T: ?Sized> {
            pub queue: $crate::spin::sync::Queue<'a, T>,
        }
    };
}
wrap_queue!();

#[test]
fn a_same_named_type_from_the_root_is_another_type() {
    let source = Mutex { inner: spin::Mutex { v: String::from("a") }, guards: vec![spin::Mutex { v: String::from("b") }] };
    let lent: Mutex<&str> = mint(&source);
    assert!(std::ptr::eq(lent.inner.v, source.inner.v.as_str()));
    assert!(std::ptr::eq(lent.guards[0].v, source.guards[0].v.as_str()));

    let text = String::from("queued");
    let source = Queue { queue: spin::sync::Queue { queue: spin::Queue { items: text.as_str() } } };
    let lent: Queue<'_, str> = mint(&source);
    assert!(std::ptr::eq(lent.queue.queue.items, text.as_str()));
}

#[test]
fn the_item_through_a_path_is_the_item() {
    let (one, two) = (1u32, 2u32);
    let source = m::List::Cons(&one, Some(Box::new(m::List::Cons(&two, None))));
    let lent: m::List<'_, u32> = mint(&source);
    let (m::List::Cons(a, Some(rest)), m::List::Cons(b, Some(source_rest))) = (&lent, &source) else {
        panic!("the first link is lost")
    };
    assert!(std::ptr::eq(*a, *b));
    let (m::List::Cons(c, None), m::List::Cons(d, None)) = (&**rest, &**source_rest) else {
        panic!("the second link is lost")
    };
    assert!(std::ptr::eq(*c, *d));

    let leaf = |value: &str| m::Tree { value: String::from(value), kids: Vec::new(), up: None };
    let source = m::Tree { value: String::from("root"), kids: vec![leaf("kid")], up: Some(Box::new(leaf("up"))) };
    let lent: m::Tree<&str> = mint(&source);
    assert!(std::ptr::eq(lent.value, source.value.as_str()));
    assert!(std::ptr::eq(lent.kids[0].value, source.kids[0].value.as_str()));
    assert!(std::ptr::eq(lent.up.as_ref().unwrap().value, source.up.as_ref().unwrap().value.as_str()));

    let source = Chain { link: &one, next: Some(Box::new(Chain { link: &two, next: None })) };
    let lent: Chain<'_, u32> = mint(&source);
    assert!(std::ptr::eq(lent.link, source.link));
    assert!(std::ptr::eq(lent.next.as_ref().unwrap().link, source.next.as_ref().unwrap().link));
}

#[test]
fn a_same_named_type_elsewhere_is_converted_as_itself() {
    let (one, two) = (1u32, 2u32);
    let inner = |leaf| forest::inner::Tree { leaf };
    let source =
        forest::Tree { first: inner(&one), rest: vec![forest::Tree { first: inner(&two), rest: Vec::new() }] };
    let lent: forest::Tree<'_, u32> = mint(&source);
    assert!(std::ptr::eq(lent.first.leaf, source.first.leaf));
    assert!(std::ptr::eq(lent.rest[0].first.leaf, source.rest[0].first.leaf));
}

/// The data address of a reference, whatever its metadata.
fn address<T: ?Sized>(r: &T) -> *const u8 {
    r as *const T as *const u8
}

macro_rules! behind_a_reference {
    ($object:ty) => {
        #[derive(MintLend)]
        struct FromFragment<'a> {
            f: &'a $object,
        }
    };
}
behind_a_reference!(dyn Fn(u8) -> u8);

// A trait object without a written lifetime bound has the reference's
// lifetime, in parentheses too; a written `'static` stays on both sides.
#[derive(MintLend)]
struct Objects<'a> {
    f: &'a (dyn Fn(u8) -> u8 + Send),
    g: &'a dyn Fn(u8) -> u8,
    e: &'a (dyn std::error::Error + 'static),
    nested: Option<&'a (dyn Fn(u8) -> u8 + Sync)>,
}

#[test]
fn trait_objects_in_parentheses() {
    let double = |x: u8| x * 2;
    let error = std::fmt::Error;
    let source = Objects { f: &double, g: &double, e: &error, nested: Some(&double) };
    let lent: Objects<'_> = mint(&source);
    assert_eq!(address(lent.f), address(source.f));
    assert_eq!(address(lent.g), address(source.g));
    assert_eq!(address(lent.e), address(source.e));
    assert_eq!(address(lent.nested.unwrap()), address(source.nested.unwrap()));
    assert_eq!((lent.f)(4), 8);

    let source = FromFragment { f: &double };
    let lent: FromFragment<'_> = mint(&source);
    assert_eq!(address(lent.f), address(source.f));
}

pub trait Tr<'a> {
    fn text(&self) -> &'a str {
        "tr"
    }
}

pub trait Tr2<X: ?Sized> {}

pub trait Tr3<'a, X: ?Sized> {}

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct Fixed;

impl<'a> Tr<'a> for Fixed {}
impl<X: ?Sized> Tr2<X> for Fixed {}
impl<'a, X: ?Sized> Tr3<'a, X> for Fixed {}
impl<'b, X: ?Sized> Tr2<X> for &'b Fixed {}

impl<'ml> MintLend<'ml, Fixed> for Fixed {
    fn mint_lend(this: &'ml Fixed) -> Self {
        *this
    }
}

// A bound that names the lifetime holds for every lifetime, once; a bound
// that names a may-borrow parameter is written once a side.
#[derive(MintLend)]
#[mintlend(may_borrow(T))]
struct Mixed<'a, T, U>
where
    U: Tr<'a> + Tr2<T> + Clone,
    &'a U: Tr2<T>,
    U: Tr3<'a, T>,
{
    t: T,
    u: &'a U,
}

#[test]
fn where_bounds_naming_the_lifetime_and_a_may_borrow_parameter() {
    let source: Mixed<'_, String, Fixed> = Mixed { t: String::from("t"), u: &Fixed };
    let lent: Mixed<'_, &str, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.t, source.t.as_str()));
    assert!(std::ptr::eq(lent.u, source.u));
    assert_eq!(lent.u.text(), "tr");
}

// The same bounds on a parameter: what names the lifetime only is declared
// higher-ranked, what names a may-borrow parameter once a side, as in the
// where clause.
#[derive(MintLend)]
#[mintlend(may_borrow(U))]
struct Declared<'a, T: Tr3<'a, U> + Tr<'a> + Tr2<U> + 'a, U, V>
where
    V: Tr3<'a, U>,
{
    t: &'a T,
    u: U,
    v: &'a V,
}

#[test]
fn parameter_bounds_naming_the_lifetime_and_a_may_borrow_parameter() {
    let source: Declared<'_, Fixed, String, Fixed> = Declared { t: &Fixed, u: String::from("u"), v: &Fixed };
    let lent: Declared<'_, Fixed, &str, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.t, source.t));
    assert!(std::ptr::eq(lent.u, source.u.as_str()));
    assert!(std::ptr::eq(lent.v, source.v));
}

// `Self` in the item's bounds is the item with its own parameters: renamed
// with them, and quantified with the lifetime.
#[derive(MintLend)]
struct Selfish<'a, T>
where
    Self: Tr<'a> + std::fmt::Debug,
{
    a: &'a T,
}

impl<'x, T> Tr<'x> for Selfish<'x, T> {}

impl<T> std::fmt::Debug for Selfish<'_, T> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("Selfish")
    }
}

trait Family {
    type Member;
}

impl Family for String {
    type Member = Own<String>;
}

impl<'x> Family for &'x str {
    type Member = Own<&'x str>;
}

#[derive(MintLend)]
struct Own<#[mintlend(may_borrow)] T: Family<Member = Self>> {
    t: T,
}

#[test]
fn self_in_the_items_bounds() {
    let one = 1u8;
    let source = Selfish { a: &one };
    let lent: Selfish<'_, u8> = mint(&source);
    assert!(std::ptr::eq(lent.a, source.a));
    assert_eq!(lent.text(), "tr");

    let source: Own<String> = Own { t: String::from("own") };
    let lent: Own<&str> = mint(&source);
    assert!(std::ptr::eq(lent.t, source.t.as_str()));
}

// A may-borrow parameter behind a reference that names the lifetime: its
// companion must outlive the borrow, bounded by the lifetime or not.
#[derive(MintLend)]
struct Behind<'k, #[mintlend(may_borrow)] U: 'k> {
    r: &'k Option<&'k U>,
    u: U,
}

#[derive(MintLend)]
struct BehindUnbounded<'k, #[mintlend(may_borrow)] U> {
    r: &'k [&'k U],
    u: U,
}

#[test]
fn may_borrow_parameters_behind_references_that_name_the_lifetime() {
    let text = String::from("text");
    let inner: &str = &text;
    let option = Some(&inner);
    let source: Behind<'_, &str> = Behind { r: &option, u: &text };
    let lent: Behind<'_, &str> = mint(&source);
    assert!(std::ptr::eq(lent.r, source.r));
    assert!(std::ptr::eq(lent.u, source.u));

    let list = [&inner];
    let source: BehindUnbounded<'_, &str> = BehindUnbounded { r: &list, u: inner };
    let lent: BehindUnbounded<'_, &str> = mint(&source);
    assert!(std::ptr::eq(lent.r, source.r));
    assert!(std::ptr::eq(lent.u, source.u));
}

fn same(x: &u8) -> &u8 {
    x
}

pub trait Picks<'a> {}

impl<'a, G: Fn(&u8) -> &u8> Picks<'a> for G {}

// Binder lifetimes spelled like the implementation's own: the
// implementation takes other names.
#[derive(MintLend)]
struct Binders<'a, F, G>
where
    for<'ml> F: Fn(&'ml str) -> usize,
    for<'ml_inner> G: Fn(&'ml_inner u8) -> &'ml_inner u8,
    for<'ml_any> &'ml_any G: Copy,
    G: Picks<'a>,
{
    g: &'a for<'ml> fn(&'ml u8) -> &'ml u8,
    f: &'a F,
    h: &'a G,
}

#[derive(MintLend, Clone, Copy)]
struct CopiedBinders<F>
where
    for<'ml> F: Fn(&'ml u8) -> &'ml u8,
{
    f: F,
}

#[test]
fn binder_lifetimes_spelled_like_the_derives_own() {
    let pick: for<'b> fn(&'b u8) -> &'b u8 = same;
    let count = |s: &str| s.len();
    let source = Binders { g: &pick, f: &count, h: &same };
    let lent: Binders<'_, _, _> = mint(&source);
    assert!(std::ptr::eq(lent.g, source.g));
    assert_eq!(address(lent.f), address(source.f));
    assert_eq!((lent.f)("four"), 4);
    assert_eq!(*(lent.h)(&7), 7);

    let source = CopiedBinders { f: same };
    let lent: CopiedBinders<_> = mint(&source);
    assert_eq!(*(lent.f)(&9), 9);
}

impl<'a, 'x, G> Tr<'a> for &'x Wrapped<G> {}

pub struct Wrapped<G>(pub G);

impl<'ml, G: Copy + 'ml> MintLend<'ml, Wrapped<G>> for Wrapped<G> {
    fn mint_lend(this: &'ml Wrapped<G>) -> Self {
        Wrapped(this.0)
    }
}

// A predicate with a binder of its own whose bound names the lifetime: the
// predicate's binder quantifies over it too (a bound may not have a second
// binder), whatever the binder's names.
#[derive(MintLend)]
struct Quantified<'a, G>
where
    for<'b> &'b Wrapped<G>: Tr<'a>,
    for<'ml_any> &'ml_any Wrapped<G>: Tr<'a>,
{
    text: &'a str,
    g: Wrapped<G>,
}

#[test]
fn binder_of_the_predicate_quantifies_its_bounds() {
    let source = Quantified { text: "q", g: Wrapped(3u8) };
    let lent: Quantified<'_, u8> = mint(&source);
    assert!(std::ptr::eq(lent.text, source.text));
    assert_eq!(lent.g.0, 3);
    assert_eq!((&lent.g).text(), "tr");
}
