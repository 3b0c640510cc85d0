//! Items that compile without the derive must compile with it: one small
//! item for each shape whose implementation once did not (binder
//! lifetimes, `'static` inside borrowing fields, bounds that name the
//! item's lifetime, recursive generic types, a relaxed bound written in the
//! where clause, projections of a parameter, clone-form bounds, labels).
//! Each one is minted at run time and its borrowed fields compared by
//! address.

use mintlend::MintLend;
use std::borrow::Cow;
use std::rc::Rc;

fn mint<'ml, S, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

fn first(x: &u8) -> &u8 {
    x
}

fn count(s: &str) -> usize {
    s.len()
}

// Lifetimes that a `for<…>` binder declares are the fn type's own: they are
// neither renamed nor a reason to convert a fn pointer.
#[derive(MintLend)]
struct Callbacks<'a> {
    pick: &'a for<'b> fn(&'b u8) -> &'b u8,
    plain: for<'b> fn(&'b u8) -> &'b u8,
    two: for<'b, 'c> fn(&'b u8, &'c u8) -> bool,
    visit: &'a dyn for<'b> Fn(&'b str) -> usize,
}

#[test]
fn binder_lifetimes_stay_and_fn_pointers_copy() {
    let pick: for<'b> fn(&'b u8) -> &'b u8 = first;
    let source = Callbacks { pick: &pick, plain: first, two: |a, b| a == b, visit: &count };
    let lent: Callbacks<'_> = mint(&source);
    assert!(std::ptr::eq(lent.pick, source.pick));
    assert_eq!(*(lent.plain)(&7), 7);
    assert!((lent.two)(&1, &1));
    assert_eq!((lent.visit)("four"), 4);
}

// `'static` is not the item's lifetime and stays as written. Behind a
// reference, the item's lifetime may stand again (`&'a [&'a str]`).
#[derive(MintLend)]
struct Names<'a> {
    names: &'a [&'static str],
    listed: Cow<'a, [&'static str]>,
    fixed: &'static str,
    nested: &'a [&'a str],
    maybe: Option<&'a Vec<&'a str>>,
}

#[test]
fn static_lifetimes_inside_borrowing_fields_stay() {
    let names = ["a", "b"];
    let owned = String::from("e");
    let nested = [owned.as_str()];
    let list = vec![owned.as_str()];
    let source = Names { names: &names, listed: Cow::Owned(vec!["c"]), fixed: "d", nested: &nested, maybe: Some(&list) };
    let lent: Names<'_> = mint(&source);
    assert!(std::ptr::eq(lent.names, source.names));
    assert!(std::ptr::eq(lent.nested, source.nested));
    assert!(std::ptr::eq(lent.maybe.unwrap(), source.maybe.unwrap()));
    assert!(matches!(lent.listed, Cow::Borrowed(s) if std::ptr::eq(s, &*source.listed)));
    assert_eq!(lent.fixed, "d");
}

trait Source<'a> {
    fn text(&self) -> &'a str;
}

#[derive(Clone, Copy, Debug, PartialEq)]
struct Fixed;

impl<'a> Source<'a> for Fixed {
    fn text(&self) -> &'a str {
        "fixed"
    }
}

impl<'ml> MintLend<'ml, Fixed> for Fixed {
    fn mint_lend(this: &'ml Fixed) -> Self {
        *this
    }
}

// Bounds that name the item's lifetime, on a parameter and in the where
// clause, with and without a binder of their own.
#[derive(MintLend)]
struct Reader<'a, T: Source<'a> + 'a>
where
    &'a str: Copy,
    T: Source<'a> + Clone,
    for<'b> &'b T: Copy,
{
    buffer: &'a str,
    source: T,
}

#[test]
fn bounds_that_name_the_lifetime_hold_for_every_lifetime() {
    let text = String::from("buffer");
    let source = Reader { buffer: &text, source: Fixed };
    let lent: Reader<'_, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.buffer, source.buffer));
    assert_eq!(lent.source.text(), "fixed");
}

// The item inside its own fields: its conversion is the implementation
// being written.
#[derive(MintLend)]
struct Tree<'a, T> {
    label: &'a str,
    value: T,
    left: Option<Box<Tree<'a, T>>>,
    right: Option<Box<Tree<'a, T>>>,
    rest: Vec<(Tree<'a, T>, T)>,
}

// `Self` in a field is the item too.
#[derive(MintLend)]
struct Chain<'a> {
    link: &'a str,
    next: Option<Box<Self>>,
}

#[test]
fn recursive_generic_types_mint() {
    let source = Chain { link: "a", next: Some(Box::new(Chain { link: "b", next: None })) };
    let lent: Chain<'_> = mint(&source);
    assert!(std::ptr::eq(lent.next.as_ref().unwrap().link, source.next.as_ref().unwrap().link));

    let leaf = |label| Tree { label, value: 1u32, left: None, right: None, rest: Vec::new() };
    let source = Tree {
        label: "root",
        value: 0u32,
        left: Some(Box::new(leaf("left"))),
        right: None,
        rest: vec![(leaf("rest"), 2)],
    };
    let lent: Tree<'_, u32> = mint(&source);
    assert!(std::ptr::eq(lent.label, source.label));
    assert!(std::ptr::eq(lent.left.as_ref().unwrap().label, source.left.as_ref().unwrap().label));
    assert_eq!(lent.rest[0].1, 2);
}

// `?Sized` written in the where clause: the implementation covers unsized
// parameters too.
#[derive(MintLend)]
struct Shared<'a, V>
where
    V: ?Sized,
{
    name: &'a str,
    data: Rc<V>,
}

#[test]
fn relaxed_bound_in_the_where_clause_stays() {
    let source: Shared<'_, [u8]> = Shared { name: "bytes", data: Rc::from(vec![1u8, 2]) };
    let lent: Shared<'_, [u8]> = mint(&source);
    assert!(Rc::ptr_eq(&lent.data, &source.data));
}

trait Family {
    type Member;
}

#[derive(Clone, Debug, PartialEq)]
struct Owned;

impl Family for Owned {
    type Member = String;
}

impl<'x> Family for &'x str {
    type Member = &'x str;
}

impl Family for String {
    type Member = String;
}

// Projections of a parameter are converted, not copied.
#[derive(MintLend)]
struct Projected<'a, U: Family> {
    name: &'a str,
    member: U::Member,
    qualified: Option<<U as Family>::Member>,
}

#[test]
fn projections_of_a_parameter_convert() {
    let source: Projected<'_, Owned> =
        Projected { name: "n", member: String::from("m"), qualified: Some(String::from("q")) };
    let lent: Projected<'_, Owned> = mint(&source);
    assert_eq!(lent.member, "m");
    assert_eq!(lent.qualified.as_deref(), Some("q"));
}

// A may-borrow parameter's projection is its companion's in the source.
#[derive(MintLend)]
#[mintlend(may_borrow(U))]
struct Member<U: Family> {
    member: U::Member,
}

#[test]
fn projections_of_a_may_borrow_parameter_come_from_the_companion() {
    let source: Member<String> = Member { member: String::from("owned") };
    let lent: Member<&str> = mint(&source);
    assert!(std::ptr::eq(lent.member, source.member.as_str()));
}

// The copy-or-clone form asks the type itself to be `Clone`, which the
// standard derive makes depend on the projection too.
#[derive(MintLend, Clone, Debug, PartialEq)]
struct Cloned<T: Family> {
    #[mintlend(clone)]
    member: Option<T::Member>,
}

#[test]
fn clone_form_bounds_the_type_itself() {
    let source: Cloned<Owned> = Cloned { member: Some(String::from("m")) };
    let lent: Cloned<Owned> = mint(&source);
    assert_eq!(lent, source);
}

// A label spelled like the item's lifetime is a label; a trailing `+` in a
// where predicate is kept.
#[derive(MintLend)]
struct Labelled<'a, T>
where
    [u8; {
        'a: loop {
            break 'a 1;
        }
    }]: Sized,
    T: Clone + ?Sized +,
{
    text: &'a str,
    value: &'a T,
}

#[test]
fn labels_and_trailing_plus_signs() {
    let source = Labelled { text: "t", value: &3u8 };
    let lent: Labelled<'_, u8> = mint(&source);
    assert!(std::ptr::eq(lent.value, source.value));
}

trait Parse<'x> {}
impl<'x> Parse<'x> for Fixed {}
trait Parse2<'x, 'y> {}
impl<'x, 'y> Parse2<'x, 'y> for Fixed {}
trait Holds<T: ?Sized> {}
impl<T: ?Sized> Holds<T> for Fixed {}

// The item's own lifetime spelled like the derive's names: the lifetime a
// higher-ranked bound quantifies over takes another name, in the parameter
// list as in the where clause.
#[derive(MintLend)]
struct AnyNamed<'ml_any, T: Parse<'ml_any>>
where
    T: Parse2<'ml_any, 'static>,
{
    f0: &'ml_any str,
    t: T,
}

#[derive(MintLend)]
struct AnyNamedInBinder<'ml_any, T: for<'ml> Parse2<'ml, 'ml_any>> {
    f0: &'ml_any str,
    t: T,
}

#[derive(MintLend)]
enum AnyNamedSelf<'ml_any, T: Holds<Self>> {
    A(&'ml_any T),
}

#[test]
fn item_lifetimes_spelled_like_the_derives_own() {
    let text = String::from("text");
    let source = AnyNamed { f0: &text, t: Fixed };
    let lent: AnyNamed<'_, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.f0, source.f0));
    let source = AnyNamedInBinder { f0: &text, t: Fixed };
    let lent: AnyNamedInBinder<'_, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.f0, source.f0));
    let fixed = Fixed;
    let source = AnyNamedSelf::A(&fixed);
    let lent: AnyNamedSelf<'_, Fixed> = mint(&source);
    let (AnyNamedSelf::A(a), AnyNamedSelf::A(b)) = (lent, &source);
    assert!(std::ptr::eq(a, *b));
}

// A clone-marked field that holds the item: its bound names the source
// item type, as the conversions do, not the implementing one. (The
// parentheses are the point of one field: the lint reaches the derive's
// copy of them.)
#[allow(unused_parens)]
mod up {
    use mintlend::MintLend;

    #[derive(MintLend)]
    pub struct Up<'a, T> {
        #[mintlend(clone)]
        pub up: Option<&'a Self>,
        #[mintlend(clone)]
        pub boxed: Option<Box<Self>>,
        #[mintlend(clone)]
        pub paren: Option<(&'a Self)>,
        #[mintlend(clone)]
        pub slice: &'a [Self],
        pub t: &'a T,
    }

    impl<'a, T> Clone for Up<'a, T> {
        fn clone(&self) -> Self {
            Up { up: self.up, boxed: self.boxed.clone(), paren: self.paren, slice: self.slice, t: self.t }
        }
    }
}
use up::Up;

#[test]
fn clone_marked_fields_holding_the_item() {
    let one = 1u8;
    let root = Up { up: None, boxed: None, paren: None, slice: &[], t: &one };
    let source = Up { up: Some(&root), boxed: Some(Box::new(root.clone())), paren: Some(&root), slice: std::slice::from_ref(&root), t: &one };
    let lent: Up<'_, u8> = mint(&source);
    assert!(std::ptr::eq(lent.up.unwrap(), &root));
    assert!(std::ptr::eq(lent.slice, source.slice));
    assert!(std::ptr::eq(lent.t, source.t));
    assert!(std::ptr::eq(lent.boxed.unwrap().t, &one));
}

// A trait object whose bounds start with the lifetime; one predicate
// written twice, once with a trailing `+` inside its arguments.
#[derive(MintLend)]
struct Objects<'a, U>
where
    U: Holds<Box<dyn std::fmt::Debug +>>,
    U: Holds<Box<dyn std::fmt::Debug>>,
{
    boxed: &'a Box<dyn 'a + std::fmt::Debug>,
    u: U,
}

#[test]
fn lifetime_first_objects_and_nested_trailing_plus() {
    let boxed: Box<dyn std::fmt::Debug> = Box::new(1u8);
    let source = Objects { boxed: &boxed, u: Fixed };
    let lent: Objects<'_, Fixed> = mint(&source);
    assert!(std::ptr::eq(lent.boxed, source.boxed));
}
