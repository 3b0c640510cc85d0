//! Valid but unusual input through rustc: every one of these derives must
//! give a working implementation, never an error or a crash.

#![allow(non_camel_case_types, dead_code, unused_attributes, clippy::all)]

use std::borrow::Cow;

use mintlend::MintLend;

/// Non-ASCII identifiers in names, fields and variants.
#[derive(MintLend, Debug)]
struct Größe<'a> {
    höhe: &'a str,
    breite: u32,
}

#[derive(MintLend, Debug, Clone, Copy, PartialEq)]
enum Farbe {
    Grün,
    Blau { stärke: u8 },
}

/// Raw identifiers everywhere, a borrowing field among them.
#[derive(MintLend, Debug)]
struct r#struct<'r#a> {
    r#type: &'r#a str,
    r#match: Cow<'r#a, [u8]>,
}

/// Attributes with arbitrary tokens, on the item, the fields and the variants.
#[derive(MintLend, Debug)]
#[cfg_attr(any(), some::tool(a = 1, b(c, "d"), [e; 2] => {f}))]
#[doc = concat!("built ", "from tokens")]
enum Tagged<'a> {
    #[cfg_attr(any(), x(+ - * / ))]
    One(#[cfg_attr(any(), y)] &'a str),
    #[allow(unused)]
    Two {
        #[cfg_attr(any(), z = "w")]
        v: &'a [u16],
    },
}

/// Invisible groups: a whole item, its types, its array lengths and its
/// attribute passed through macro_rules! fragments.
macro_rules! through_fragments {
    ($(#[$m:meta])* $v:vis struct $name:ident<$lt:lifetime> { $($f:ident : $t:ty),* $(,)? } len $n:expr) => {
        $(#[$m])*
        #[derive(MintLend, Debug)]
        $v struct $name<$lt> {
            $($f: $t,)*
            fixed: [u8; $n],
        }
    };
}
through_fragments! {
    #[allow(unused)]
    pub struct Fragmented<'x> { text: &'x str, list: Option<&'x [u32]>, count: u64 } len 2 + 1
}

macro_rules! whole_item {
    ($item:item) => {
        $item
    };
}
whole_item! {
    #[derive(MintLend, Debug)]
    struct InItem<'a> { s: &'a str }
}

/// `$crate` in a path: macro_rules! hands it over as a name of its own.
pub struct Named<'a>(pub &'a str);

impl<'ml, 'a> MintLend<'ml, Named<'a>> for Named<'ml> {
    fn mint_lend(this: &'ml Named<'a>) -> Self {
        Named(this.0)
    }
}

macro_rules! through_dollar_crate {
    ($name:ident) => {
        #[derive(MintLend)]
        struct $name<'a> {
            named: $crate::Named<'a>,
            list: Option<&'a [$crate::Named<'static>]>,
        }
    };
}
through_dollar_crate!(ViaCrate);

/// A field type at the derive's nesting limit: the implementation writes it
/// one level deeper, inside the trait's arguments.
#[derive(MintLend)]
#[rustfmt::skip]
struct Deep<'a, T> {
    b: &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a &'a T,
}

/// A very long item: many fields and variants.
macro_rules! long_struct {
    ($name:ident, $($f:ident),*) => {
        #[derive(MintLend, Debug)]
        struct $name<'a> { $($f: &'a str,)* }
        impl<'a> $name<'a> {
            fn all(&self) -> Vec<&'a str> { vec![$(self.$f),*] }
        }
    };
}
long_struct!(Long, f00, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16,
    f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37,
    f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58,
    f59, f60, f61, f62, f63);

#[test]
fn non_ascii_identifiers() {
    let text = String::from("hoch");
    let source = Größe { höhe: &text, breite: 3 };
    let lent = Größe::mint_lend(&source);
    assert!(std::ptr::eq(lent.höhe, source.höhe));
    assert_eq!(lent.breite, 3);
    assert_eq!(Farbe::mint_lend(&Farbe::Blau { stärke: 9 }), Farbe::Blau { stärke: 9 });
    assert_eq!(Farbe::mint_lend(&Farbe::Grün), Farbe::Grün);
}

#[test]
fn raw_identifiers() {
    let bytes = vec![1u8, 2];
    let source = r#struct { r#type: "t", r#match: Cow::Owned(bytes) };
    let lent = r#struct::mint_lend(&source);
    assert!(std::ptr::eq(lent.r#type, source.r#type));
    assert!(matches!(lent.r#match, Cow::Borrowed(b) if std::ptr::eq(b, &*source.r#match)));
}

#[test]
fn attributes_with_arbitrary_tokens() {
    let words = [1u16, 2];
    for source in [Tagged::One("one"), Tagged::Two { v: &words }] {
        match (Tagged::mint_lend(&source), &source) {
            (Tagged::One(a), Tagged::One(b)) => assert!(std::ptr::eq(a, *b)),
            (Tagged::Two { v: a }, Tagged::Two { v: b }) => assert!(std::ptr::eq(a, *b)),
            _ => panic!("variant changed"),
        }
    }
}

#[test]
fn invisible_groups_from_macro_fragments() {
    let list = [7u32];
    let source = Fragmented { text: "frag", list: Some(&list), count: 5, fixed: [1, 2, 3] };
    let lent = Fragmented::mint_lend(&source);
    assert!(std::ptr::eq(lent.text, source.text));
    assert!(std::ptr::eq(lent.list.unwrap(), source.list.unwrap()));
    assert_eq!((lent.count, lent.fixed), (5, [1, 2, 3]));
    let item = InItem { s: "in" };
    assert!(std::ptr::eq(InItem::mint_lend(&item).s, item.s));
}

#[test]
fn dollar_crate_paths() {
    let list = [Named("static")];
    let source = ViaCrate { named: Named("text"), list: Some(&list) };
    let lent = ViaCrate::mint_lend(&source);
    assert!(std::ptr::eq(lent.named.0, source.named.0));
    assert!(std::ptr::eq(lent.list.unwrap(), source.list.unwrap()));
}

#[test]
fn field_at_the_nesting_limit() {
    let x = 1u8;
    #[rustfmt::skip]
    let source = Deep { b: &&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&x };
    let lent: Deep<u8> = Deep::mint_lend(&source);
    assert!(std::ptr::eq(lent.b, source.b));
}

#[test]
fn very_long_items() {
    let texts: Vec<String> = (0..64).map(|i| format!("field {i}")).collect();
    let t = |i: usize| texts[i].as_str();
    let source = Long {
        f00: t(0), f01: t(1), f02: t(2), f03: t(3), f04: t(4), f05: t(5), f06: t(6), f07: t(7),
        f08: t(8), f09: t(9), f10: t(10), f11: t(11), f12: t(12), f13: t(13), f14: t(14), f15: t(15),
        f16: t(16), f17: t(17), f18: t(18), f19: t(19), f20: t(20), f21: t(21), f22: t(22), f23: t(23),
        f24: t(24), f25: t(25), f26: t(26), f27: t(27), f28: t(28), f29: t(29), f30: t(30), f31: t(31),
        f32: t(32), f33: t(33), f34: t(34), f35: t(35), f36: t(36), f37: t(37), f38: t(38), f39: t(39),
        f40: t(40), f41: t(41), f42: t(42), f43: t(43), f44: t(44), f45: t(45), f46: t(46), f47: t(47),
        f48: t(48), f49: t(49), f50: t(50), f51: t(51), f52: t(52), f53: t(53), f54: t(54), f55: t(55),
        f56: t(56), f57: t(57), f58: t(58), f59: t(59), f60: t(60), f61: t(61), f62: t(62), f63: t(63),
    };
    let lent = Long::mint_lend(&source);
    for (a, b) in lent.all().iter().zip(source.all()) {
        assert!(std::ptr::eq(*a, b));
    }
}
