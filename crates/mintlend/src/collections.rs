//! The collections of `alloc` and `std`, rebuilt element by element like
//! `Vec`: each element (each key and value) is minted from the source's, so
//! `BTreeMap<&'ml str, Cow<'ml, str>>` borrows what the source's entries
//! hold. A collection has no borrowed counterpart of another shape (as a
//! slice is for a vector), so these are their own way back:
//! `BTreeMap<String, String>` is minted from `BTreeMap<&str, Cow<str>>` by
//! the same implementation, which is what a may-borrow parameter needs.

use crate::MintLend;
use alloc::collections::{BTreeMap, BTreeSet, BinaryHeap, LinkedList, VecDeque};

/// A new deque whose elements, in the same order, are minted from the
/// source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, VecDeque<C>> for VecDeque<T> {
    #[inline]
    fn mint_lend(this: &'ml VecDeque<C>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new list whose elements, in the same order, are minted from the
/// source's.
impl<'ml, C, T: MintLend<'ml, C>> MintLend<'ml, LinkedList<C>> for LinkedList<T> {
    #[inline]
    fn mint_lend(this: &'ml LinkedList<C>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new heap of the elements minted from the source's, ordered by `T`'s
/// `Ord`.
impl<'ml, C, T: MintLend<'ml, C> + Ord> MintLend<'ml, BinaryHeap<C>> for BinaryHeap<T> {
    #[inline]
    fn mint_lend(this: &'ml BinaryHeap<C>) -> Self {
        // Collecting heapifies once, in linear time.
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new set of the elements minted from the source's, ordered by `T`'s
/// `Ord`.
impl<'ml, C, T: MintLend<'ml, C> + Ord> MintLend<'ml, BTreeSet<C>> for BTreeSet<T> {
    #[inline]
    fn mint_lend(this: &'ml BTreeSet<C>) -> Self {
        this.iter().map(T::mint_lend).collect()
    }
}

/// A new map of the entries minted from the source's, key from key and
/// value from value, ordered by `K`'s `Ord`.
impl<'ml, KC, VC, K, V> MintLend<'ml, BTreeMap<KC, VC>> for BTreeMap<K, V>
where
    K: MintLend<'ml, KC> + Ord,
    V: MintLend<'ml, VC>,
{
    #[inline]
    fn mint_lend(this: &'ml BTreeMap<KC, VC>) -> Self {
        // The source comes in key order, which the minted keys usually keep:
        // the sort that collecting does then finds one run.
        this.iter()
            .map(|(key, value)| (K::mint_lend(key), V::mint_lend(value)))
            .collect()
    }
}

#[cfg(feature = "std")]
mod hashed {
    use crate::MintLend;
    use core::hash::{BuildHasher, Hash};
    use std::collections::{HashMap, HashSet};

    // The hasher is cloned, not made with `Default`, so that a keyed hasher
    // keeps its key (the crate documentation says why that matters).

    /// A new map of the entries minted from the source's, key from key and
    /// value from value, hashed with a clone of the source's hasher.
    impl<'ml, KC, VC, K, V, S> MintLend<'ml, HashMap<KC, VC, S>> for HashMap<K, V, S>
    where
        K: MintLend<'ml, KC> + Hash + Eq,
        V: MintLend<'ml, VC>,
        S: BuildHasher + Clone + 'ml,
    {
        #[inline]
        fn mint_lend(this: &'ml HashMap<KC, VC, S>) -> Self {
            let mut map = HashMap::with_capacity_and_hasher(this.len(), this.hasher().clone());
            map.extend(
                this.iter()
                    .map(|(key, value)| (K::mint_lend(key), V::mint_lend(value))),
            );
            map
        }
    }

    /// A new set of the elements minted from the source's, hashed with a
    /// clone of the source's hasher.
    impl<'ml, C, T, S> MintLend<'ml, HashSet<C, S>> for HashSet<T, S>
    where
        T: MintLend<'ml, C> + Hash + Eq,
        S: BuildHasher + Clone + 'ml,
    {
        #[inline]
        fn mint_lend(this: &'ml HashSet<C, S>) -> Self {
            let mut set = HashSet::with_capacity_and_hasher(this.len(), this.hasher().clone());
            set.extend(this.iter().map(T::mint_lend));
            set
        }
    }
}
