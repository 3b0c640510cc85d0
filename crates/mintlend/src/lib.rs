//! Rebuild a value as a view that borrows from its source.
//!
//! [`MintLend<'ml, C>`](MintLend) is implemented by a type that can be made
//! from a `&'ml C`, borrowing from it for `'ml` where it can and copying or
//! cloning the rest. [`#[derive(MintLend)]`](derive@MintLend) (feature
//! `derive`, on by default) writes the implementation for a struct or an
//! enum, and this crate implements the trait for the standard types a view
//! is made of: references, `str` and slices, `Cow`, `Option`, tuples,
//! arrays, ranges, the primitives, the owned containers and collections of
//! `alloc`, the hashed collections of `std`, paths and OS and C strings
//! with their owners, the borrowing iterators of `str` and slices, and
//! `io::Cursor`.
//!
//! # In thirty seconds
//!
//! ```
//! use std::borrow::Cow;
//! use mintlend::MintLend;
//!
//! #[derive(MintLend, Debug)]
//! struct Record<'a> {
//!     name: Cow<'a, str>,
//!     tags: &'a [u8],
//!     id: u32,
//! }
//!
//! let tags = vec![1, 2, 3];
//! let source = Record { name: Cow::Owned("sensor-7".to_owned()), tags: &tags, id: 7 };
//!
//! // A new `Record` that borrows its text from `source` instead of copying it.
//! let lent = Record::mint_lend(&source);
//! assert!(matches!(lent.name, Cow::Borrowed(s) if core::ptr::eq(s, &*source.name)));
//! assert!(core::ptr::eq(lent.tags, source.tags));
//! assert_eq!(lent.id, 7);
//! ```
//!
//! The derive writes one of two forms of implementation:
//!
//! - a type without a lifetime parameter (and without may-borrow type
//!   parameters) converts from itself, by copy, or by clone when a field
//!   carries `#[mintlend(clone)]`;
//! - a type with one lifetime parameter converts from itself at a longer
//!   lifetime: every field is rebuilt through its own type's `MintLend`
//!   implementation, so a `&'a str` field of the result points into the
//!   source, and fields that do not borrow are copied (or cloned, with
//!   `#[mintlend(clone)]`).
//!
//! Type parameters whose values may themselves borrow are marked
//! `#[mintlend(may_borrow)]` on the parameter, or listed on the type with
//! `#[mintlend(may_borrow(A, B))]`. The [derive's
//! documentation](derive@MintLend) describes both forms, the helper
//! attributes and the errors.
//!
//! # The implementations of this crate
//!
//! | Type | Minted from | What it borrows, what it copies |
//! |---|---|---|
//! | integers, floats, `bool`, `char`, `()`, `NonZero*`, `Duration`, `Ordering`, `Infallible`, raw pointers, `NonNull<T>`, `RangeFull` | itself | copies |
//! | `PhantomData<T>`, `Wrapping<T>`, `Reverse<T>` | the same wrapper of `C` | whatever `T` from `C` does |
//! | `&'ml T` | `&'a T`, `T`, `Box<T>`, `Rc<T>`, `Arc<T>`, `Cow<'a, T>` | borrows the referenced value |
//! | `&'ml str`, `&'ml CStr`, `&'ml Path`, `&'ml OsStr` | `String`, `CString`, `PathBuf`, `OsString` | borrows the contents |
//! | `&'ml [T]` | `Vec<T>` | borrows the elements |
//! | `Cow<'ml, B>` | `Cow<'a, B>`, `B` | borrows: always `Cow::Borrowed` |
//! | `Cow<'ml, str>` / `Cow<'ml, [T]>` | `String` / `Vec<T>` | borrows: `Cow::Borrowed` |
//! | `Cow<'ml, CStr>`, `Cow<'ml, Path>`, `Cow<'ml, OsStr>` | `CString`, `PathBuf`, `OsString` | borrows: `Cow::Borrowed` |
//! | `Option<T>`, `Result<T, E>`, tuples up to 12, `[T; N]` | the same shape of `C` | element by element |
//! | `Vec<T>`, `Box<T>`, `Box<[T]>` | `Vec<C>`, `Box<C>`, `Box<[C]>` | new container, element by element |
//! | `VecDeque<T>`, `LinkedList<T>` | the same collection of `C` | new collection, element by element, in the same order |
//! | `BinaryHeap<T>`, `BTreeSet<T>` (`T: Ord`) | the same collection of `C` | new collection, element by element, ordered by `T` |
//! | `BTreeMap<K, V>` (`K: Ord`) | `BTreeMap<KC, VC>` | new map, key by key and value by value, ordered by `K` |
//! | `HashMap<K, V, S>` (`K: Hash + Eq`), `HashSet<T, S>` (`T: Hash + Eq`), `S: BuildHasher + Clone` | `HashMap<KC, VC, S>`, `HashSet<C, S>` | new map or set, element by element, hashed with a clone of the source's hasher |
//! | `Range<T>`, `RangeFrom<T>`, `RangeTo<T>`, `RangeToInclusive<T>`, `Bound<T>` | the same of `C` | bound by bound |
//! | `RangeInclusive<T>`, `T` an integer or `char` | itself | copies, exhausted or not |
//! | `RangeInclusive<&'ml T>` | `RangeInclusive<&'a T>` | copies the references |
//! | the iterators of `str`: `Chars<'ml>`, `CharIndices`, `Bytes`, `SplitAsciiWhitespace`, `EncodeUtf16`, `EscapeDebug`, `EscapeDefault`, `EscapeUnicode` | the same iterator at `'a` | a clone, yielding what the source would from where it stands |
//! | the iterators of slices: `slice::Iter<'ml, T>`, `Windows`, `Chunks`, `ChunksExact`, `RChunks`, `RChunksExact`, `EscapeAscii`, and `Split`, `RSplit`, `SplitInclusive` (their predicate `Clone`) | the same iterator at `'a`, of the same `T` | a clone, yielding what the source would from where it stands |
//! | `cell::Ref<'ml, T>` | `Ref<'a, T>` | another shared borrow of the same `RefCell` (`Ref::clone`) |
//! | `io::Cursor<T>` | `io::Cursor<C>` | the inner value minted from the source's, the position kept |
//! | `String`, `CString`, `PathBuf`, `OsString`, `Box<str>`, `Box<CStr>`, `Box<Path>`, `Box<OsStr>`, `Rc<T>`, `Arc<T>` | itself | clones (for `Rc`/`Arc`, shares the allocation) |
//! | `String`, `CString`, `PathBuf`, `OsString` | `&'a` and `Cow<'a, _>` of `str`, `CStr`, `Path`, `OsStr` | copies the contents into a new allocation |
//! | `Box<str>`, `Box<CStr>`, `Box<Path>`, `Box<OsStr>` | `&'a str`, `&'a CStr`, `&'a Path`, `&'a OsStr` | copies the contents into a new allocation |
//! | `Vec<T>`, `Box<[T]>` | `&'a [C]` (and `Vec<T>` from `Cow<'a, [C]>`) | new container, element by element |
//! | `Box<T>` | `&'a C` | new box of the value minted from `C` |
//!
//! The last four rows are the way back that may-borrow parameters need
//! (below).
//!
//! The containers convert element by element rather than by clone, so that
//! `Vec<&'ml str>` is minted from `Vec<&'a str>` and `Option<Record<'ml>>`
//! from `Option<Record<'a>>`; to borrow a whole container instead, mint a
//! reference or a slice from it. The collections need of the minted
//! elements what the collection needs (`Ord` for the B-trees and the heap,
//! `Hash + Eq` for the hashed ones) and place them by it, so a `BTreeSet`
//! of `T` is ordered by `T` even where `C` orders differently.
//!
//! The hashed collections clone the source's hasher rather than make one
//! with `Default`: the result then hashes as the source does, a keyed
//! hasher keeps its key (a seed chosen against collisions, or one that
//! fixes the order of iteration), and hashers without a `Default` work.
//! Both sides have the same hasher type `S` for that, as a view type with a
//! `HashMap` field has.
//!
//! A `RangeInclusive` is rebuilt from its bounds only where its elements
//! are references: a range that iteration has exhausted keeps that in a
//! flag no constructor can set, so a range of integers made anew from an
//! exhausted one would hold an element again. The ranges of integers and
//! of `char`, the ones that iterate, are copied instead, flag and all. For
//! a range of other borrowing keys, such as the argument of
//! `BTreeMap::range`, use a pair of `Bound`s.
//!
//! The iterators are cloned, and covariance lets a clone of an iterator at
//! `'a` stand at the shorter `'ml`; the source is not advanced. Their
//! element type is the same on both sides, since they yield the source's
//! own elements: `slice::Iter<'ml, T>` is minted from `slice::Iter<'a, T>`,
//! not from an iterator of other elements. So a field of a derived type
//! whose element type names the type's lifetime, such as
//! `slice::Iter<'a, &'a str>`, does not mint (rustc reports "lifetime may
//! not live long enough"); hold the slice (`&'a [&'a str]`),
//! which is minted whole, and iterate it where the view is used. The same
//! holds for `Ref<'a, T>`, `Rc<T>` and `Arc<T>`: `T` is the same on both
//! sides.
//!
//! # What is left out, and why
//!
//! A view is made from a shared borrow of its source, by code that cannot
//! fail. These types cannot be made that way, and have no implementation:
//!
//! - **`&'ml mut T`**: a shared borrow of a `&mut T` gives shared access
//!   only, and a second `&mut` to the same value would alias the first.
//!   Mint a `&'ml T` from the value instead.
//! - **`Cell`, `RefCell`, `Mutex`, `RwLock`** and the other types of shared
//!   mutation: a new cell holding a copy of the contents would be another
//!   cell, so writes through the view would not reach the source (which is
//!   what the cell is for); a cell is invariant in what it holds, so
//!   `Cell<&'a str>` cannot stand at `'ml`; and reading a `RefCell`,
//!   `Mutex` or `RwLock` takes a borrow or a lock that can fail or block. A
//!   reference to a cell whose contents do not borrow (`&'a Cell<u32>`) is
//!   minted as a reference and shares the cell.
//! - **Guards of exclusive access** (`RefMut`, `MutexGuard`, the guards of
//!   `RwLock`): each stands for one hold of a borrow or a lock, and another
//!   can only be had from the cell or the lock itself, which can fail or
//!   block. (`Ref`, a shared borrow, is the exception above: `Ref::clone`
//!   cannot fail.)
//! - **`Rc<T<'a>>`, `Arc<T<'a>>`**, shared pointers to a value that
//!   borrows: minting shares the allocation, whose value keeps its type
//!   `T<'a>`, and no bound can say that `T<'a>` is `T<'ml>` at a longer
//!   lifetime; a new allocation of a minted `T<'ml>` would no longer be
//!   shared with the source's other handles. Hold a `&'a T<'a>` in the view
//!   instead: a reference is minted whole.
//! - **The iterators of `str` and slices that are invariant in their
//!   lifetime or not `Clone`**: the pattern iterators of `str` (`Split`,
//!   `SplitN`, `Matches`, `MatchIndices` and their variants) and `Lines` and
//!   `SplitWhitespace`, which are built on them, are invariant, since the
//!   pattern's searcher is an associated type; the `Mut` iterators of
//!   slices and their `SplitN` and `RSplitN` are not `Clone`. `Utf8Chunks`
//!   and `ArrayWindows` came after the crate's minimum Rust (1.78);
//!   `ChunkBy` has no implementation yet.
//!
//! # What a may-borrow parameter can stand for
//!
//! For a may-borrow parameter `T`, the derived implementation mints the
//! type with `T` from the type with another parameter `C` in its place
//! (`Wrap<&'ml str>` from `Wrap<String>`), and requires, besides what the
//! fields need, both
//!
//! - `T: MintLend<'ml, C>`: the result's parameter is minted from the
//!   source's, and
//! - `C: MintLend<'_, T>`: the way back, from the result's parameter to the
//!   source's (at a lifetime the compiler chooses).
//!
//! So `T` and `C` must convert **both ways**. With the implementations of
//! this crate, these pairs do:
//!
//! | `T` (result) | `C` (source) |
//! |---|---|
//! | any type minted from itself (`u8`, `String`, `Vec<u8>`, a type deriving `MintLend` without lifetime) | the same type |
//! | `&'ml X` | `&'a X` |
//! | `Cow<'ml, B>` | `Cow<'a, B>` |
//! | `S<'ml>` (a type deriving `MintLend` with a lifetime) | `S<'a>` |
//! | `&'ml str`, `Cow<'ml, str>` | `String` (the way back copies the text) |
//! | `&'ml CStr`, `Cow<'ml, CStr>` / `&'ml Path`, `Cow<'ml, Path>` / `&'ml OsStr`, `Cow<'ml, OsStr>` | `CString` / `PathBuf` / `OsString` (the way back copies the contents) |
//! | `&'ml str`, `&'ml CStr`, `&'ml Path`, `&'ml OsStr` | `Box<str>`, `Box<CStr>`, `Box<Path>`, `Box<OsStr>` |
//! | the iterators above at `'ml`, `Ref<'ml, X>` | the same at `'a` |
//! | `&'ml [X]`, `Cow<'ml, [X]>` | `Vec<X>`, for `X` minted from itself |
//! | `&'ml X` | `Box<X>`, for `X` minted from itself |
//! | `Option<T>`, `Vec<T>`, tuples, arrays, `io::Cursor`s, `Bound`s and ranges of the above (a `RangeInclusive` only of integers, `char` or references) | the same shape of the `C`s |
//! | `VecDeque`, `LinkedList`, `BinaryHeap`, `BTreeSet`, `BTreeMap`, `HashSet`, `HashMap` of the above | the same collection of the `C`s (the way back needs `Ord` or `Hash + Eq` of the source's elements too) |
//!
//! When both sides carry a lifetime (`&'ml X` from `&'a X`), the way back
//! needs `'ml` to outlive `'a`; the compiler meets that by shortening the
//! source's lifetime to the borrow's, which works whenever the source type
//! is covariant in its lifetime (as plain structs of references and `Cow`s
//! are). The pairs that cannot work are those with no way back, such as
//! `&'ml X` from `X` for an `X` other than the owners above, or
//! `Cow<'ml, B>` from `B`: rustc then reports the missing
//! `C: MintLend<'_, T>` where the value is minted (for `Wrap<&u32>` from
//! `Wrap<u32>`, "the trait bound `u32: MintLend<'_, &u32>` is not
//! satisfied"). A may-borrow parameter is also always sized: a `?Sized`
//! bound written on it is dropped from the implementation, so a
//! may-borrow `T` behind a `&'a T` field cannot be `str` or `[u8]` (use a
//! plain parameter there).
//!
//! # Features
//!
//! The crate is `no_std`. Without features it has the implementations for
//! the types of `core`, among them `&CStr`, `Ref` and the iterators.
//! `alloc` adds those for `String`, `CString`, `Vec`, `Box`, `Cow`, `Rc`,
//! `Arc` and the collections of `alloc` (`VecDeque`, `LinkedList`,
//! `BinaryHeap`, `BTreeMap`, `BTreeSet`); `std` (on by default) adds
//! `HashMap`, `HashSet`, `PathBuf` and `Path`, `OsString` and `OsStr`, and
//! `io::Cursor`, and turns on `alloc`; `derive` (on by default) re-exports
//! `#[derive(MintLend)]`.

#![no_std]
#![deny(missing_docs)]

// The registry page's example runs with the doctests.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
struct ReadmeExample;

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

#[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
use alloc::sync::Arc;
#[cfg(feature = "alloc")]
use alloc::{borrow::Cow, borrow::ToOwned, boxed::Box, rc::Rc, vec::Vec};
use core::cell::Ref;
use core::cmp::Reverse;
use core::marker::PhantomData;
use core::num::Wrapping;
use core::ptr::NonNull;

/// Derives [`MintLend`](trait@MintLend) for a struct or an enum.
///
/// The derived implementation rebuilds a value from a borrowed source,
/// field by field or as a whole, borrowing what the type lets it borrow.
/// The generated code names the trait `mintlend::MintLend`; a crate that
/// reaches this one by another path says which with
/// [`#[mintlend(crate = path)]`](#mintlendcrate--path-on-the-type).
///
/// # The two forms
///
/// **Without a lifetime parameter** (and without may-borrow type
/// parameters), the type converts from itself by copy:
///
/// ```
/// use mintlend::MintLend;
///
/// #[derive(MintLend, Clone, Copy, Debug, PartialEq)]
/// enum Shape {
///     Dot,
///     Circle { radius: f64 },
/// }
///
/// let shape = Shape::Circle { radius: 1.5 };
/// assert_eq!(Shape::mint_lend(&shape), shape);
/// ```
///
/// which generates, in substance,
///
/// ```text
/// impl<'ml, T> mintlend::MintLend<'ml, Name<T>> for Name<T>
/// where
///     T: Copy + 'static,
/// {
///     fn mint_lend(this: &'ml Self) -> Self { *this }
/// }
/// ```
///
/// The type must therefore be `Copy` — or `Clone`, when any field carries
/// `#[mintlend(clone)]`: then the body is `this.clone()` and the parameters
/// are bounded by `Clone + 'static`. Type parameters are `'static` in this
/// form: a value that borrows needs the second form.
///
/// **With one lifetime parameter**, the type converts from itself at a
/// longer lifetime, `Name<'ml, ..>` from `&'ml Name<'ml_inner, ..>`, field by
/// field. For `struct Name<'a, T> { text: &'a str, value: T, count: u32 }`
/// the derive writes
///
/// ```text
/// impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, Name<'ml_inner, T>> for Name<'ml, T>
/// where
///     T: mintlend::MintLend<'ml, T>, // one bound per field that mentions a type parameter
/// {
///     fn mint_lend(this: &'ml Name<'ml_inner, T>) -> Self {
///         match *this {
///             Name { text: ref __binding_0, value: ref __binding_1, count: ref __binding_2, } => {
///                 Name {
///                     text: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0),
///                     value: <T as mintlend::MintLend<'ml, T>>::mint_lend(__binding_1),
///                     count: *__binding_2,
///                 }
///             }
///         }
///     }
/// }
/// ```
///
/// Each field gets one of three expressions:
///
/// - `#[mintlend(clone)]`: a clone of the source's field (its type must be
///   `Clone`);
/// - a type that mentions no type parameter and no lifetime other than
///   `'static` (`u32`, `String`, `&'static str`): a copy, so the type must
///   be `Copy` — mark it `#[mintlend(clone)]` otherwise;
/// - any other type: the field's type at `'ml` minted from the same type at
///   the source's lifetime, through its [`MintLend`](trait@MintLend)
///   implementation — the ones of this crate, another derived one, or one
///   you write.
///
/// ```
/// use mintlend::MintLend;
///
/// #[derive(MintLend, Debug)]
/// struct Line<'a> {
///     words: Vec<&'a str>,
///     first: Option<&'a str>,
///     number: u32,
/// }
///
/// let text = String::from("lent not copied");
/// let source = Line { words: text.split(' ').collect(), first: text.split(' ').next(), number: 1 };
/// let lent = Line::mint_lend(&source);
/// assert!(core::ptr::eq(lent.words[2], source.words[2]));
/// assert!(core::ptr::eq(lent.first.unwrap(), &text[..4]));
/// ```
///
/// The lifetime parameter may have any name. More than one is an error
/// (see below).
///
/// # Helper attributes
///
/// ## `#[mintlend(clone)]` on a field
///
/// The field is cloned instead of copied or converted. In the first form,
/// one such field makes the whole value clone.
///
/// ```
/// use mintlend::MintLend;
///
/// #[derive(MintLend, Debug)]
/// struct Entry<'a> {
///     key: &'a str,
///     #[mintlend(clone)]
///     history: Vec<String>,
/// }
///
/// let source = Entry { key: "k", history: vec!["created".to_owned()] };
/// let lent = Entry::mint_lend(&source);
/// assert!(core::ptr::eq(lent.key, source.key));
/// assert_eq!(lent.history, source.history);
/// assert_ne!(lent.history.as_ptr(), source.history.as_ptr()); // a clone
/// ```
///
/// ## `#[mintlend(may_borrow)]` on a type parameter
///
/// The parameter's values may themselves borrow: the type gets the
/// field-by-field form even without a lifetime parameter, and the source
/// may hold another type in the parameter's place, from which the result's
/// is minted. The [crate documentation](crate#what-a-may-borrow-parameter-can-stand-for)
/// lists which pairs of types work.
///
/// ```
/// use mintlend::MintLend;
///
/// #[derive(MintLend, Debug)]
/// struct Labelled<#[mintlend(may_borrow)] T> {
///     label: T,
///     count: u32,
/// }
///
/// let source = Labelled { label: String::from("owned"), count: 2 };
/// // The result holds a `&str` where the source holds a `String`.
/// let lent: Labelled<&str> = MintLend::mint_lend(&source);
/// assert!(core::ptr::eq(lent.label, source.label.as_str()));
///
/// // Or the same type, minted from itself.
/// let copy: Labelled<String> = MintLend::mint_lend(&source);
/// assert_eq!(copy.label, "owned");
/// ```
///
/// ## `#[mintlend(may_borrow(A, B))]` on the type
///
/// The same, for the listed type parameters: a comma-separated list of
/// identifiers, possibly empty, a trailing comma allowed; several such
/// attributes add up, and names that are not type parameters of the type
/// are passed over. A `?Sized` bound written on a may-borrow parameter is
/// dropped from the implementation.
///
/// ```
/// use std::borrow::Cow;
/// use mintlend::MintLend;
///
/// #[derive(MintLend, Debug)]
/// #[mintlend(may_borrow(K, V))]
/// struct Pair<K, V> {
///     key: K,
///     value: V,
/// }
///
/// let source = Pair { key: String::from("k"), value: vec![1u8, 2, 3] };
/// let lent: Pair<Cow<str>, &[u8]> = MintLend::mint_lend(&source);
/// assert!(matches!(lent.key, Cow::Borrowed("k")));
/// assert!(core::ptr::eq(lent.value, source.value.as_slice()));
/// ```
///
/// ## `#[mintlend(crate = path)]` on the type
///
/// The generated code names the trait `path::MintLend` instead of
/// `mintlend::MintLend`: for a crate that depends on this one under another
/// name (`ml = { package = "mintlend", ... }` in `Cargo.toml`), reaches it
/// through a re-export, or has a `mintlend` of its own in scope (write
/// `crate = ::mintlend` then). The path is written without quotes and
/// without generic arguments, once; anything else is an error at the
/// attribute. Only `#[mintlend(crate = ...)]` is read, so the `crate = ...`
/// of another derive's attribute (`#[serde(crate = "...")]`) stays its own.
///
/// ```
/// extern crate mintlend as ml; // in Cargo.toml: ml = { package = "mintlend", ... }
///
/// #[derive(ml::MintLend)]
/// #[mintlend(crate = ml)]
/// struct Word<'a> {
///     text: &'a str,
/// }
///
/// let source = Word { text: "lent" };
/// let lent: Word = ml::MintLend::mint_lend(&source);
/// assert!(core::ptr::eq(lent.text, source.text));
/// ```
///
/// Other uses of the attribute (unknown words, `clone` on the type,
/// `may_borrow` on a field, `#[mintlend(clone, may_borrow)]`) are accepted
/// by the compiler and have no effect.
///
/// # Errors
///
/// The derive itself reports these errors (besides input its parser cannot
/// read, such as types nested deeper than it allows, a `crate = ...` that
/// is not a path, and the fields it refuses to lend in a type with a
/// may-borrow parameter); the others are rustc's errors on the generated
/// code, which say what a field lacks.
///
/// **A malformed `may_borrow` list**: "#\[mintlend(may_borrow)\] on the
/// struct takes in a comma separated list of type parameters, like so:
/// \`#\[mintlend(may_borrow(A, B, C, D)\]\`", at the `#` of the attribute.
/// Only identifiers separated by commas are accepted; no implementation is
/// written.
///
/// ```compile_fail
/// use mintlend::MintLend;
///
/// #[derive(MintLend)]
/// #[mintlend(may_borrow(A B))] // a comma is missing
/// struct Holder<A, B> {
///     a: A,
///     b: B,
/// }
/// ```
///
/// **More than one lifetime parameter**: "derive(MintLend) cannot have
/// multiple lifetime parameters", at the `<` of the type's parameters. The
/// implementation mints from one source lifetime; borrow everything for the
/// same `'a`, which the compiler shortens to the shorter of two lifetimes
/// when the value is built.
///
/// ```compile_fail
/// use mintlend::MintLend;
///
/// #[derive(MintLend)]
/// struct Two<'a, 'b> {
///     first: &'a str,
///     second: &'b str,
/// }
/// ```
///
/// **A union**: the derive stops with "unexpected unsupported untagged
/// union", which rustc reports as the derive's failure at its name in
/// `#[derive(MintLend)]`: which field a union holds is not known, so it
/// cannot be rebuilt field by field.
///
/// ```compile_fail
/// use mintlend::MintLend;
///
/// #[derive(MintLend)]
/// union Bits {
///     int: u32,
///     float: f32,
/// }
/// ```
///
/// **A copied field that is not `Copy`** (error E0507, "cannot move out of a
/// shared reference", at the field's type): a field whose type neither
/// borrows nor mentions a type parameter is copied. Mark it
/// `#[mintlend(clone)]`, or make its type borrow.
///
/// ```compile_fail,E0507
/// use mintlend::MintLend;
///
/// #[derive(MintLend)]
/// struct Message<'a> {
///     text: &'a str,
///     owner: String, // neither Copy nor borrowing
/// }
/// ```
///
/// **A `clone` field that is not `Clone`** (error E0308, "mismatched
/// types", expected `T`, found `&T`, at the field's type): the clone of a
/// reference to the field is taken instead, which has the wrong type.
///
/// ```compile_fail,E0308
/// use mintlend::MintLend;
///
/// struct Handle;
///
/// #[derive(MintLend)]
/// struct Message<'a> {
///     text: &'a str,
///     #[mintlend(clone)]
///     handle: Handle, // not Clone
/// }
/// ```
///
/// **A converted field with no `MintLend` implementation** (error E0277,
/// "the trait bound `Field<'ml>: MintLend<'ml, Field<'ml_inner>>` is not
/// satisfied", at the field's type): derive `MintLend` for the field's type
/// too, or implement it.
///
/// ```compile_fail,E0277
/// use mintlend::MintLend;
///
/// struct Span<'a>(&'a str); // no MintLend implementation
///
/// #[derive(MintLend)]
/// struct Token<'a> {
///     text: &'a str,
///     span: Span<'a>,
/// }
/// ```
#[cfg(feature = "derive")]
pub use mintlend_derive::MintLend;

/// A type that can be rebuilt from a borrowed `C`, borrowing from it for
/// `'ml`.
///
/// `Self` is a view of the source value: [`mint_lend`](Self::mint_lend)
/// makes it from `&'ml C`, pointing into the source wherever `Self` holds a
/// reference (or a type that holds one) and copying or cloning everything
/// else. `C` is usually `Self` written with longer lifetimes (`S<'long>` for
/// `S<'ml>`), or an owning type whose contents `Self` borrows (`String` for
/// `&'ml str`).
///
/// What an implementation promises:
/// - it does not fail and has no side effects: the result depends only on
///   the source value;
/// - borrowed parts of the result point into `*this`, not into a copy, so
///   minting is cheap where the type borrows;
/// - the result equals the source in meaning (same text, same elements,
///   same variant).
///
/// # Compared with `Clone` and `From`
///
/// [`Clone`] makes an independent value of the same type: a cloned
/// `Record<'a>` still borrows for `'a`, and its owned parts are copied.
/// `MintLend` makes a *view* tied to the borrow of the source: the result
/// lives for `'ml`, at most as long as `&'ml C`, and its borrowing parts
/// point into the source, including into data the source owns (a
/// `Cow::Owned` becomes a `Cow::Borrowed` of it). [`From`] consumes its
/// source; `MintLend` takes it by reference and leaves it untouched, which
/// is what lets the result borrow from it.
///
/// # Example
///
/// An owned record and its borrowed view, by hand (the derive does the same
/// for a type converted from itself):
///
/// ```
/// use mintlend::MintLend;
///
/// struct Owned {
///     name: String,
///     samples: Vec<f32>,
///     id: u32,
/// }
///
/// struct View<'a> {
///     name: &'a str,
///     samples: &'a [f32],
///     id: u32,
/// }
///
/// impl<'ml> MintLend<'ml, Owned> for View<'ml> {
///     fn mint_lend(this: &'ml Owned) -> Self {
///         View {
///             name: MintLend::mint_lend(&this.name),
///             samples: MintLend::mint_lend(&this.samples),
///             id: this.id,
///         }
///     }
/// }
///
/// let owned = Owned { name: "probe".into(), samples: vec![0.5, 1.5], id: 9 };
/// let view = View::mint_lend(&owned);
/// assert!(core::ptr::eq(view.name, owned.name.as_str()));
/// assert!(core::ptr::eq(view.samples, owned.samples.as_slice()));
/// assert_eq!(view.id, 9);
/// ```
///
/// The implementations of this crate say for each type what they borrow and
/// what they copy or clone. They are chosen to be coherent with one another
/// and with the derived ones: a derived type converts from itself, and the
/// containers convert element by element, so `Vec<&'ml str>` is minted from
/// `Vec<&'long str>` and `Option<Point>` from `Option<Point>`.
///
/// ```
/// use mintlend::MintLend;
///
/// let words: Vec<String> = vec!["one".into(), "two".into()];
/// // Borrow the whole vector as a slice...
/// let slice: &[String] = MintLend::mint_lend(&words);
/// assert!(core::ptr::eq(slice, words.as_slice()));
///
/// // ...or rebuild it element by element.
/// let views: Vec<&str> = MintLend::mint_lend(&words);
/// assert!(core::ptr::eq(views[1], words[1].as_str()));
/// ```
// What rustc says when a conversion is missing, with what to write instead:
// a field's type without an implementation is the common cause.
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be minted from `{C}`",
    label = "no `MintLend` conversion to `{Self}` from `{C}`",
    note = "a field of a `#[derive(MintLend)]` type is minted through its own type's `MintLend`: derive `MintLend` on \
            that type too, implement `MintLend<'ml, {C}>` for `{Self}`, or mark the field `#[mintlend(clone)]` to \
            clone it",
    note = "a `&'a mut T` is never minted, as a second one would alias the first: hold a `&'a T`",
    note = "a `#[mintlend(may_borrow)]` parameter minted from another type needs the way back too: `Wrap<&str>` from \
            `Wrap<String>` works (`String` is minted from `&str`), `Wrap<&u32>` from `Wrap<u32>` does not"
)]
pub trait MintLend<'ml, C: ?Sized>: 'ml {
    /// Rebuilds `this` as a `Self` that borrows from it for `'ml`.
    fn mint_lend(this: &'ml C) -> Self;
}

macro_rules! copy_from_self {
    ($($t:ty),* $(,)?) => {$(
        /// Copies the value.
        impl<'ml> MintLend<'ml, $t> for $t {
            #[inline]
            fn mint_lend(this: &'ml $t) -> Self {
                *this
            }
        }
    )*};
}

copy_from_self!(
    u8,
    u16,
    u32,
    u64,
    u128,
    usize,
    i8,
    i16,
    i32,
    i64,
    i128,
    isize,
    f32,
    f64,
    bool,
    char,
    ()
);
copy_from_self!(
    core::num::NonZeroU8,
    core::num::NonZeroU16,
    core::num::NonZeroU32,
    core::num::NonZeroU64,
    core::num::NonZeroU128,
    core::num::NonZeroUsize,
    core::num::NonZeroI8,
    core::num::NonZeroI16,
    core::num::NonZeroI32,
    core::num::NonZeroI64,
    core::num::NonZeroI128,
    core::num::NonZeroIsize,
);
copy_from_self!(
    core::time::Duration,
    core::cmp::Ordering,
    core::convert::Infallible
);

/// Copies the pointer; nothing is read through it.
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, *const T> for *const T {
    #[inline]
    fn mint_lend(this: &'ml *const T) -> Self {
        *this
    }
}

/// Copies the pointer; nothing is read through it.
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, *mut T> for *mut T {
    #[inline]
    fn mint_lend(this: &'ml *mut T) -> Self {
        *this
    }
}

/// Copies the pointer; nothing is read through it. `Option<NonNull<T>>`
/// copies through `Option`'s implementation.
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, NonNull<T>> for NonNull<T> {
    #[inline]
    fn mint_lend(this: &'ml NonNull<T>) -> Self {
        *this
    }
}

/// Copies the reference: the result points where the source's reference
/// points, for the shorter lifetime `'ml`.
impl<'ml, 'a: 'ml, T: ?Sized> MintLend<'ml, &'a T> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml &'a T) -> Self {
        this
    }
}

/// Borrows the value itself: `&'ml str` from `str`, `&'ml [T]` from `[T]`,
/// `&'ml T` from any `T`.
impl<'ml, T: ?Sized> MintLend<'ml, T> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml T) -> Self {
        this
    }
}

/// Borrows the vector's elements as a slice.
#[cfg(feature = "alloc")]
impl<'ml, T: 'ml> MintLend<'ml, Vec<T>> for &'ml [T] {
    #[inline]
    fn mint_lend(this: &'ml Vec<T>) -> Self {
        this.as_slice()
    }
}

/// Borrows the boxed value: `&'ml str` from `Box<str>`, `&'ml [T]` from
/// `Box<[T]>`, `&'ml T` from `Box<T>`.
#[cfg(feature = "alloc")]
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, Box<T>> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml Box<T>) -> Self {
        this
    }
}

/// Borrows the shared value.
#[cfg(feature = "alloc")]
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, Rc<T>> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml Rc<T>) -> Self {
        this
    }
}

/// Borrows the shared value.
#[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, Arc<T>> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml Arc<T>) -> Self {
        this
    }
}

/// Borrows the cow's contents, whether the cow borrows or owns them.
#[cfg(feature = "alloc")]
impl<'ml, 'a, B: ?Sized + ToOwned + 'ml> MintLend<'ml, Cow<'a, B>> for &'ml B {
    #[inline]
    fn mint_lend(this: &'ml Cow<'a, B>) -> Self {
        this
    }
}

/// Always borrows: the result is `Cow::Borrowed`, pointing at the source's
/// contents whether the source is borrowed or owned. Nothing is cloned.
#[cfg(feature = "alloc")]
impl<'ml, 'a: 'ml, B: ?Sized + ToOwned + 'ml> MintLend<'ml, Cow<'a, B>> for Cow<'ml, B> {
    #[inline]
    fn mint_lend(this: &'ml Cow<'a, B>) -> Self {
        Cow::Borrowed(&**this)
    }
}

/// Borrows the value: `Cow::Borrowed(this)`.
#[cfg(feature = "alloc")]
impl<'ml, B: ?Sized + ToOwned + 'ml> MintLend<'ml, B> for Cow<'ml, B> {
    #[inline]
    fn mint_lend(this: &'ml B) -> Self {
        Cow::Borrowed(this)
    }
}

/// Borrows the vector's elements: `Cow::Borrowed` of the slice.
#[cfg(feature = "alloc")]
impl<'ml, T: Clone + 'ml> MintLend<'ml, Vec<T>> for Cow<'ml, [T]> {
    #[inline]
    fn mint_lend(this: &'ml Vec<T>) -> Self {
        Cow::Borrowed(this.as_slice())
    }
}

/// A new vector whose elements are minted from the source's elements: it
/// borrows what they borrow (`Vec<&'ml str>` from `Vec<&'a str>`) and
/// copies or clones the rest (`Vec<u8>` from `Vec<u8>`). The vector itself
/// is allocated anew; mint a `&'ml [T]` to borrow it whole.
#[cfg(feature = "alloc")]
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Vec<C>> for Vec<T> {
    #[inline]
    fn mint_lend(this: &'ml Vec<C>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new vector of the slice's elements, each minted from the source's;
/// the way back for `&'ml [T]` minted from `Vec<T>`.
#[cfg(feature = "alloc")]
impl<'ml, 'a, C, T: MintLend<'ml, C>> MintLend<'ml, &'a [C]> for Vec<T> {
    #[inline]
    fn mint_lend(this: &'ml &'a [C]) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new vector of the cow's elements, each minted from the source's; the
/// way back for `Cow<'ml, [T]>` minted from `Vec<T>`.
#[cfg(feature = "alloc")]
impl<'ml, 'a, C: Clone, T: MintLend<'ml, C>> MintLend<'ml, Cow<'a, [C]>> for Vec<T> {
    #[inline]
    fn mint_lend(this: &'ml Cow<'a, [C]>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new box holding the value minted from the source's boxed value.
#[cfg(feature = "alloc")]
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Box<C>> for Box<T> {
    #[inline]
    fn mint_lend(this: &'ml Box<C>) -> Self {
        Box::new(T::mint_lend(this))
    }
}

/// A new box holding the value minted from the referenced one; the way back
/// for `&'ml T` minted from `Box<T>`.
#[cfg(feature = "alloc")]
impl<'ml, 'a, C, T: MintLend<'ml, C>> MintLend<'ml, &'a C> for Box<T> {
    #[inline]
    fn mint_lend(this: &'ml &'a C) -> Self {
        Box::new(T::mint_lend(this))
    }
}

/// A new boxed slice whose elements are minted from the source's.
#[cfg(feature = "alloc")]
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Box<[C]>> for Box<[T]> {
    #[inline]
    fn mint_lend(this: &'ml Box<[C]>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new boxed slice of the slice's elements, each minted from the
/// source's; the way back for `&'ml [T]` minted from `Box<[T]>`.
#[cfg(feature = "alloc")]
impl<'ml, 'a, C, T: MintLend<'ml, C>> MintLend<'ml, &'a [C]> for Box<[T]> {
    #[inline]
    fn mint_lend(this: &'ml &'a [C]) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// Shares the allocation: a new handle to the same value (the count goes
/// up, nothing is copied). Mint a `&'ml T` from it to borrow instead.
#[cfg(feature = "alloc")]
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, Rc<T>> for Rc<T> {
    #[inline]
    fn mint_lend(this: &'ml Rc<T>) -> Self {
        Rc::clone(this)
    }
}

/// Shares the allocation: a new handle to the same value (the count goes
/// up, nothing is copied). Mint a `&'ml T` from it to borrow instead.
#[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
impl<'ml, T: ?Sized + 'ml> MintLend<'ml, Arc<T>> for Arc<T> {
    #[inline]
    fn mint_lend(this: &'ml Arc<T>) -> Self {
        Arc::clone(this)
    }
}

/// Another shared borrow of the same `RefCell`, at the shorter lifetime
/// `'ml` (`Ref::clone`, which cannot fail while the source holds one). The
/// cell stays borrowed until both are dropped.
impl<'ml, 'a: 'ml, T: ?Sized + 'ml> MintLend<'ml, Ref<'a, T>> for Ref<'ml, T> {
    #[inline]
    fn mint_lend(this: &'ml Ref<'a, T>) -> Self {
        Ref::clone(this)
    }
}

/// `None` for `None`; otherwise `Some` of the value minted from the
/// source's value, which borrows what that conversion borrows.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Option<C>> for Option<T> {
    #[inline]
    fn mint_lend(this: &'ml Option<C>) -> Self {
        this.as_ref().map(T::mint_lend)
    }
}

/// The same variant, its value minted from the source's value.
impl<'ml, C, D, T: MintLend<'ml, C>, E: MintLend<'ml, D>> MintLend<'ml, Result<C, D>>
    for Result<T, E>
{
    #[inline]
    fn mint_lend(this: &'ml Result<C, D>) -> Self {
        match this {
            Ok(value) => Ok(T::mint_lend(value)),
            Err(error) => Err(E::mint_lend(error)),
        }
    }
}

/// Holds nothing, so borrows nothing; allowed where the marked types
/// convert, so that `PhantomData<&'ml T>` is minted from
/// `PhantomData<&'a T>`.
impl<'ml, C: ?Sized, T: MintLend<'ml, C>> MintLend<'ml, PhantomData<C>> for PhantomData<T> {
    #[inline]
    fn mint_lend(_: &'ml PhantomData<C>) -> Self {
        PhantomData
    }
}

/// The wrapped value minted from the source's: a copy for the integers it
/// usually wraps.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Wrapping<C>> for Wrapping<T> {
    #[inline]
    fn mint_lend(this: &'ml Wrapping<C>) -> Self {
        Wrapping(T::mint_lend(&this.0))
    }
}

/// The wrapped value minted from the source's: `Reverse<&'ml str>` borrows,
/// `Reverse<u32>` copies.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Reverse<C>> for Reverse<T> {
    #[inline]
    fn mint_lend(this: &'ml Reverse<C>) -> Self {
        Reverse(T::mint_lend(&this.0))
    }
}

/// Each element minted from the source's element at the same index.
impl<'ml, C, T: MintLend<'ml, C>, const N: usize> MintLend<'ml, [C; N]> for [T; N] {
    #[inline]
    fn mint_lend(this: &'ml [C; N]) -> Self {
        core::array::from_fn(move |i| T::mint_lend(&this[i]))
    }
}

macro_rules! tuple_impls {
    ($( ($($C:ident $T:ident $i:tt),+) )*) => {$(
        /// Each element minted from the source's element at the same
        /// position.
        impl<'ml, $($C, $T: MintLend<'ml, $C>),+> MintLend<'ml, ($($C,)+)> for ($($T,)+) {
            #[inline]
            fn mint_lend(this: &'ml ($($C,)+)) -> Self {
                ($($T::mint_lend(&this.$i),)+)
            }
        }
    )*};
}

tuple_impls! {
    (C0 T0 0)
    (C0 T0 0, C1 T1 1)
    (C0 T0 0, C1 T1 1, C2 T2 2)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6, C7 T7 7)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6, C7 T7 7, C8 T8 8)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6, C7 T7 7, C8 T8 8, C9 T9 9)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6, C7 T7 7, C8 T8 8, C9 T9 9, C10 T10 10)
    (C0 T0 0, C1 T1 1, C2 T2 2, C3 T3 3, C4 T4 4, C5 T5 5, C6 T6 6, C7 T7 7, C8 T8 8, C9 T9 9, C10 T10 10, C11 T11 11)
}

#[cfg(feature = "alloc")]
mod collections;
#[cfg(feature = "std")]
mod cursor;
mod iterators;
#[cfg(feature = "alloc")]
mod owned;
mod ranges;
