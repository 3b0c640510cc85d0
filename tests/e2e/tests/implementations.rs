//! The runtime crate's implementations: what each borrows and what it
//! copies, checked by address, and the pairs of types a may-borrow
//! parameter can stand for (the conversion both ways).

use mintlend::MintLend;
use std::borrow::{Borrow, Cow};
use std::cell::{Ref, RefCell};
use std::cmp::{Ordering, Reverse};
use std::ffi::{CStr, CString, OsStr, OsString};
use std::fmt::Debug;
use std::marker::PhantomData;
use std::num::{NonZeroI64, NonZeroU8, Wrapping};
use std::path::{Path, PathBuf};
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

/// What each owner `O` and the borrowed form `B` std pairs it with promise,
/// alike for every pair: the borrowed forms (`&B`, `Cow<B>`) point into the
/// owner, boxed or not, and the owners (`O`, `Box<B>`) are made anew from
/// the owner and from both borrowed forms.
fn pairs_like_string_and_str<O, B>(owned: O)
where
    B: ?Sized + ToOwned<Owned = O> + PartialEq + Debug + 'static,
    O: Borrow<B> + Clone + PartialEq + Debug + 'static,
    Box<B>: for<'x> From<&'x B> + Clone + Debug,
    for<'ml> &'ml B: MintLend<'ml, O> + MintLend<'ml, Box<B>> + MintLend<'ml, Cow<'static, B>>,
    for<'ml> Cow<'ml, B>: MintLend<'ml, O> + MintLend<'ml, Cow<'static, B>>,
    for<'ml> O: MintLend<'ml, O> + MintLend<'ml, &'ml B> + MintLend<'ml, Cow<'ml, B>>,
    for<'ml> Box<B>: MintLend<'ml, Box<B>> + MintLend<'ml, &'ml B>,
{
    let contents: &B = owned.borrow();
    let lent: &B = mint(&owned);
    assert!(same(lent, contents), "{owned:?}");
    let cow: Cow<B> = mint(&owned);
    assert!(
        matches!(cow, Cow::Borrowed(b) if same(b, contents)),
        "{owned:?}"
    );
    let boxed: Box<B> = Box::from(contents);
    let lent: &B = mint(&boxed);
    assert!(same(lent, &*boxed), "{owned:?}");
    let owned_cow: Cow<'static, B> = Cow::Owned(owned.clone());
    let lent: &B = mint(&owned_cow);
    assert!(same(lent, &*owned_cow), "{owned:?}");
    let cow: Cow<B> = mint(&owned_cow);
    assert!(
        matches!(cow, Cow::Borrowed(b) if same(b, &*owned_cow)),
        "{owned:?}"
    );

    // The owners cannot borrow: each is a new allocation with the same
    // contents.
    let reference = contents;
    let borrowed_cow = Cow::Borrowed(contents);
    for copy in [
        mint::<_, O>(&owned),
        mint::<_, O>(&reference),
        mint::<_, O>(&borrowed_cow),
        mint::<_, O>(&owned_cow),
    ] {
        assert_eq!(copy, owned);
        assert!(!same(copy.borrow(), contents), "{owned:?}");
    }
    for copy in [mint::<_, Box<B>>(&boxed), mint::<_, Box<B>>(&reference)] {
        assert!(*copy == *contents, "{copy:?}");
        assert!(
            !same(&*copy, &*boxed) && !same(&*copy, contents),
            "{copy:?}"
        );
    }
}

#[test]
fn paths_os_and_c_strings_pair_like_string_and_str() {
    pairs_like_string_and_str::<String, str>(String::from("text"));
    pairs_like_string_and_str::<PathBuf, Path>(PathBuf::from("/srv/data/file.txt"));
    pairs_like_string_and_str::<OsString, OsStr>(OsString::from("os text"));
    pairs_like_string_and_str::<CString, CStr>(CString::new("c text").unwrap());
}

#[test]
fn may_borrow_parameters_stand_for_paths_os_and_c_strings() {
    let source = Wrap {
        value: PathBuf::from("/etc/hosts"),
    };
    let minted: Wrap<&Path> = mint(&source);
    assert!(same(minted.value, source.value.as_path()));
    let minted: Wrap<Cow<Path>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(p) if same(p, source.value.as_path())));
    let minted: Wrap<PathBuf> = mint(&source);
    assert_eq!(minted, source);

    let source = Wrap {
        value: Box::<Path>::from(Path::new("boxed")),
    };
    let minted: Wrap<&Path> = mint(&source);
    assert!(same(minted.value, &*source.value));

    let source = Wrap {
        value: OsString::from("os"),
    };
    let minted: Wrap<&OsStr> = mint(&source);
    assert!(same(minted.value, source.value.as_os_str()));
    let minted: Wrap<Cow<OsStr>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(o) if same(o, source.value.as_os_str())));

    let source = Wrap {
        value: CString::new("c").unwrap(),
    };
    let minted: Wrap<&CStr> = mint(&source);
    assert!(same(minted.value, source.value.as_c_str()));
    let minted: Wrap<Cow<CStr>> = mint(&source);
    assert!(matches!(minted.value, Cow::Borrowed(c) if same(c, source.value.as_c_str())));

    // With a lifetime parameter of the item, and both sides borrowing.
    let path = PathBuf::from("/var/log");
    let source = Tagged {
        tag: "log",
        value: path.clone(),
    };
    let minted: Tagged<&Path> = mint(&source);
    assert!(same(minted.value, source.value.as_path()));
    let source = Wrap {
        value: path.as_path(),
    };
    let minted: Wrap<&Path> = mint(&source);
    assert!(same(minted.value, path.as_path()));
}

/// Fields of the borrowed forms: each points into the source's value.
#[derive(MintLend, Debug, PartialEq)]
struct Invocation<'a> {
    program: &'a Path,
    directory: Cow<'a, Path>,
    argument: Cow<'a, OsStr>,
    variable: Option<&'a OsStr>,
    name: &'a CStr,
    symbol: Cow<'a, CStr>,
}

#[test]
fn derived_fields_of_paths_os_and_c_strings_lend() {
    let program = PathBuf::from("/usr/bin/env");
    let variable = OsString::from("PATH");
    let name = CString::new("main").unwrap();
    let source = Invocation {
        program: &program,
        directory: Cow::Owned(PathBuf::from("/tmp")),
        argument: Cow::Owned(OsString::from("--verbose")),
        variable: Some(&variable),
        name: &name,
        symbol: Cow::Owned(CString::new("_start").unwrap()),
    };
    let lent: Invocation = mint(&source);
    assert_eq!(lent, source);
    assert!(same(lent.program, program.as_path()));
    assert!(matches!(lent.directory, Cow::Borrowed(d) if same(d, &*source.directory)));
    assert!(matches!(lent.argument, Cow::Borrowed(a) if same(a, &*source.argument)));
    assert!(same(lent.variable.unwrap(), variable.as_os_str()));
    assert!(same(lent.name, name.as_c_str()));
    assert!(matches!(lent.symbol, Cow::Borrowed(s) if same(s, &*source.symbol)));
}

/// A shared borrow of a `RefCell`, in a view.
#[derive(MintLend)]
struct Reading<'a> {
    bytes: Ref<'a, [u8]>,
}

#[test]
fn refs_borrow_the_cell_again() {
    let cell = RefCell::new(vec![1u8, 2, 3]);
    let source = Reading {
        bytes: Ref::map(cell.borrow(), Vec::as_slice),
    };
    let lent: Reading = mint(&source);
    assert!(same(&*lent.bytes, &*source.bytes));
    drop(lent);
    assert!(
        cell.try_borrow_mut().is_err(),
        "the source still holds the cell"
    );
    drop(source);
    assert!(
        cell.try_borrow_mut().is_ok(),
        "the minted borrow was released"
    );
}
