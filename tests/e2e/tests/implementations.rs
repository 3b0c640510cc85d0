//! The runtime crate's implementations: what each borrows and what it
//! copies, checked by address, and the pairs of types a may-borrow
//! parameter can stand for (the conversion both ways).

use mintlend::MintLend;
use std::borrow::Cow;
use std::cmp::{Ordering, Reverse};
use std::marker::PhantomData;
use std::num::{NonZeroI64, NonZeroU8, Wrapping};
use std::rc::Rc;
use std::sync::Arc;
use std::time::Duration;

/// Mints a `T` at the shorter lifetime of `source`'s borrow.
fn mint<'ml, S: ?Sized, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

fn same<T: ?Sized>(a: *const T, b: *const T) -> bool {
    std::ptr::eq(a as *const u8, b as *const u8)
}

#[test]
fn value_types_mint_from_themselves() {
    let nonzero = NonZeroU8::new(7).unwrap();
    assert_eq!(mint::<_, NonZeroU8>(&nonzero), nonzero);
    let signed = NonZeroI64::new(-3).unwrap();
    assert_eq!(mint::<_, NonZeroI64>(&signed), signed);
    assert_eq!(
        mint::<_, Duration>(&Duration::from_millis(1500)),
        Duration::from_millis(1500)
    );
    assert_eq!(mint::<_, Ordering>(&Ordering::Less), Ordering::Less);
    assert_eq!(
        mint::<_, Wrapping<u16>>(&Wrapping(65535u16)),
        Wrapping(65535)
    );
    assert_eq!(mint::<_, Reverse<i8>>(&Reverse(-1i8)), Reverse(-1));
    let _: PhantomData<&str> = mint(&PhantomData::<&'static str>);

    let byte = 5u8;
    let pointer: *const u8 = &byte;
    assert_eq!(mint::<_, *const u8>(&pointer), pointer);
    let mut slot = 0u32;
    let pointer: *mut u32 = &mut slot;
    assert_eq!(mint::<_, *mut u32>(&pointer), pointer);
}

#[test]
fn wrappers_convert_what_they_wrap() {
    let text = String::from("wrapped");
    let source = (Wrapping(&*text), Reverse(&*text), PhantomData::<&str>);
    let minted: (Wrapping<&str>, Reverse<&str>, PhantomData<&str>) = mint(&source);
    assert!(same(minted.0 .0, &*text));
    assert!(same(minted.1 .0, &*text));
}

#[test]
fn references_borrow_from_owners() {
    let value = 11u64;
    let lent: &u64 = mint(&value);
    assert!(same(lent, &value));

    let boxed = Box::new([1u8, 2]);
    let lent: &[u8; 2] = mint(&boxed);
    assert!(same(lent, &*boxed));

    let boxed_str: Box<str> = "boxed".into();
    let lent: &str = mint(&boxed_str);
    assert!(same(lent, &*boxed_str));

    let boxed_slice: Box<[u16]> = vec![1, 2].into_boxed_slice();
    let lent: &[u16] = mint(&boxed_slice);
    assert!(same(lent, &*boxed_slice));

    let rc: Rc<str> = "shared".into();
    let lent: &str = mint(&rc);
    assert!(same(lent, &*rc));
    let arc: Arc<[u8]> = vec![9u8].into();
    let lent: &[u8] = mint(&arc);
    assert!(same(lent, &*arc));

    let cow: Cow<'static, str> = Cow::Owned("owned".to_owned());
    let lent: &str = mint(&cow);
    assert!(same(lent, &*cow));

    let text: &str = mint("unsized source");
    assert_eq!(text, "unsized source");
}

#[test]
fn cows_always_borrow() {
    let text = String::from("text");
    for cow in [
        mint::<_, Cow<str>>(&text),
        mint::<_, Cow<str>>(text.as_str()),
    ] {
        assert!(matches!(cow, Cow::Borrowed(s) if same(s, text.as_str())));
    }
    let numbers = vec![1u32, 2, 3];
    let cow: Cow<[u32]> = mint(&numbers);
    assert!(matches!(cow, Cow::Borrowed(s) if same(s, numbers.as_slice())));
    let value = 3i32;
    let cow: Cow<i32> = mint(&value);
    assert!(matches!(cow, Cow::Borrowed(v) if same(v, &value)));
}

#[test]
fn shared_pointers_share_and_owned_types_clone() {
    let rc: Rc<String> = Rc::new("rc".to_owned());
    let minted: Rc<String> = mint(&rc);
    assert!(Rc::ptr_eq(&minted, &rc));
    let arc: Arc<str> = "arc".into();
    let minted: Arc<str> = mint(&arc);
    assert!(Arc::ptr_eq(&minted, &arc));

    let boxed: Box<str> = "box".into();
    let minted: Box<str> = mint(&boxed);
    assert_eq!(minted, boxed);
    assert!(!same(&*minted, &*boxed));

    let boxed_slice: Box<[&'static str]> = vec!["a", "b"].into_boxed_slice();
    let minted: Box<[&str]> = mint(&boxed_slice);
    assert!(same(minted[1], boxed_slice[1]));
}

#[test]
fn owned_types_copy_back_from_borrowed_ones() {
    let text = "copied";
    let owned: String = mint(&text);
    assert_eq!(owned, text);
    let owned: String = mint(&Cow::Borrowed(text));
    assert_eq!(owned, text);
    let owned: Box<str> = mint(&text);
    assert_eq!(&*owned, text);

    let strings = [String::from("x"), String::from("y")];
    let slice: &[String] = &strings;
    let owned: Vec<&str> = mint(&slice);
    assert!(same(owned[0], strings[0].as_str()));
    let owned: Vec<String> = mint(&Cow::Borrowed(slice));
    assert_eq!(owned, strings);
    let owned: Box<[String]> = mint(&slice);
    assert_eq!(&*owned, &strings);

    let value = 4u8;
    let reference = &value;
    let owned: Box<u8> = mint(&reference);
    assert_eq!(*owned, 4);
}

/// Fields whose types only mint through these implementations: each is
/// converted because it borrows.
#[derive(MintLend, Debug, PartialEq)]
struct Timed<'a> {
    events: Vec<(Duration, &'a str)>,
    limit: Option<(NonZeroU8, &'a [u8])>,
    order: Reverse<&'a str>,
    marker: PhantomData<&'a ()>,
    label: Cow<'a, str>,
}

#[test]
fn derived_fields_use_them_element_by_element() {
    let name = String::from("tick");
    let bytes = [1u8, 2];
    let source = Timed {
        events: vec![(Duration::from_secs(1), &name)],
        limit: Some((NonZeroU8::new(3).unwrap(), &bytes)),
        order: Reverse("z"),
        marker: PhantomData,
        label: Cow::Owned("label".to_owned()),
    };
    let minted: Timed = mint(&source);
    assert_eq!(minted, source);
    assert!(same(minted.events[0].1, name.as_str()));
    assert!(same(minted.limit.unwrap().1, &bytes[..]));
    assert!(matches!(minted.label, Cow::Borrowed(s) if same(s, &*source.label)));
}

#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Wrap<T> {
    value: T,
}

#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Tagged<'a, T> {
    tag: &'a str,
    value: T,
}

#[derive(MintLend, Clone, Copy, Debug, PartialEq)]
struct Point {
    x: i32,
}

#[derive(MintLend, Debug, PartialEq)]
struct Name<'a> {
    text: &'a str,
}

/// The pairs (result, source) that the documentation promises for a
/// may-borrow parameter: each compiles, and what borrows points into the
/// source.
#[test]
fn may_borrow_parameters_stand_for_both_way_pairs() {
    let text = String::from("text");

    // A type minted from itself.
    assert_eq!(mint::<_, Wrap<u8>>(&Wrap { value: 1u8 }), Wrap { value: 1 });
    assert_eq!(
        mint::<_, Wrap<String>>(&Wrap {
            value: text.clone()
        }),
        Wrap {
            value: text.clone()
        }
    );
    assert_eq!(
        mint::<_, Wrap<Point>>(&Wrap {
            value: Point { x: 2 }
        }),
        Wrap {
            value: Point { x: 2 }
        }
    );

    // Both sides borrowing: the source's lifetime is shortened to the
    // borrow's.
    let source = Wrap {
        value: text.as_str(),
    };
    let minted: Wrap<&str> = mint(&source);
    assert!(same(minted.value, text.as_str()));
    let source = Wrap {
        value: Cow::Owned(text.clone()),
    };
    let minted: Wrap<Cow<str>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(s) if same(s, &*source.value)));
    let source = Wrap {
        value: Name { text: &text },
    };
    let minted: Wrap<Name> = mint(&source);
    assert!(same(minted.value.text, text.as_str()));

    // Borrowed views of owned data; the way back copies.
    let source = Wrap {
        value: text.clone(),
    };
    let minted: Wrap<&str> = mint(&source);
    assert!(same(minted.value, source.value.as_str()));
    let minted: Wrap<Cow<str>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(s) if same(s, source.value.as_str())));
    let source = Wrap {
        value: Box::<str>::from("boxed"),
    };
    let minted: Wrap<&str> = mint(&source);
    assert!(same(minted.value, &*source.value));
    let source = Wrap {
        value: vec![1u8, 2],
    };
    let minted: Wrap<&[u8]> = mint(&source);
    assert!(same(minted.value, source.value.as_slice()));
    let minted: Wrap<Cow<[u8]>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(s) if same(s, source.value.as_slice())));
    let source = Wrap {
        value: Box::new(Point { x: 3 }),
    };
    let minted: Wrap<&Point> = mint(&source);
    assert!(same(minted.value, &*source.value));

    // Compositions of the above.
    let source = Wrap {
        value: (Some(text.clone()), vec![text.clone()], [text.clone()]),
    };
    type Views<'a> = (Option<&'a str>, Vec<&'a str>, [Cow<'a, str>; 1]);
    let minted: Wrap<Views> = mint(&source);
    assert!(same(
        minted.value.0.unwrap(),
        source.value.0.as_deref().unwrap()
    ));
    assert!(same(minted.value.1[0], source.value.1[0].as_str()));
    assert!(matches!(minted.value.2[0], Cow::Borrowed(s) if same(s, source.value.2[0].as_str())));

    // With a lifetime parameter of the item as well.
    let source = Tagged {
        tag: &text[..2],
        value: text.clone(),
    };
    let minted: Tagged<&str> = mint(&source);
    assert!(same(minted.tag, source.tag));
    assert!(same(minted.value, source.value.as_str()));
    let source = Tagged {
        tag: "t",
        value: text.as_str(),
    };
    let minted: Tagged<&str> = mint(&source);
    assert!(same(minted.value, text.as_str()));
}
