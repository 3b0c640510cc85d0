//! Derives on types without lifetime parameters: the implementation
//! converts a type from itself, by copy, or by clone when a field is
//! marked `#[mintlend(clone)]`.

use mintlend::MintLend;

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Point {
    x: i32,
    y: i32,
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Pair(u8, char);

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Unit;

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct EmptyBraces {}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
enum Shape {
    Dot,
    Circle(f64),
    Rect { w: u16, h: u16 },
}

/// Documentation and other attributes reach the derive as well.
#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
#[repr(u8)]
enum WithDiscriminants {
    A = 1,
    B = 1 << 3,
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
enum Never {}

#[derive(MintLend, Clone, Debug, PartialEq)]
struct Named {
    id: u32,
    #[mintlend(clone)]
    name: String,
}

#[derive(MintLend, Clone, Debug, PartialEq)]
enum Tagged {
    Plain(u8),
    Text(#[mintlend(clone)] String),
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Wrapper<T> {
    value: T,
}

#[derive(MintLend, Clone, Debug, PartialEq)]
struct Many<T: Clone + Default + PartialEq = u8, U = ()> {
    #[mintlend(clone)]
    items: Vec<T>,
    extra: U,
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
pub struct r#Raw {
    r#type: u8,
    r#match: bool,
}

// A derive inside a macro: the fragments arrive as invisible groups.
macro_rules! table {
    ($name:ident, $t:ty, $n:expr) => {
        #[derive(MintLend, Clone, Copy, Debug, PartialEq)]
        struct $name {
            cells: [$t; $n],
            first: $t,
        }
    };
}
table!(Table, u16, 2 + 1);

macro_rules! variants {
    ($name:ident { $($v:ident($t:ty)),* }) => {
        #[derive(MintLend, Clone, Copy, Debug, PartialEq)]
        enum $name { $($v($t)),* }
    };
}
variants!(Number { Small(u8), Big(u64) });

/// Field types with expressions in them: array lengths with blocks and
/// casts, const items inside blocks.
#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Exprs {
    a: [u8; { const N: usize = 2; N * 2 }],
    b: [i8; (-1i32 + 3) as usize],
    c: [(); if true { 1 } else { 2 }],
}

fn mint<'ml, T: MintLend<'ml, T>>(value: &'ml T) -> T {
    T::mint_lend(value)
}

#[test]
fn copy_types_convert_from_themselves() {
    assert_eq!(mint(&Point { x: -3, y: 7 }), Point { x: -3, y: 7 });
    assert_eq!(mint(&Pair(9, 'é')), Pair(9, 'é'));
    assert_eq!(mint(&Unit), Unit);
    assert_eq!(mint(&EmptyBraces {}), EmptyBraces {});
    for shape in [Shape::Dot, Shape::Circle(1.5), Shape::Rect { w: 3, h: 4 }] {
        assert_eq!(mint(&shape), shape);
    }
    assert_eq!(mint(&WithDiscriminants::B), WithDiscriminants::B);
    assert_eq!(mint(&WithDiscriminants::A) as u8, 1);
    assert_eq!(mint(&Raw { r#type: 1, r#match: true }), Raw { r#type: 1, r#match: true });
    assert_eq!(mint(&Exprs { a: [1; 4], b: [-1; 2], c: [()] }), Exprs { a: [1; 4], b: [-1; 2], c: [()] });
}

#[test]
fn enum_without_variants_has_an_implementation() {
    fn uses_it(never: &Never) -> Never {
        mint(never)
    }
    let _ = uses_it;
}

#[test]
fn clone_marked_fields_make_the_whole_value_clone() {
    let named = Named { id: 4, name: "four".to_owned() };
    let minted = mint(&named);
    assert_eq!(minted, named);
    // A clone, not a borrow: the text lives in a new allocation.
    assert_ne!(minted.name.as_ptr(), named.name.as_ptr());

    for tagged in [Tagged::Plain(1), Tagged::Text("t".to_owned())] {
        assert_eq!(mint(&tagged), tagged);
    }
}

#[test]
fn generic_parameters_are_bounded_by_copy_or_clone() {
    assert_eq!(mint(&Wrapper { value: 5u64 }), Wrapper { value: 5u64 });
    assert_eq!(mint(&Wrapper { value: Point { x: 1, y: 2 } }), Wrapper { value: Point { x: 1, y: 2 } });
    let many: Many<u32, &'static str> = Many { items: vec![1, 2, 3], extra: "static" };
    assert_eq!(mint(&many), many);
    let defaults: Many = Many { items: vec![7], extra: () };
    assert_eq!(mint(&defaults), defaults);
}

#[test]
fn derives_inside_macros() {
    let table = Table { cells: [1, 2, 3], first: 1 };
    assert_eq!(mint(&table), table);
    assert_eq!(mint(&Number::Big(1 << 40)), Number::Big(1 << 40));
    assert_eq!(mint(&Number::Small(2)), Number::Small(2));
}

#[test]
fn runtime_implementations_borrow_from_the_source() {
    use std::borrow::Cow;

    let text = String::from("text");
    let view: &str = MintLend::mint_lend(&text);
    assert!(std::ptr::eq(view, text.as_str()));

    let boxed: Box<str> = "boxed".into();
    let view: &str = MintLend::mint_lend(&boxed);
    assert!(std::ptr::eq(view, &*boxed));

    let numbers = vec![1u8, 2, 3];
    let slice: &[u8] = MintLend::mint_lend(&numbers);
    assert!(std::ptr::eq(slice, numbers.as_slice()));

    let long: &'static str = "static";
    let short: &str = <&str as MintLend<&'static str>>::mint_lend(&long);
    assert!(std::ptr::eq(short, long));

    let owned: Cow<'static, str> = Cow::Owned("owned".to_owned());
    let borrowed: Cow<str> = MintLend::mint_lend(&owned);
    assert!(matches!(borrowed, Cow::Borrowed(s) if std::ptr::eq(s, &*owned)));

    let strings = vec![String::from("a"), String::from("b")];
    let views: Vec<&str> = MintLend::mint_lend(&strings);
    assert!(views.iter().zip(&strings).all(|(v, s)| std::ptr::eq(*v, s.as_str())));

    let nested: Option<(u8, [&'static str; 2])> = Some((1, ["x", "y"]));
    let minted: Option<(u8, [&str; 2])> = MintLend::mint_lend(&nested);
    assert_eq!(minted, nested);

    let result: Result<String, u8> = Ok("ok".to_owned());
    let minted: Result<&str, u8> = MintLend::mint_lend(&result);
    assert_eq!(minted, Ok("ok"));

    type Twelve = (u8, u16, u32, u64, i8, i16, i32, i64, char, bool, (), f32);
    let twelve: Twelve = (1, 2, 3, 4, 5, 6, 7, 8, 'c', true, (), 1.5);
    let minted: Twelve = MintLend::mint_lend(&twelve);
    assert_eq!(minted, twelve);
}
