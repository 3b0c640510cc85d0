//! Rebuild a value as a view that borrows from its source.
//!
//! [`MintLend<'ml, C>`](MintLend) is implemented by a type that can be made
//! from a `&'ml C`, borrowing from it for `'ml` where it can and copying or
//! cloning the rest. `#[derive(MintLend)]` (feature `derive`, on by default)
//! writes the implementation for a struct or an enum:
//!
//! - a type without a lifetime parameter converts from itself, by copy, or
//!   by clone when a field carries `#[mintlend(clone)]`;
//! - a type with one lifetime parameter converts from itself at a longer
//!   lifetime: every field is rebuilt through its own type's `MintLend`
//!   implementation, so a `&'a str` field of the result points into the
//!   source, and fields that do not borrow are copied (or cloned, with
//!   `#[mintlend(clone)]`).
//!
//! Type parameters whose values may themselves borrow are marked
//! `#[mintlend(may_borrow)]` on the parameter, or listed on the type with
//! `#[mintlend(may_borrow(A, B))]`.
//!
//! ```
//! use mintlend::MintLend;
//!
//! #[derive(MintLend, Clone, Copy, Debug, PartialEq)]
//! struct Point {
//!     x: i32,
//!     y: i32,
//! }
//!
//! let p = Point { x: 1, y: 2 };
//! assert_eq!(Point::mint_lend(&p), p);
//!
//! // The standard implementations borrow where they can.
//! let owned = String::from("borrowed, not copied");
//! let view: &str = MintLend::mint_lend(&owned);
//! assert!(core::ptr::eq(view, owned.as_str()));
//! ```
//!
//! The crate is `no_std`; the implementations for `String`, `Vec`, `Box`
//! and `Cow` need the `alloc` feature (on by default).

#![no_std]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;

#[cfg(feature = "alloc")]
use alloc::{borrow::Cow, borrow::ToOwned, boxed::Box, string::String, vec::Vec};
use core::marker::PhantomData;

/// Derives [`MintLend`](trait@MintLend) for a struct or an enum.
///
/// See the [crate documentation](crate) for the two forms of the
/// implementation and the `#[mintlend(...)]` helper attribute.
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
/// let long: Vec<&'static str> = vec!["a", "b"];
/// let short: Vec<&str> = MintLend::mint_lend(&long);
/// assert_eq!(short, ["a", "b"]);
/// ```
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

copy_from_self!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize, f32, f64, bool, char, ());

/// Copies the reference: the result points where the source's reference
/// points, for the shorter lifetime `'ml`.
impl<'ml, 'a: 'ml, T: ?Sized> MintLend<'ml, &'a T> for &'ml T {
    #[inline]
    fn mint_lend(this: &'ml &'a T) -> Self {
        *this
    }
}

/// Borrows the string slice itself.
impl<'ml> MintLend<'ml, str> for &'ml str {
    #[inline]
    fn mint_lend(this: &'ml str) -> Self {
        this
    }
}

/// Borrows the string's contents.
#[cfg(feature = "alloc")]
impl<'ml> MintLend<'ml, String> for &'ml str {
    #[inline]
    fn mint_lend(this: &'ml String) -> Self {
        this.as_str()
    }
}

/// Borrows the boxed string's contents.
#[cfg(feature = "alloc")]
impl<'ml> MintLend<'ml, Box<str>> for &'ml str {
    #[inline]
    fn mint_lend(this: &'ml Box<str>) -> Self {
        this
    }
}

/// Borrows the slice itself.
impl<'ml, T: 'ml> MintLend<'ml, [T]> for &'ml [T] {
    #[inline]
    fn mint_lend(this: &'ml [T]) -> Self {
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

/// Borrows the boxed slice's elements.
#[cfg(feature = "alloc")]
impl<'ml, T: 'ml> MintLend<'ml, Box<[T]>> for &'ml [T] {
    #[inline]
    fn mint_lend(this: &'ml Box<[T]>) -> Self {
        this
    }
}

/// Clones the string: an owned `String` cannot borrow. Mint a `&'ml str`
/// from it to borrow its contents instead.
#[cfg(feature = "alloc")]
impl<'ml> MintLend<'ml, String> for String {
    #[inline]
    fn mint_lend(this: &'ml String) -> Self {
        this.clone()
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

/// A new box holding the value minted from the source's boxed value.
#[cfg(feature = "alloc")]
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Box<C>> for Box<T> {
    #[inline]
    fn mint_lend(this: &'ml Box<C>) -> Self {
        Box::new(T::mint_lend(this))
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
impl<'ml, C, D, T: MintLend<'ml, C>, E: MintLend<'ml, D>> MintLend<'ml, Result<C, D>> for Result<T, E> {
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
