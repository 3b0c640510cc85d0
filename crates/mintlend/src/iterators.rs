//! The borrowing iterators of `str` and slices that are `Clone` and
//! covariant in their lifetime: a clone of the source's iterator, which
//! covariance lets stand at the shorter `'ml`. The element type stays the
//! same, since the iterator yields the source's own elements; a clone
//! leaves the source where it stands.
//!
//! Left out: those that are invariant in their lifetime (the pattern
//! iterators of `str`, `Split<'a, P>`, `Matches<'a, P>` and the like, and
//! `Lines` and `SplitWhitespace`, which are built on them: the pattern's
//! searcher is a projection, which rustc treats as invariant), those that
//! are not `Clone` (the `Mut` iterators, slices' `SplitN` and `RSplitN`),
//! and those stabilised after the crate's minimum Rust (`ChunkBy`,
//! `Utf8Chunks`, `ArrayWindows`).

use crate::MintLend;
use core::{slice, str};

macro_rules! clone_at_shorter_lifetime {
    ($(
        $($seg:ident)::+ <$($param:ident),*> $(where { $($bound:tt)+ })?;
    )*) => {$(
        /// A clone of the source's iterator at the shorter lifetime `'ml`:
        /// it yields what the source would yield from where it stands,
        /// borrowing the same data, and the source is not advanced.
        impl<'ml, 'a: 'ml, $($param: 'ml),*> MintLend<'ml, $($seg)::+<'a, $($param),*>>
            for $($seg)::+<'ml, $($param),*>
        $(where $($bound)+)?
        {
            #[inline]
            fn mint_lend(this: &'ml $($seg)::+<'a, $($param),*>) -> Self {
                this.clone()
            }
        }
    )*};
}

clone_at_shorter_lifetime! {
    str::Chars<>;
    str::CharIndices<>;
    str::Bytes<>;
    str::SplitAsciiWhitespace<>;
    str::EncodeUtf16<>;
    str::EscapeDebug<>;
    str::EscapeDefault<>;
    str::EscapeUnicode<>;
    slice::Iter<T>;
    slice::Windows<T>;
    slice::Chunks<T>;
    slice::ChunksExact<T>;
    slice::RChunks<T>;
    slice::RChunksExact<T>;
    slice::EscapeAscii<>;
    slice::Split<T, P> where { P: FnMut(&T) -> bool + Clone };
    slice::RSplit<T, P> where { P: FnMut(&T) -> bool + Clone };
    slice::SplitInclusive<T, P> where { P: FnMut(&T) -> bool + Clone };
}
