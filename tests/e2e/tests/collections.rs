//! The collections, ranges and pointer wrappers of the runtime crate:
//! minted elements point into the source's (checked by address), the
//! target collection places them by its own order or hash, a keyed hasher
//! is kept, and a derived view holding them lends.

use mintlend::MintLend;
use std::borrow::Cow;
use std::cmp::Ordering;
use std::collections::hash_map::DefaultHasher;
use std::collections::{BTreeMap, BTreeSet, BinaryHeap, HashMap, HashSet, LinkedList, VecDeque};
use std::hash::{BuildHasher, Hasher};
use std::ops::{Bound, Range, RangeFrom, RangeFull, RangeInclusive, RangeTo, RangeToInclusive};
use std::ptr::NonNull;

/// Mints a `T` at the shorter lifetime of `source`'s borrow.
fn mint<'ml, S: ?Sized, T: MintLend<'ml, S>>(source: &'ml S) -> T {
    T::mint_lend(source)
}

fn same<T: ?Sized>(a: *const T, b: *const T) -> bool {
    std::ptr::eq(a as *const u8, b as *const u8)
}

fn words() -> Vec<String> {
    ["pear", "apple", "fig"].map(String::from).to_vec()
}

/// Whether every minted `&str` points at the source string with the same
/// text, and the counts agree (so nothing was dropped or added).
fn all_borrowed<'s>(
    minted: impl IntoIterator<Item = &'s str>,
    source: impl IntoIterator<Item = &'s String>,
) -> bool {
    let mut minted: Vec<&str> = minted.into_iter().collect();
    let mut source: Vec<&String> = source.into_iter().collect();
    minted.sort();
    source.sort();
    minted.len() == source.len()
        && minted
            .iter()
            .zip(&source)
            .all(|(m, s)| same(*m, s.as_str()))
}

#[test]
fn sequences_and_sets_borrow_each_element() {
    let deque: VecDeque<String> = words().into();
    let minted: VecDeque<&str> = mint(&deque);
    assert!(
        minted.iter().zip(&deque).all(|(m, s)| same(*m, s.as_str())),
        "same order"
    );

    let list: LinkedList<String> = words().into_iter().collect();
    let minted: LinkedList<Cow<str>> = mint(&list);
    assert!(minted
        .iter()
        .zip(&list)
        .all(|(m, s)| matches!(m, Cow::Borrowed(b) if same(*b, s.as_str()))));

    let heap: BinaryHeap<String> = words().into();
    let minted: BinaryHeap<&str> = mint(&heap);
    assert!(all_borrowed(minted.iter().copied(), &heap));
    assert_eq!(minted.peek(), Some(&"pear"), "heap order holds");

    let tree: BTreeSet<String> = words().into_iter().collect();
    let minted: BTreeSet<&str> = mint(&tree);
    assert!(all_borrowed(minted.iter().copied(), &tree));

    let hashed: HashSet<String> = words().into_iter().collect();
    let minted: HashSet<&str> = mint(&hashed);
    assert!(all_borrowed(minted.iter().copied(), &hashed));
    assert!(minted.contains("fig"), "elements are hashed anew");

    let empty: BTreeSet<String> = BTreeSet::new();
    assert!(mint::<_, BTreeSet<&str>>(&empty).is_empty());
}

#[test]
fn maps_borrow_keys_and_values() {
    let tree: BTreeMap<String, String> = words()
        .into_iter()
        .map(|w| (w.clone(), w.to_uppercase()))
        .collect();
    let minted: BTreeMap<&str, Cow<str>> = mint(&tree);
    assert_eq!(minted.len(), tree.len());
    for ((key, value), (source_key, source_value)) in minted.iter().zip(&tree) {
        assert!(same(*key, source_key.as_str()));
        assert!(matches!(value, Cow::Borrowed(v) if same(*v, source_value.as_str())));
    }
    assert_eq!(minted["fig"], "FIG");

    let hashed: HashMap<String, Vec<u8>> = words()
        .into_iter()
        .map(|w| (w.clone(), w.into_bytes()))
        .collect();
    let minted: HashMap<Cow<str>, &[u8]> = mint(&hashed);
    assert_eq!(minted.len(), hashed.len());
    for (key, value) in &minted {
        let (source_key, source_value) = hashed
            .get_key_value(&**key)
            .expect("every key is found by hash");
        assert!(matches!(key, Cow::Borrowed(k) if same(*k, source_key.as_str())));
        assert!(same(*value, source_value.as_slice()));
    }
}

/// A key that orders backwards: minted from a `String`, which orders
/// forwards, so the target collection must place elements by its own order.
#[derive(Debug, PartialEq, Eq)]
struct Backwards<'a>(&'a str);

impl Ord for Backwards<'_> {
    fn cmp(&self, other: &Self) -> Ordering {
        other.0.cmp(self.0)
    }
}

impl PartialOrd for Backwards<'_> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl<'ml> MintLend<'ml, String> for Backwards<'ml> {
    fn mint_lend(this: &'ml String) -> Self {
        Backwards(this)
    }
}

#[test]
fn ordered_collections_follow_the_minted_order() {
    let tree: BTreeMap<String, u8> = words().into_iter().zip(0..).collect();
    let minted: BTreeMap<Backwards, u8> = mint(&tree);
    let keys: Vec<&str> = minted.keys().map(|k| k.0).collect();
    assert_eq!(keys, ["pear", "fig", "apple"]);
    assert_eq!(
        minted.get(&Backwards("fig")),
        Some(&2),
        "lookups use the new order"
    );

    let set: BTreeSet<String> = words().into_iter().collect();
    let minted: BTreeSet<Backwards> = mint(&set);
    assert_eq!(minted.first(), Some(&Backwards("pear")));

    let heap: BinaryHeap<String> = words().into();
    let minted: BinaryHeap<Backwards> = mint(&heap);
    assert_eq!(minted.peek(), Some(&Backwards("apple")));
}

/// A hasher with a key and no `Default`: the minted collections can only
/// be built with a clone of the source's.
#[derive(Clone, Debug, PartialEq)]
struct Keyed(u64);

impl BuildHasher for Keyed {
    type Hasher = DefaultHasher;
    fn build_hasher(&self) -> DefaultHasher {
        let mut hasher = DefaultHasher::new();
        hasher.write_u64(self.0);
        hasher
    }
}

#[test]
fn hashed_collections_keep_the_source_hasher() {
    let mut map = HashMap::with_hasher(Keyed(0x5eed));
    map.extend(words().into_iter().map(|w| (w, 1u8)));
    let minted: HashMap<&str, u8, Keyed> = mint(&map);
    assert_eq!(minted.hasher(), &Keyed(0x5eed));
    assert!(all_borrowed(minted.keys().copied(), map.keys()));
    assert_eq!(minted.get("apple"), Some(&1));

    let mut set = HashSet::with_hasher(Keyed(7));
    set.extend(words());
    let minted: HashSet<Cow<str>, Keyed> = mint(&set);
    assert_eq!(minted.hasher(), &Keyed(7));
    assert!(minted.contains("pear"));
}

#[test]
fn ranges_and_bounds_mint_each_end() {
    let [a, b] = [String::from("a"), String::from("b")];
    let range = a.clone()..b.clone();
    let minted: Range<&str> = mint(&range);
    assert!(same(minted.start, range.start.as_str()) && same(minted.end, range.end.as_str()));
    let from = a.clone()..;
    let minted: RangeFrom<&str> = mint(&from);
    assert!(same(minted.start, from.start.as_str()));
    let to = ..b.clone();
    let minted: RangeTo<&str> = mint(&to);
    assert!(same(minted.end, to.end.as_str()));
    let to_inclusive = ..=b.clone();
    let minted: RangeToInclusive<Cow<str>> = mint(&to_inclusive);
    assert!(matches!(minted.end, Cow::Borrowed(e) if same(e, to_inclusive.end.as_str())));
    let _: RangeFull = mint(&..);

    let bounds = (
        Bound::Included(a.clone()),
        Bound::Excluded(b.clone()),
        Bound::<String>::Unbounded,
    );
    let minted: (Bound<&str>, Bound<&str>, Bound<&str>) = mint(&bounds);
    assert!(
        matches!((minted.0, &bounds.0), (Bound::Included(m), Bound::Included(s)) if same(m, s.as_str()))
    );
    assert!(
        matches!((minted.1, &bounds.1), (Bound::Excluded(m), Bound::Excluded(s)) if same(m, s.as_str()))
    );
    assert_eq!(minted.2, Bound::Unbounded);

    let inclusive = a.as_str()..=b.as_str();
    let minted: RangeInclusive<&str> = mint(&inclusive);
    assert!(same(*minted.start(), a.as_str()) && same(*minted.end(), b.as_str()));
}

#[test]
fn inclusive_ranges_stay_exhausted() {
    // (range, how many elements to take from it first)
    let mut cases = [
        (3u8..=3, 1),
        (0..=2, 3),
        (0..=2, 1),
        (RangeInclusive::new(5, 1), 0),
        (0..=255, 0),
    ];
    for (range, taken) in &mut cases {
        range.take(*taken).for_each(drop);
        let minted: RangeInclusive<u8> = mint(range);
        assert_eq!(minted, *range);
        assert_eq!(
            RangeInclusive::is_empty(&minted),
            RangeInclusive::is_empty(range),
            "{range:?}"
        );
        assert!(minted.eq(range.clone()), "{range:?} yields the same");
    }
    let mut letters = 'a'..='a';
    letters.next();
    assert!(RangeInclusive::is_empty(&mint::<_, RangeInclusive<char>>(
        &letters
    )));
}

#[test]
fn pointers_are_copied() {
    let mut value = 3u32;
    let pointer = NonNull::from(&mut value);
    assert_eq!(mint::<_, NonNull<u32>>(&pointer), pointer);
    let optional = (Some(pointer), None::<NonNull<u32>>);
    assert_eq!(
        mint::<_, (Option<NonNull<u32>>, Option<NonNull<u32>>)>(&optional),
        optional
    );
    let text: NonNull<str> = NonNull::from("unsized");
    assert!(same(mint::<_, NonNull<str>>(&text).as_ptr(), text.as_ptr()));
}

/// A view with a field of each collection and of the ranges a view keeps.
#[derive(MintLend, Debug)]
struct View<'a> {
    m: BTreeMap<&'a str, Cow<'a, str>>,
    h: HashMap<Cow<'a, str>, u32>,
    q: VecDeque<&'a [u8]>,
    l: LinkedList<&'a str>,
    b: BinaryHeap<&'a str>,
    s: BTreeSet<Cow<'a, str>>,
    hs: HashSet<&'a str>,
    spans: Vec<(Range<usize>, &'a str)>,
    keys: (Bound<&'a str>, Bound<&'a str>),
    inclusive: RangeInclusive<&'a str>,
    cursor: Option<NonNull<u8>>,
}

#[test]
fn derived_view_with_collections_lends() {
    let text = String::from("key value bytes");
    let bytes = text.as_bytes();
    let source = View {
        m: BTreeMap::from([(&text[..3], Cow::Owned("owned".to_owned()))]),
        h: HashMap::from([(Cow::Owned("hashed".to_owned()), 1)]),
        q: VecDeque::from([&bytes[10..]]),
        l: LinkedList::from([&text[4..9]]),
        b: BinaryHeap::from([&text[..3]]),
        s: BTreeSet::from([Cow::Borrowed(&text[4..9])]),
        hs: HashSet::from([&text[10..]]),
        spans: vec![(0..3, &text[..3])],
        keys: (Bound::Included(&text[..3]), Bound::Unbounded),
        inclusive: &text[..3]..=&text[4..9],
        cursor: NonNull::new(text.as_ptr() as *mut u8),
    };
    let lent: View = mint(&source);
    assert_eq!(format!("{lent:?}"), format!("{source:?}"));

    let (key, value) = lent.m.iter().next().unwrap();
    assert!(same(*key, &text[..3]));
    assert!(matches!(value, Cow::Borrowed(v) if same(*v, &*source.m[&text[..3]])));
    let (hashed, _) = source.h.iter().next().unwrap();
    assert!(matches!(lent.h.keys().next(), Some(Cow::Borrowed(k)) if same(*k, &**hashed)));
    assert!(same(lent.q[0], &bytes[10..]));
    assert!(same(*lent.l.front().unwrap(), &text[4..9]));
    assert!(same(*lent.b.peek().unwrap(), &text[..3]));
    assert!(matches!(lent.s.first(), Some(Cow::Borrowed(s)) if same(*s, &text[4..9])));
    assert!(same(*lent.hs.iter().next().unwrap(), &text[10..]));
    assert!(same(lent.spans[0].1, &text[..3]));
    assert!(matches!(lent.keys.0, Bound::Included(k) if same(k, &text[..3])));
    assert!(same(*lent.inclusive.end(), &text[4..9]));
}

#[derive(MintLend, Debug, PartialEq)]
#[mintlend(may_borrow(T))]
struct Wrap<T> {
    value: T,
}

/// Each collection is its own way back, so borrowed views of owned
/// collections work as may-borrow parameters.
#[test]
fn may_borrow_parameters_stand_for_collections() {
    let source = Wrap {
        value: BTreeMap::from([(String::from("k"), String::from("v"))]),
    };
    let minted: Wrap<BTreeMap<&str, Cow<str>>> = mint(&source);
    let (key, value) = source.value.iter().next().unwrap();
    assert!(
        matches!(minted.value.iter().next(), Some((k, Cow::Borrowed(v))) if same(*k, key.as_str()) && same(*v, value.as_str()))
    );

    let source = Wrap {
        value: HashMap::from([(String::from("k"), 1u32)]),
    };
    let minted: Wrap<HashMap<Cow<str>, u32>> = mint(&source);
    assert_eq!(minted.value.get("k"), Some(&1));
    let key = source.value.keys().next().unwrap();
    assert!(matches!(minted.value.keys().next(), Some(Cow::Borrowed(k)) if same(*k, key.as_str())));

    let owned = || [String::from("s")];
    let source = Wrap {
        value: (
            VecDeque::from([vec![1u8]]),
            BTreeSet::from(owned()),
            HashSet::from(owned()),
            LinkedList::from(owned()),
            BinaryHeap::from(owned()),
        ),
    };
    type Views<'a> = (
        VecDeque<&'a [u8]>,
        BTreeSet<&'a str>,
        HashSet<&'a str>,
        LinkedList<&'a str>,
        BinaryHeap<&'a str>,
    );
    let minted: Wrap<Views> = mint(&source);
    let (lent, owned) = (&minted.value, &source.value);
    assert!(same(lent.0[0], owned.0[0].as_slice()));
    for (lent, owned) in [
        (
            Vec::from_iter(lent.1.iter().copied()),
            Vec::from_iter(&owned.1),
        ),
        (
            Vec::from_iter(lent.2.iter().copied()),
            Vec::from_iter(&owned.2),
        ),
        (
            Vec::from_iter(lent.3.iter().copied()),
            Vec::from_iter(&owned.3),
        ),
        (
            Vec::from_iter(lent.4.iter().copied()),
            Vec::from_iter(&owned.4),
        ),
    ] {
        assert!(all_borrowed(lent, owned));
    }

    let source = Wrap {
        value: (
            String::from("a")..String::from("b"),
            Bound::Included(String::from("c")),
        ),
    };
    let minted: Wrap<(Range<&str>, Bound<&str>)> = mint(&source);
    assert!(same(minted.value.0.start, source.value.0.start.as_str()));

    // Both sides borrowing: the source's lifetime is shortened to the borrow's.
    let text = String::from("text");
    let source = Wrap {
        value: BTreeMap::from([(text.as_str(), text.as_str())]),
    };
    let minted: Wrap<BTreeMap<&str, &str>> = mint(&source);
    assert!(same(*minted.value.values().next().unwrap(), text.as_str()));
}
