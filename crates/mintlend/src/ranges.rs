//! The ranges and `Bound`, bound by bound: a view keeps spans
//! (`Range<usize>`) and key ranges (`(Bound<&'a str>, Bound<&'a str>)`).

use crate::MintLend;
use core::ops::{Bound, Range, RangeFrom, RangeFull, RangeInclusive, RangeTo, RangeToInclusive};

/// Both ends minted from the source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Range<C>> for Range<T> {
    #[inline]
    fn mint_lend(this: &'ml Range<C>) -> Self {
        T::mint_lend(&this.start)..T::mint_lend(&this.end)
    }
}

/// The start minted from the source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, RangeFrom<C>> for RangeFrom<T> {
    #[inline]
    fn mint_lend(this: &'ml RangeFrom<C>) -> Self {
        T::mint_lend(&this.start)..
    }
}

/// The end minted from the source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, RangeTo<C>> for RangeTo<T> {
    #[inline]
    fn mint_lend(this: &'ml RangeTo<C>) -> Self {
        ..T::mint_lend(&this.end)
    }
}

/// The end minted from the source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, RangeToInclusive<C>> for RangeToInclusive<T> {
    #[inline]
    fn mint_lend(this: &'ml RangeToInclusive<C>) -> Self {
        ..=T::mint_lend(&this.end)
    }
}

/// The same variant, its value minted from the source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, Bound<C>> for Bound<T> {
    #[inline]
    fn mint_lend(this: &'ml Bound<C>) -> Self {
        match this {
            Bound::Included(value) => Bound::Included(T::mint_lend(value)),
            Bound::Excluded(value) => Bound::Excluded(T::mint_lend(value)),
            Bound::Unbounded => Bound::Unbounded,
        }
    }
}

copy_from_self!(RangeFull);

// A `RangeInclusive` exhausted by iteration says so in a flag that no
// constructor sets: one rebuilt from its bounds would hold an element
// again. Only ranges of the types that iterate carry the flag, so those are
// cloned, and ranges of references are rebuilt from their bounds.

macro_rules! range_inclusive_from_self {
    ($($t:ty),* $(,)?) => {$(
        /// Copies the range, including whether iterating it exhausted it.
        impl<'ml> MintLend<'ml, RangeInclusive<$t>> for RangeInclusive<$t> {
            #[inline]
            fn mint_lend(this: &'ml RangeInclusive<$t>) -> Self {
                this.clone()
            }
        }
    )*};
}

range_inclusive_from_self!(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize, char);

/// Copies the references at both ends: the result points where the
/// source's do, for the shorter lifetime `'ml`.
impl<'ml, 'a: 'ml, T: ?Sized> MintLend<'ml, RangeInclusive<&'a T>> for RangeInclusive<&'ml T> {
    #[inline]
    fn mint_lend(this: &'ml RangeInclusive<&'a T>) -> Self {
        RangeInclusive::new(*this.start(), *this.end())
    }
}
