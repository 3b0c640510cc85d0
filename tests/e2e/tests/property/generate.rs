//! Random items for the derive property: structs and enums with and without
//! a lifetime, bounded type parameters, const parameters, where clauses,
//! may-borrow and clone marks, and field types of every kind the runtime
//! crate mints; each with an instantiation its bounds allow.
//!
//! Each item renders twice: with the derive and a use site that mints, and
//! as a baseline without the derive, whose use site only names the types
//! (so rustc checks that the item's bounds allow the instantiation) and
//! whose checks mint each field on its own (so an item whose field the
//! runtime crate cannot mint at that instantiation is filtered out, not
//! blamed on the derive).

use std::collections::BTreeSet;
use std::fmt::Write;

/// splitmix64: small, fast and the same on every platform.
pub struct Rng(u64);

impl Rng {
    pub fn new(seed: u64) -> Rng {
        let mut rng = Rng(seed);
        rng.next();
        rng
    }

    pub fn next(&mut self) -> u64 {
        self.0 = self.0.wrapping_add(0x9E37_79B9_7F4A_7C15);
        let mut z = self.0;
        z = (z ^ (z >> 30)).wrapping_mul(0xBF58_476D_1CE4_E5B9);
        z = (z ^ (z >> 27)).wrapping_mul(0x94D0_49BB_1331_11EB);
        z ^ (z >> 31)
    }

    pub fn below(&mut self, n: usize) -> usize {
        (self.next() % n.max(1) as u64) as usize
    }

    pub fn percent(&mut self, p: u64) -> bool {
        self.next() % 100 < p
    }

    pub fn pick<'a, T>(&mut self, items: &'a [T]) -> &'a T {
        &items[self.below(items.len())]
    }
}

/// The user traits and types every generated crate starts with. The traits
/// are implemented for every type an instantiation uses, so that bounds
/// can be chosen from what the chosen type satisfies.
pub const PRELUDE: &str = r#"#![allow(warnings)]
extern crate mintlend;
pub use mintlend::MintLend;
pub use std::borrow::Cow;
pub use std::marker::PhantomData;
pub use std::rc::Rc;
pub use std::sync::Arc;

pub use std::cell::Cell;

pub trait Tag {}
pub trait Tr { type Out; }
pub trait Lt<'l> {}
// Held by every type: bounds that name the lifetime, a may-borrow
// parameter or `Self` and always hold.
pub trait Every<'l> {}
impl<'l, X: ?Sized> Every<'l> for X {}
pub trait Holds<X: ?Sized> {}
impl<X: ?Sized, Y: ?Sized> Holds<X> for Y {}
pub trait LtHolds<'l, X: ?Sized> {}
impl<'l, X: ?Sized, Y: ?Sized> LtHolds<'l, X> for Y {}

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct Alpha;
impl<'ml> mintlend::MintLend<'ml, Alpha> for Alpha {
    fn mint_lend(this: &'ml Alpha) -> Self { *this }
}

pub type Text<'t> = &'t str;
pub type Bytes<'t> = Cow<'t, [u8]>;
macro_rules! text_of {
    ($l:lifetime) => { &$l str };
}

macro_rules! user_traits {
    ($($t:ty => $out:ty;)*) => {$(
        impl<'q> Tag for $t {}
        impl<'q> Tr for $t { type Out = $out; }
        impl<'q, 'l> Lt<'l> for $t {}
    )*};
}
user_traits! {
    u8 => u16; u16 => u32; Alpha => u16; String => String; Vec<u8> => Vec<u8>;
    str => String; [u8] => Vec<u8>; Rc<str> => String; Box<str> => String; Box<u8> => u16;
    &'q str => String; Cow<'q, str> => String; &'q [u8] => Vec<u8>; &'q u8 => u16;
}
"#;

/// What a concrete type (or a pair, for a may-borrow parameter) satisfies.
/// `dst` is the result's argument, `src` the source's; `'X` stands for the
/// borrow's lifetime, `'Y` for the source's.
#[derive(Clone, Copy)]
pub struct Inst {
    pub dst: &'static str,
    pub src: &'static str,
    copy: bool,
    clone: bool,
    tag: bool,
    /// `<X as Tr>::Out`, when `Tr` is implemented, and whether it is `Copy`.
    tr: Option<bool>,
    lt: bool,
    sized: bool,
}

const fn inst(dst: &'static str, src: &'static str, copy: bool, clone: bool, tag: bool, tr: Option<bool>, lt: bool, sized: bool) -> Inst {
    Inst { dst, src, copy, clone, tag, tr, lt, sized }
}

/// Types that mint from themselves, for plain parameters.
const PLAIN: &[Inst] = &[
    inst("u8", "u8", true, true, true, Some(true), true, true),
    inst("u16", "u16", true, true, true, Some(true), true, true),
    inst("char", "char", true, true, false, None, false, true),
    inst("Alpha", "Alpha", true, true, true, Some(true), true, true),
    inst("String", "String", false, true, true, Some(false), true, true),
    inst("Vec<u8>", "Vec<u8>", false, true, true, Some(false), true, true),
    inst("Rc<str>", "Rc<str>", false, true, true, Some(false), true, true),
    inst("str", "str", false, false, true, Some(false), true, false),
    inst("[u8]", "[u8]", false, false, true, Some(false), true, false),
];

/// Pairs that convert both ways, for may-borrow parameters.
const PAIRS: &[Inst] = &[
    inst("u8", "u8", true, true, true, Some(true), true, true),
    inst("Alpha", "Alpha", true, true, true, Some(true), true, true),
    inst("String", "String", false, true, true, Some(false), true, true),
    inst("&'X str", "String", false, true, true, Some(false), true, true),
    inst("&'X str", "Box<str>", false, true, true, Some(false), true, true),
    inst("&'X str", "&'Y str", true, true, true, Some(false), true, true),
    inst("Cow<'X, str>", "String", false, true, true, Some(false), true, true),
    inst("&'X [u8]", "Vec<u8>", false, true, true, Some(false), true, true),
    inst("&'X u8", "Box<u8>", false, true, true, Some(true), true, true),
    inst("Option<&'X str>", "Option<String>", false, true, false, None, false, true),
    inst("Vec<&'X str>", "Vec<String>", false, true, false, None, false, true),
];

#[derive(Clone, Copy, PartialEq)]
enum Role {
    Plain,
    /// Plain and possibly unsized: only behind a pointer.
    Unsized,
    MayBorrow,
}

struct Param {
    name: String,
    role: Role,
    mark_on_param: bool,
    inst: Inst,
    /// Bounds written in the parameter list and in the where clause.
    inline_bounds: Vec<String>,
    where_bounds: Vec<String>,
    default: bool,
}

struct ConstParam {
    name: String,
    value: usize,
    default: bool,
}

enum Generic {
    Lifetime,
    Type(usize),
    Const(usize),
}

/// A field type. Parameters are indices into the item's lists.
#[derive(Clone)]
enum Ty {
    /// Text without the item's lifetime or parameters (`u8`, `String`,
    /// `&'static str`, `for<'b> fn(&'b u8) -> &'b u8`).
    Lit { text: &'static str, copy: bool, clone: bool },
    Param(usize),
    Proj { param: usize, qualified: bool },
    /// `&'a X`; the referent mentions neither the lifetime nor a may-borrow
    /// parameter.
    Ref(Box<Ty>),
    Cow(&'static str),
    /// `Option<X>`, `Vec<X>`, `Box<X>`, `Rc<X>`, `Arc<X>`, `PhantomData<X>`.
    Wrap(&'static str, Box<Ty>),
    Result(Box<Ty>, Box<Ty>),
    Tuple(Vec<Ty>),
    Array(Box<Ty>, Option<usize>),
    Slice(Box<Ty>),
    /// The item's own type with its own parameters, written as `Self` or
    /// through a path.
    SelfTy(SelfPath),
    /// `other::Item<X>`: a type of another module with the item's name,
    /// whose one parameter is may-borrow, reached from this module or,
    /// as wrappers of a same-named type write it, from the crate's root
    /// (`crate::item_N::other::Item<X>`, `super::item_N::other::Item<X>`).
    Other(Box<Ty>, OtherPath),
    /// A bare trait object (2015 crates): an index into `BARE_OBJECTS`.
    Bare(usize),
    /// `Text<'a>` (Copy) or `Bytes<'a>`, aliases of the prelude.
    Alias(&'static str),
    /// `text_of!('a)`: a type macro that names the lifetime.
    Macro,
    /// A type invariant or contravariant in the item's lifetime, which
    /// cannot be lent at a shorter one: an index into `NOT_COVARIANT`.
    Invariant(usize),
    /// An item declared earlier in the crate: its index, and whether its
    /// lifetime is `'static` rather than the item's.
    Earlier { index: usize, static_lifetime: bool },
}

/// How a field reaches the same-named type of the `other` module.
#[derive(Clone, Copy, PartialEq)]
enum OtherPath {
    Module,
    Crate,
    Super,
}

/// Bare trait objects as 2015 crates write them (`%` is the item's
/// lifetime): the derive writes them with `dyn`.
const BARE_OBJECTS: &[&str] = &["&% (::std::fmt::Debug + Sync + %)", "&% Box<% + ::std::fmt::Debug>", "Option<&% (Send + Sync)>"];

/// Types that do not coerce to a shorter lifetime (`%` is the item's), and
/// the error rustc gives for them at the field.
const NOT_COVARIANT: &[(&str, Expect)] = &[
    ("&% Cell<&% str>", Expect::NotCovariant),
    ("Option<&% Cell<&% str>>", Expect::NotCovariant),
    ("&% fn(&% u8)", Expect::NotCovariant),
    ("&% dyn Lt<%>", Expect::NotCovariant),
    ("&% mut &% str", Expect::NoConversion),
];

/// An error the derive must give at a field: for what cannot be lent.
#[derive(Clone, Copy, Debug, PartialEq)]
pub enum Expect {
    /// The derive's own: a clone of what names a may-borrow parameter.
    RefusedClone,
    /// The derive's own: a reference to the item's type with a may-borrow
    /// parameter.
    RefusedReference,
    /// rustc's, on the conversion of a field that does not coerce to the
    /// shorter borrow.
    NotCovariant,
    /// rustc's, on a field no conversion exists for (`&mut`).
    NoConversion,
    /// rustc's, on the derive's check of a path from the crate's root that
    /// is the item itself written in full.
    WrittenInFull,
}

impl Expect {
    /// Whether an error (its code and main message) is this one.
    pub fn matches(self, code: &str, message: &str) -> bool {
        match self {
            Expect::RefusedClone => message.starts_with("#[mintlend(clone)] on a field that names a may_borrow parameter"),
            Expect::RefusedReference => message.starts_with("a reference to the item's own type cannot be lent"),
            Expect::NotCovariant => message == "lifetime may not live long enough",
            // The derive's lifetime may be `'ml2` (the item writes `'ml`).
            Expect::NoConversion => code == "E0277" && message.contains(" mut &") && message.contains(" cannot be minted from "),
            Expect::WrittenInFull => code == "E0119" && message.contains("WriteSelfWhereTheItemNamesItself"),
        }
    }

    /// The derive's own refusals, beside which it writes an implementation
    /// that holds: the item still mints at its use site.
    fn is_refusal(self) -> bool {
        matches!(self, Expect::RefusedClone | Expect::RefusedReference)
    }
}

/// How a field names the item's own type.
#[derive(Clone, Copy, PartialEq)]
enum SelfPath {
    /// `Item<…>`
    Bare,
    /// `Self`
    SelfKw,
    /// `self::Item<…>`
    SelfModule,
    /// `crate::item_N::Item<…>`
    Crate,
    /// `super::item_N::Item<…>`
    Super,
}

/// What an earlier item offers to later ones as a field type.
#[derive(Clone)]
pub struct Offer {
    index: usize,
    module: String,
    name: String,
    has_lifetime: bool,
    copy: bool,
    clone: bool,
    /// The instantiation's arguments after the lifetime, fixed.
    args: Vec<String>,
}

/// Names of the derive's own generated parameters and of lifetimes users
/// do write, so that clashes with the generated names are tried too.
const LIFETIMES: &[&str] = &["'a", "'a", "'a", "'src", "'de", "'ml", "'ml_inner", "'ml_any", "'life"];
const TYPE_NAMES: &[&str] = &["T", "U", "V", "W", "K"];
const KEYWORD_NAMES_2015: &[&str] = &["async", "await", "try", "dyn"];

pub struct Item {
    pub module: String,
    pub features: BTreeSet<&'static str>,
    /// Indices (in the crate's item list) of the earlier items it names.
    pub deps: Vec<usize>,
    pub derive_text: String,
    pub baseline_text: String,
    /// The item declaration alone, with the derive, for the expansion tool.
    pub declaration: String,
    /// The errors the derive must give, each with its line in
    /// `derive_text` (0 for the first): for fields that cannot be lent.
    pub expected: Vec<(usize, Expect)>,
    pub offer: Option<Offer>,
}

struct Ctx<'c> {
    module: String,
    lifetime: Option<String>,
    params: Vec<Param>,
    consts: Vec<ConstParam>,
    earlier: &'c [Offer],
    /// Copy form: no lifetime and no may-borrow parameter.
    copy_form: bool,
    clone_form: bool,
    /// How many fields name the item's own type.
    self_used: usize,
    /// Whether a field names `other::Item`, which the module then declares.
    other_used: bool,
    /// May-borrow parameters used behind a reference.
    behind_ref: BTreeSet<usize>,
    features: BTreeSet<&'static str>,
    deps: BTreeSet<usize>,
}

/// How a type is written: in the item, or at the use site with concrete
/// arguments on the result's side or the source's.
#[derive(Clone, Copy, PartialEq)]
enum Side {
    Definition,
    Result,
    Source,
}

struct Render<'r> {
    ctx: &'r Ctx<'r>,
    side: Side,
    item_name: &'r str,
    source_lifetime: &'r str,
}

impl Render<'_> {
    fn lifetime(&self) -> String {
        match self.side {
            Side::Definition => self.ctx.lifetime.clone().unwrap_or_default(),
            Side::Result => "'x".to_owned(),
            Side::Source => self.source_lifetime.to_owned(),
        }
    }

    fn param(&self, index: usize) -> String {
        let param = &self.ctx.params[index];
        match self.side {
            Side::Definition => param.name.clone(),
            Side::Result => param.inst.dst.replace("'X", "'x"),
            Side::Source => param.inst.src.replace("'Y", "'y"),
        }
    }

    fn item_args(&self) -> String {
        let mut args = Vec::new();
        if self.ctx.lifetime.is_some() {
            args.push(self.lifetime());
        }
        for generic in generics_order(self.ctx) {
            match generic {
                Generic::Lifetime => {}
                Generic::Type(i) => args.push(self.param(i)),
                Generic::Const(i) => args.push(match self.side {
                    Side::Definition => self.ctx.consts[i].name.clone(),
                    _ => self.ctx.consts[i].value.to_string(),
                }),
            }
        }
        if args.is_empty() {
            String::new()
        } else {
            format!("<{}>", args.join(", "))
        }
    }

    fn ty(&self, ty: &Ty) -> String {
        match ty {
            Ty::Lit { text, .. } => (*text).to_owned(),
            Ty::Param(i) => self.param(*i),
            Ty::Proj { param, qualified } => {
                if self.side == Side::Definition && !qualified {
                    format!("{}::Out", self.param(*param))
                } else {
                    format!("<{} as Tr>::Out", self.param(*param))
                }
            }
            Ty::Ref(inner) => format!("&{} {}", self.lifetime(), self.ty(inner)),
            Ty::Cow(b) => format!("Cow<{}, {b}>", self.lifetime()),
            Ty::Wrap(w, inner) => format!("{w}<{}>", self.ty(inner)),
            Ty::Result(a, b) => format!("Result<{}, {}>", self.ty(a), self.ty(b)),
            Ty::Tuple(items) => {
                let inner: Vec<String> = items.iter().map(|t| self.ty(t)).collect();
                if items.len() == 1 {
                    format!("({},)", inner[0])
                } else {
                    format!("({})", inner.join(", "))
                }
            }
            Ty::Array(inner, len) => {
                let len = match len {
                    Some(c) => match self.side {
                        Side::Definition => self.ctx.consts[*c].name.clone(),
                        _ => self.ctx.consts[*c].value.to_string(),
                    },
                    None => "2".to_owned(),
                };
                format!("[{}; {len}]", self.ty(inner))
            }
            Ty::Slice(inner) => format!("[{}]", self.ty(inner)),
            Ty::SelfTy(SelfPath::SelfKw) if self.side == Side::Definition => "Self".to_owned(),
            Ty::SelfTy(path) => {
                let prefix = match (path, self.side) {
                    (_, Side::Result | Side::Source) | (SelfPath::Bare | SelfPath::SelfKw, _) => String::new(),
                    (SelfPath::SelfModule, _) => "self::".to_owned(),
                    (SelfPath::Crate, _) => format!("crate::{}::", self.ctx.module),
                    (SelfPath::Super, _) => format!("super::{}::", self.ctx.module),
                };
                format!("{prefix}{}{}", self.item_name, self.item_args())
            }
            Ty::Other(inner, path) => {
                let prefix = match path {
                    OtherPath::Module => String::new(),
                    OtherPath::Crate => format!("crate::{}::", self.ctx.module),
                    OtherPath::Super => format!("super::{}::", self.ctx.module),
                };
                format!("{prefix}other::{}<{}>", self.item_name, self.ty(inner))
            }
            Ty::Bare(k) => BARE_OBJECTS[*k].replace('%', &self.lifetime()),
            Ty::Invariant(k) => NOT_COVARIANT[*k].0.replace('%', &self.lifetime()),
            Ty::Alias(name) => format!("{name}<{}>", self.lifetime()),
            Ty::Macro => format!("text_of!({})", self.lifetime()),
            Ty::Earlier { index, static_lifetime } => {
                let offer = self.ctx.earlier.iter().find(|o| o.index == *index).expect("offered item");
                let mut args = Vec::new();
                if offer.has_lifetime {
                    args.push(if *static_lifetime { "'static".to_owned() } else { self.lifetime() });
                }
                args.extend(offer.args.iter().cloned());
                let args = if args.is_empty() { String::new() } else { format!("<{}>", args.join(", ")) };
                format!("super::{}::{}{args}", offer.module, offer.name)
            }
        }
    }
}

fn generics_order(ctx: &Ctx) -> Vec<Generic> {
    // Types and consts interleave in the order they were drawn: the
    // lifetime first, then parameters by their position field.
    let mut order = Vec::new();
    if ctx.lifetime.is_some() {
        order.push(Generic::Lifetime);
    }
    let (mut t, mut c) = (0, 0);
    // Deterministic interleaving: a const after every second type, the
    // defaulted const (if any) last.
    while t < ctx.params.len() || c < ctx.consts.len() {
        let const_ready = c < ctx.consts.len() && !ctx.consts[c].default;
        if t < ctx.params.len() && (!const_ready || t % 2 == 0) {
            order.push(Generic::Type(t));
            t += 1;
        } else if c < ctx.consts.len() && (const_ready || t == ctx.params.len()) {
            order.push(Generic::Const(c));
            c += 1;
        } else {
            order.push(Generic::Type(t));
            t += 1;
        }
    }
    order
}

/// Facts about a type, for the generator's choices.
struct Facts {
    mentions_lifetime: bool,
    params: BTreeSet<usize>,
    may_borrow: bool,
    /// The item's own type or an earlier item: minted through the derive.
    self_or_earlier: bool,
    self_ty: bool,
    copy: bool,
    clone: bool,
    has_static: bool,
    has_binder: bool,
}

fn facts(ctx: &Ctx, ty: &Ty) -> Facts {
    let mut f = Facts {
        mentions_lifetime: false,
        params: BTreeSet::new(),
        may_borrow: false,
        self_or_earlier: false,
        self_ty: false,
        copy: true,
        clone: true,
        has_static: false,
        has_binder: false,
    };
    collect(ctx, ty, &mut f);
    f
}

fn collect(ctx: &Ctx, ty: &Ty, f: &mut Facts) {
    match ty {
        Ty::Lit { text, copy, clone } => {
            f.copy &= copy;
            f.clone &= clone;
            f.has_static |= text.contains("'static");
            f.has_binder |= text.contains("for<");
        }
        Ty::Param(i) | Ty::Proj { param: i, .. } => {
            let p = &ctx.params[*i];
            f.params.insert(*i);
            f.may_borrow |= p.role == Role::MayBorrow;
            let (copy, clone) = match ty {
                Ty::Proj { .. } => (p.inst.tr == Some(true), true),
                _ => (p.inst.copy, p.inst.clone),
            };
            f.copy &= copy;
            f.clone &= clone;
        }
        Ty::Ref(inner) => {
            f.mentions_lifetime = true;
            let mut sub = facts(ctx, inner);
            sub.copy = true;
            sub.clone = true;
            merge(f, sub);
        }
        Ty::Cow(_) => {
            f.mentions_lifetime = true;
            f.copy = false;
        }
        Ty::Wrap(w, inner) => {
            let mut sub = facts(ctx, inner);
            match last_segment(w) {
                "PhantomData" => {
                    sub.copy = true;
                    sub.clone = true;
                }
                "Option" => {}
                _ => {
                    sub.copy = false;
                    sub.clone |= matches!(last_segment(w), "Rc" | "Arc");
                }
            }
            merge(f, sub);
        }
        Ty::Result(a, b) => {
            collect(ctx, a, f);
            collect(ctx, b, f);
        }
        Ty::Tuple(items) => items.iter().for_each(|t| collect(ctx, t, f)),
        Ty::Array(inner, _) | Ty::Slice(inner) => collect(ctx, inner, f),
        Ty::Alias(name) => {
            f.mentions_lifetime = true;
            f.copy &= *name == "Text";
        }
        Ty::Macro => f.mentions_lifetime = true,
        Ty::Invariant(_) => {
            f.mentions_lifetime = true;
            f.copy = false;
            f.clone = false;
        }
        // The item's own type does not count as a use of its parameters
        // (rustc wants each used elsewhere), but it is converted.
        Ty::SelfTy(_) => {
            f.self_or_earlier = true;
            f.self_ty = true;
            f.copy = false;
            f.clone &= ctx.clone_form;
        }
        // Converted through its own derive, which the baseline lacks.
        Ty::Bare(_) => f.mentions_lifetime = true,
        Ty::Other(inner, _) => {
            let mut sub = facts(ctx, inner);
            sub.self_or_earlier = true;
            sub.copy = false;
            sub.clone = false;
            merge(f, sub);
        }
        Ty::Earlier { index, static_lifetime } => {
            let offer = ctx.earlier.iter().find(|o| o.index == *index).expect("offered item");
            f.self_or_earlier = true;
            f.mentions_lifetime |= offer.has_lifetime && !static_lifetime;
            f.has_static |= offer.has_lifetime && *static_lifetime;
            f.copy &= offer.copy;
            f.clone &= offer.clone;
        }
    }
}

fn merge(f: &mut Facts, sub: Facts) {
    f.mentions_lifetime |= sub.mentions_lifetime;
    f.params.extend(sub.params);
    f.may_borrow |= sub.may_borrow;
    f.self_or_earlier |= sub.self_or_earlier;
    f.self_ty |= sub.self_ty;
    f.copy &= sub.copy;
    f.clone &= sub.clone;
    f.has_static |= sub.has_static;
    f.has_binder |= sub.has_binder;
}

fn last_segment(path: &str) -> &str {
    path.rsplit("::").next().unwrap_or(path)
}

fn lit(text: &'static str, copy: bool, clone: bool) -> Ty {
    Ty::Lit { text, copy, clone }
}

/// Types that mention neither the item's lifetime nor a parameter. At
/// the top of a field they are copied (or cloned); inside a container
/// only those that mint from themselves at any lifetime are drawn, since a
/// container with a lifetime elsewhere converts element by element and
/// `&'static T`, fn pointers and trait objects have no such implementation.
fn plain_leaf(rng: &mut Rng, top: bool) -> Ty {
    // (text, Copy, Clone, mints from itself)
    let leaves: &[(&'static str, bool, bool, bool)] = &[
        ("u8", true, true, true),
        ("u32", true, true, true),
        ("i64", true, true, true),
        ("bool", true, true, true),
        ("char", true, true, true),
        ("f32", true, true, true),
        ("()", true, true, true),
        ("String", false, true, true),
        ("&'static str", true, true, false),
        ("&'static [&'static str]", true, true, false),
        ("Box<str>", false, true, true),
        ("Rc<str>", false, true, true),
        ("Vec<&'static str>", false, true, false),
        ("Option<&'static str>", true, true, false),
        ("fn(u8) -> u8", true, true, false),
        ("for<'b> fn(&'b u8) -> &'b u8", true, true, false),
        ("for<'b, 'c> fn(&'b u8, &'c str) -> &'b u8", true, true, false),
        // Binders spelled like the lifetimes the derive declares.
        ("for<'ml> fn(&'ml u8) -> &'ml u8", true, true, false),
        ("for<'ml_inner, 'ml_any> fn(&'ml_inner u8, &'ml_any str)", true, true, false),
        ("fn(&u8) -> &u8", true, true, false),
        ("&'static dyn for<'b> Fn(&'b str)", true, true, false),
        ("&'static (dyn for<'b> Fn(&'b str) -> &'b str + Sync)", true, true, false),
        ("std::num::NonZeroU32", true, true, true),
        ("std::time::Duration", true, true, true),
        ("*const u8", true, true, true),
        ("Alpha", true, true, true),
        ("PhantomData<fn(&'static str)>", true, true, false),
    ];
    loop {
        let (text, copy, clone, mints) = *rng.pick(leaves);
        if top || mints {
            return lit(text, copy, clone);
        }
    }
}

/// What may stand behind `&'a`: the same type on both sides.
fn referent(ctx: &mut Ctx, rng: &mut Rng) -> Ty {
    let plain: Vec<usize> = (0..ctx.params.len()).filter(|&i| ctx.params[i].role != Role::MayBorrow).collect();
    if rng.percent(12) {
        // Trait objects in parentheses, with their lifetime elided or
        // written, and binders spelled like the derive's own lifetimes.
        let objects: &[&'static str] = &[
            "(dyn Fn(u8) -> u8 + Send)",
            "(dyn Fn(&str) -> usize + Send + Sync)",
            "(dyn std::fmt::Debug + 'static)",
            "(dyn for<'ml> Fn(&'ml str) -> &'ml str + Sync)",
            "for<'ml_any> fn(&'ml_any u8) -> &'ml_any u8",
            "dyn for<'ml_inner> Fn(&'ml_inner str)",
        ];
        let text = *rng.pick(objects);
        return lit(text, text.starts_with("for<"), text.starts_with("for<"));
    }
    match rng.below(14) {
        0 => lit("str", false, false),
        1 => Ty::Slice(Box::new(lit("u8", true, true))),
        2 => lit("u32", true, true),
        3 => Ty::Slice(Box::new(lit("&'static str", true, true))),
        4 => lit("String", false, true),
        5 => lit("dyn for<'b> Fn(&'b str)", false, false),
        6 => lit("for<'b> fn(&'b u8) -> &'b u8", true, true),
        7 => lit("Vec<u8>", false, true),
        8 if !ctx.consts.is_empty() => Ty::Array(Box::new(lit("u8", true, true)), Some(rng.below(ctx.consts.len()))),
        9 | 10 if !plain.is_empty() => {
            let p = *rng.pick(&plain);
            match rng.below(4) {
                0 if ctx.params[p].role == Role::Plain => Ty::Slice(Box::new(Ty::Param(p))),
                1 if has_tr(&ctx.params[p]) => Ty::Proj { param: p, qualified: rng.percent(50) },
                _ => Ty::Param(p),
            }
        }
        11 => {
            let offers: Vec<Offer> = ctx.earlier.iter().filter(|o| o.has_lifetime).cloned().collect();
            if offers.is_empty() {
                lit("[&'static str]", false, false)
            } else {
                let offer = rng.pick(&offers).clone();
                ctx.deps.insert(offer.index);
                Ty::Earlier { index: offer.index, static_lifetime: true }
            }
        }
        _ => lit("&'static str", true, true),
    }
}

/// A field type at an element position: the item's lifetime and
/// may-borrow parameters allowed.
fn element(ctx: &mut Ctx, rng: &mut Rng, depth: usize) -> Ty {
    let has_lifetime = ctx.lifetime.is_some();
    let choice = rng.below(if depth >= 2 { 8 } else { 21 });
    match choice {
        0 | 1 => plain_leaf(rng, depth == 0),
        2 | 3 if has_lifetime => {
            let inner = referent(ctx, rng);
            Ty::Ref(Box::new(inner))
        }
        4 if has_lifetime => match rng.below(10) {
            0 => Ty::Alias(if rng.percent(50) { "Text" } else { "Bytes" }),
            1 if rng.percent(40) => Ty::Macro,
            _ => Ty::Cow(if rng.percent(70) { "str" } else { "[u8]" }),
        },
        4 if !ctx.params.is_empty() => Ty::Param(rng.below(ctx.params.len())),
        5 | 6 if !ctx.params.is_empty() => {
            let p = rng.below(ctx.params.len());
            match ctx.params[p].role {
                Role::Unsized => pointer_to(ctx, rng, p),
                _ if has_tr(&ctx.params[p]) && rng.percent(30) => Ty::Proj { param: p, qualified: rng.percent(40) },
                _ => Ty::Param(p),
            }
        }
        7 if has_lifetime && depth == 0 => {
            let lits: &[&'static str] = &["for<'b> fn(&'b u8) -> &'b u8", "dyn for<'b> Fn(&'b str)", "[&'static str]"];
            let text = *rng.pick(lits);
            Ty::Ref(Box::new(lit(text, !text.starts_with("dyn") && !text.starts_with('['), false)))
        }
        8 | 9 => Ty::Wrap(if rng.percent(85) { "Option" } else { "::core::option::Option" }, Box::new(element(ctx, rng, depth + 1))),
        10 => Ty::Wrap(if rng.percent(85) { "Vec" } else { "std::vec::Vec" }, Box::new(element(ctx, rng, depth + 1))),
        11 => Ty::Wrap(if rng.percent(85) { "Box" } else { "std::boxed::Box" }, Box::new(element(ctx, rng, depth + 1))),
        12 => {
            let n = 1 + rng.below(3);
            Ty::Tuple((0..n).map(|_| element(ctx, rng, depth + 1)).collect())
        }
        13 => {
            let len = if !ctx.consts.is_empty() && rng.percent(50) { Some(rng.below(ctx.consts.len())) } else { None };
            Ty::Array(Box::new(element(ctx, rng, depth + 1)), len)
        }
        14 => Ty::Result(Box::new(element(ctx, rng, depth + 1)), Box::new(plain_leaf(rng, false))),
        15 => {
            let inner = if has_lifetime && rng.percent(50) {
                Ty::Ref(Box::new(referent(ctx, rng)))
            } else {
                element(ctx, rng, depth + 1)
            };
            Ty::Wrap("PhantomData", Box::new(inner))
        }
        16 if !ctx.earlier.is_empty() => {
            let usable: Vec<Offer> = ctx.earlier.iter().filter(|o| !o.has_lifetime || has_lifetime).cloned().collect();
            if usable.is_empty() {
                return plain_leaf(rng, depth == 0);
            }
            let offer = rng.pick(&usable).clone();
            ctx.deps.insert(offer.index);
            Ty::Earlier { index: offer.index, static_lifetime: false }
        }
        17 if depth == 0 && (ctx.self_used == 0 || (ctx.self_used == 1 && rng.percent(25))) && (!ctx.copy_form || ctx.clone_form) => {
            ctx.self_used += 1;
            // From the crate's root the item is taken for another type where
            // it is converted (cannot_be_lent tries that); the copy form
            // converts nothing.
            let path = if rng.percent(30) {
                SelfPath::SelfKw
            } else if ctx.copy_form {
                *rng.pick(&[SelfPath::Bare, SelfPath::Bare, SelfPath::SelfModule, SelfPath::Crate, SelfPath::Super])
            } else {
                *rng.pick(&[SelfPath::Bare, SelfPath::Bare, SelfPath::SelfModule])
            };
            let wrapped = Ty::SelfTy(path);
            match rng.below(3) {
                0 => Ty::Wrap("Option", Box::new(Ty::Wrap("Box", Box::new(wrapped)))),
                1 => Ty::Wrap("Vec", Box::new(wrapped)),
                _ => Ty::Wrap("Option", Box::new(Ty::Wrap("Box", Box::new(wrapped)))),
            }
        }
        // A type of another module named like the item, holding one of
        // the item's parameters.
        19 if !ctx.copy_form && rng.percent(50) => {
            let sized: Vec<usize> = (0..ctx.params.len()).filter(|&i| ctx.params[i].role != Role::Unsized).collect();
            if sized.is_empty() {
                return plain_leaf(rng, depth == 0);
            }
            ctx.other_used = true;
            let path = *rng.pick(&[OtherPath::Module, OtherPath::Crate, OtherPath::Super]);
            ctx.features.insert(if path == OtherPath::Module { "same-named-in-module" } else { "same-named-from-root" });
            Ty::Other(Box::new(Ty::Param(*rng.pick(&sized))), path)
        }
        // A may-borrow parameter behind a reference that names the
        // lifetime: it converts only to itself, so only for a pair of one
        // type (`u8` from `u8`).
        19 if has_lifetime => {
            let same: Vec<usize> = (0..ctx.params.len())
                .filter(|&i| ctx.params[i].role == Role::MayBorrow && ctx.params[i].inst.dst == ctx.params[i].inst.src)
                .collect();
            if same.is_empty() {
                return plain_leaf(rng, depth == 0);
            }
            let p = *rng.pick(&same);
            ctx.behind_ref.insert(p);
            let inner = Ty::Param(p);
            Ty::Ref(Box::new(if rng.percent(50) { Ty::Wrap("Option", Box::new(Ty::Ref(Box::new(inner)))) } else { inner }))
        }
        18 => {
            let plain: Vec<usize> = (0..ctx.params.len()).filter(|&i| ctx.params[i].role != Role::MayBorrow).collect();
            if plain.is_empty() {
                plain_leaf(rng, depth == 0)
            } else {
                let p = *rng.pick(&plain);
                Ty::Wrap(if rng.percent(50) { "Rc" } else { "Arc" }, Box::new(Ty::Param(p)))
            }
        }
        _ => plain_leaf(rng, depth == 0),
    }
}

fn has_tr(p: &Param) -> bool {
    p.inline_bounds.iter().chain(&p.where_bounds).any(|b| b == "Tr")
}

/// A use of a parameter that may be unsized: only behind a pointer.
fn pointer_to(ctx: &Ctx, rng: &mut Rng, p: usize) -> Ty {
    let target = Box::new(Ty::Param(p));
    if ctx.copy_form {
        return Ty::Wrap("PhantomData", target);
    }
    match rng.below(4) {
        0 | 1 if ctx.lifetime.is_some() => Ty::Ref(target),
        0 => Ty::Wrap("Box", target),
        2 => Ty::Wrap("Rc", target),
        _ => Ty::Wrap(if rng.percent(50) { "Arc" } else { "Box" }, target),
    }
}

/// A use of parameter `p` that is valid for its role: used to make sure
/// every parameter appears in a field.
fn use_of(ctx: &Ctx, rng: &mut Rng, p: usize) -> Ty {
    match ctx.params[p].role {
        Role::Unsized => pointer_to(ctx, rng, p),
        Role::MayBorrow => match rng.below(5) {
            0 => Ty::Wrap("Option", Box::new(Ty::Param(p))),
            1 => Ty::Wrap("Vec", Box::new(Ty::Param(p))),
            2 => Ty::Tuple(vec![Ty::Param(p), lit("u8", true, true)]),
            _ => Ty::Param(p),
        },
        Role::Plain => match rng.below(4) {
            0 if ctx.lifetime.is_some() => Ty::Ref(Box::new(Ty::Param(p))),
            1 => Ty::Wrap("PhantomData", Box::new(Ty::Param(p))),
            _ => Ty::Param(p),
        },
    }
}

/// Whether the type is allowed where the generator put it: may-borrow
/// parameters only where the result's and the source's types convert
/// element by element; nothing that must be `Copy` in the copy form is not.
fn valid_field(ctx: &Ctx, ty: &Ty) -> bool {
    fn may_borrow_only_elementwise(ctx: &Ctx, ty: &Ty, behind_pointer: bool) -> bool {
        match ty {
            // Behind a reference it converts only to itself.
            Ty::Param(i) if ctx.behind_ref.contains(i) => true,
            Ty::Param(i) | Ty::Proj { param: i, .. } => !(behind_pointer && ctx.params[*i].role == Role::MayBorrow),
            Ty::Ref(inner) | Ty::Slice(inner) | Ty::Other(inner, _) => {
                may_borrow_only_elementwise(ctx, inner, behind_pointer || !matches!(ty, Ty::Other(..)))
            }
            Ty::Wrap(w, inner) => may_borrow_only_elementwise(ctx, inner, behind_pointer || matches!(last_segment(w), "Rc" | "Arc")),
            Ty::Result(a, b) => may_borrow_only_elementwise(ctx, a, behind_pointer) && may_borrow_only_elementwise(ctx, b, behind_pointer),
            Ty::Tuple(items) => items.iter().all(|t| may_borrow_only_elementwise(ctx, t, behind_pointer)),
            Ty::Array(inner, _) => may_borrow_only_elementwise(ctx, inner, behind_pointer),
            // The item's own type holds its may-borrow parameters element
            // by element by construction; behind `Rc` it would not convert.
            Ty::SelfTy(_) => !behind_pointer || ctx.params.iter().all(|p| p.role != Role::MayBorrow),
            _ => true,
        }
    }
    fn unsized_behind_pointer(ctx: &Ctx, ty: &Ty, behind_pointer: bool) -> bool {
        match ty {
            Ty::Param(i) => behind_pointer || ctx.params[*i].role != Role::Unsized,
            Ty::Proj { .. } => true,
            Ty::Ref(inner) => unsized_behind_pointer(ctx, inner, true),
            Ty::Wrap(w, inner) => {
                // PhantomData<T> of an unsized T does not mint; Box<T> of
                // an unsized T only for str and slices.
                let pointer = matches!(last_segment(w), "Rc" | "Arc" | "Box") || (last_segment(w) == "PhantomData" && ctx.copy_form);
                unsized_behind_pointer(ctx, inner, pointer)
            }
            Ty::Result(a, b) => unsized_behind_pointer(ctx, a, false) && unsized_behind_pointer(ctx, b, false),
            Ty::Tuple(items) => items.iter().all(|t| unsized_behind_pointer(ctx, t, false)),
            Ty::Array(inner, _) | Ty::Slice(inner) | Ty::Other(inner, _) => unsized_behind_pointer(ctx, inner, false),
            _ => true,
        }
    }
    may_borrow_only_elementwise(ctx, ty, false) && unsized_behind_pointer(ctx, ty, false)
}

struct Field {
    name: Option<String>,
    ty: Ty,
    clone: bool,
    attrs: Vec<&'static str>,
    /// The error the derive must give at this field.
    expect: Option<Expect>,
}

struct Variant {
    name: String,
    /// `None` for a unit variant; `Some(true)` for named fields.
    named: Option<bool>,
    fields: Vec<Field>,
    discriminant: Option<&'static str>,
}

const FIELD_NAMES: &[&str] = &["a", "b", "text", "value", "next", "r#type", "this", "count", "r#match", "inner"];

fn gen_field(ctx: &mut Ctx, rng: &mut Rng, named: bool, index: usize) -> Field {
    let mut ty = element(ctx, rng, 0);
    for _ in 0..6 {
        if valid_field(ctx, &ty) {
            break;
        }
        ty = element(ctx, rng, 0);
    }
    if !valid_field(ctx, &ty) {
        ty = lit("u8", true, true);
    }
    let name = named.then(|| {
        let base = FIELD_NAMES[(index + rng.below(3)) % FIELD_NAMES.len()];
        if index < FIELD_NAMES.len() && rng.percent(70) {
            FIELD_NAMES[index].to_owned()
        } else {
            format!("{}_{index}", base.trim_start_matches("r#"))
        }
    });
    let mut attrs = Vec::new();
    if rng.percent(8) {
        attrs.push("/// A field.");
    }
    if rng.percent(4) {
        attrs.push("#[allow(dead_code)]");
    }
    Field { name, ty, clone: false, attrs, expect: None }
}

/// Decides the clone marks (and the copy form's clone form) once the
/// fields are known.
fn mark_clones(ctx: &mut Ctx, rng: &mut Rng, variants: &mut [Variant]) {
    for variant in variants.iter_mut() {
        for field in &mut variant.fields {
            let f = facts(ctx, &field.ty);
            let converted = f.mentions_lifetime || !f.params.is_empty() || f.self_ty;
            let must_clone = if ctx.copy_form { !f.copy } else { !converted && !f.copy };
            // A clone of a field that mentions a may-borrow parameter has the
            // source's type, not the result's.
            let may_clone = f.clone && !f.may_borrow && (ctx.copy_form || !f.self_or_earlier);
            field.clone = must_clone || (may_clone && rng.percent(10));
            if field.clone && !may_clone {
                // Cannot be cloned either: make it plainly copyable.
                field.ty = lit("u32", true, true);
                field.clone = false;
            }
        }
    }
    if ctx.copy_form {
        ctx.clone_form = variants.iter().any(|v| v.fields.iter().any(|f| f.clone));
    }
}

/// Now and then a field that cannot be lent, which the derive must report
/// at the field: a clone of what names a may-borrow parameter, a
/// reference to the item's own type with a may-borrow parameter, or a type
/// that is not covariant in the lifetime.
fn cannot_be_lent(ctx: &mut Ctx, rng: &mut Rng) -> Option<Field> {
    let may_borrow: Vec<usize> = (0..ctx.params.len()).filter(|&i| ctx.params[i].role == Role::MayBorrow).collect();
    let field = |ty: Ty, clone: bool, expect: Expect| Field { name: None, ty, clone, attrs: vec![], expect: Some(expect) };
    let roll = rng.below(100);
    if !may_borrow.is_empty() && roll < 3 {
        let p = Ty::Param(*rng.pick(&may_borrow));
        let ty = match rng.below(3) {
            0 => Ty::Wrap("Vec", Box::new(p)),
            1 => Ty::Wrap("Option", Box::new(p)),
            _ => p,
        };
        ctx.features.insert("clone-of-may-borrow");
        return Some(field(ty, true, Expect::RefusedClone));
    }
    if !may_borrow.is_empty() && ctx.lifetime.is_some() && roll < 6 {
        let path = *rng.pick(&[SelfPath::SelfKw, SelfPath::SelfKw, SelfPath::Bare, SelfPath::SelfModule]);
        let reference = Ty::Ref(Box::new(Ty::SelfTy(path)));
        let ty = if rng.percent(50) { Ty::Wrap("Option", Box::new(reference)) } else { reference };
        ctx.features.insert("ref-to-Self-may-borrow");
        return Some(field(ty, false, Expect::RefusedReference));
    }
    if ctx.lifetime.is_some() && roll < 10 {
        let k = rng.below(NOT_COVARIANT.len());
        return Some(field(Ty::Invariant(k), false, NOT_COVARIANT[k].1));
    }
    if !ctx.copy_form && roll < 13 {
        let path = *rng.pick(&[SelfPath::Crate, SelfPath::Super]);
        ctx.features.insert("Self-written-in-full");
        return Some(field(Ty::Wrap("Option", Box::new(Ty::Wrap("Box", Box::new(Ty::SelfTy(path))))), false, Expect::WrittenInFull));
    }
    None
}

/// Fields of shapes that need no error: a clone-marked reference to the
/// item (its bound names the source item type; the clone coerces to the
/// shorter borrow only in an item covariant in its lifetime), and in a 2015
/// crate a bare trait object.
fn more_lendable_fields(ctx: &mut Ctx, rng: &mut Rng, edition_2015: bool, covariant: bool) -> Vec<Field> {
    let mut fields = Vec::new();
    let field = |ty: Ty, clone: bool| Field { name: None, ty, clone, attrs: vec![], expect: None };
    let may_borrow = ctx.params.iter().any(|p| p.role == Role::MayBorrow);
    if ctx.lifetime.is_some() && !may_borrow && covariant && rng.percent(5) {
        let item = Ty::SelfTy(*rng.pick(&[SelfPath::SelfKw, SelfPath::Bare]));
        let ty = match rng.below(3) {
            0 => Ty::Ref(Box::new(item)),
            1 => Ty::Ref(Box::new(Ty::Slice(Box::new(item)))),
            _ => Ty::Wrap("Option", Box::new(Ty::Ref(Box::new(item)))),
        };
        ctx.features.insert("clone-of-Self-reference");
        fields.push(field(ty, true));
    }
    if edition_2015 && ctx.lifetime.is_some() && rng.percent(10) {
        ctx.features.insert("bare-trait-object");
        fields.push(field(Ty::Bare(rng.below(BARE_OBJECTS.len())), false));
    }
    fields
}

fn choose_bounds(ctx: &Ctx, rng: &mut Rng, p: &Param, lifetime: Option<&str>) -> (Vec<String>, Vec<String>, BTreeSet<&'static str>) {
    let mut inst = p.inst;
    // A projection makes the item invariant in the parameter, and a pair
    // of two lifetimes needs the source shortened to the borrow's.
    if inst.src.contains("'Y") {
        inst.tr = None;
    }
    let mut features = BTreeSet::new();
    let mut candidates: Vec<String> = Vec::new();
    if inst.tag {
        candidates.push("Tag".into());
    }
    if inst.tr.is_some() {
        candidates.push("Tr".into());
    }
    if inst.clone && inst.sized {
        candidates.push("Clone".into());
    }
    if inst.copy && rng.percent(50) {
        candidates.push("Copy".into());
    }
    candidates.push("std::fmt::Debug".into());
    if inst.lt {
        match lifetime {
            Some(l) => {
                candidates.push(format!("Lt<{l}>"));
                candidates.push(format!("Lt<{l}>"));
            }
            None => candidates.push("Lt<'static>".into()),
        }
    }
    if let Some(l) = lifetime {
        candidates.push(l.to_owned());
    }
    let mut chosen: Vec<String> = Vec::new();
    let count = rng.below(3);
    for _ in 0..count {
        let c = rng.pick(&candidates).clone();
        if !chosen.contains(&c) {
            chosen.push(c);
        }
    }
    // `Tr` is needed for the projections the fields may use.
    if inst.tr.is_some() && !chosen.iter().any(|c| c == "Tr") && rng.percent(60) {
        chosen.push("Tr".into());
    }
    for c in &chosen {
        if c.starts_with("Lt<") && lifetime.is_some() {
            features.insert("bound-names-lifetime");
        }
    }
    let mut inline = Vec::new();
    let mut where_ = Vec::new();
    for c in chosen {
        if rng.percent(30) {
            where_.push(c);
        } else {
            inline.push(c);
        }
    }
    let unsized_mark = p.role == Role::Unsized || (p.role == Role::MayBorrow && rng.percent(4));
    if unsized_mark {
        if rng.percent(50) {
            where_.push("?Sized".into());
            features.insert("where-?Sized");
        } else {
            inline.insert(rng.below(inline.len() + 1), "?Sized".into());
            features.insert("?Sized");
        }
    }
    if lifetime.is_some() && inst.lt && !inline.iter().chain(&where_).any(|b| b.starts_with("Lt<")) && rng.percent(8) {
        // A higher-ranked predicate, written by the user, its binder at
        // times spelled like a lifetime of the derive's.
        let binder = *rng.pick(&["'b", "'b", "'ml", "'ml_inner", "'ml_any"]);
        if Some(binder) != lifetime {
            where_.push(format!("for<{binder}> Lt<{binder}>"));
            features.insert(if binder == "'b" { "hrtb-where" } else { "derive-names-as-binders" });
        }
    }
    // Bounds that name a may-borrow parameter beside the lifetime (always
    // held: the prelude implements them for every type).
    let companions: Vec<&str> = ctx.params.iter().filter(|q| q.role == Role::MayBorrow && q.name != p.name).map(|q| q.name.as_str()).collect();
    if let (Some(l), false) = (lifetime, companions.is_empty()) {
        let m = *rng.pick(&companions);
        if inst.lt && rng.percent(12) {
            where_.push(format!("Lt<{l}> + Holds<{m}>"));
            features.insert("mixed-bounds");
        }
        if rng.percent(10) {
            inline.push(format!("LtHolds<{l}, {m}>"));
            features.insert("lt-companion-bound");
        }
    }
    // `Self` inside a may-borrow parameter's bound: the source item type on
    // the source side.
    if p.role == Role::MayBorrow && rng.percent(8) {
        if rng.percent(50) {
            inline.push("Holds<Self>".into());
        } else {
            where_.push("Holds<Self>".into());
        }
        features.insert("Self-in-bound");
    }
    (inline, where_, features)
}

/// Draws one item. `earlier` is what the crate's previous items offer.
pub fn item(rng: &mut Rng, index: usize, earlier: &[Offer], edition_2015: bool) -> Item {
    let module = format!("item_{index}");
    let shape = rng.below(10); // 0-5 named struct, 6-7 tuple struct, 8 unit struct, 9 enum... adjusted below
    let is_enum = shape >= 7;
    let is_unit = shape == 6 && rng.percent(40);
    let lifetime = if !is_unit && rng.percent(65) { Some((*rng.pick(LIFETIMES)).to_owned()) } else { None };
    let mut features: BTreeSet<&'static str> = BTreeSet::new();

    // Parameters and their instantiations.
    let type_count = if is_unit { 0 } else { [0, 1, 1, 1, 2, 2, 3][rng.below(7)] };
    let mut params: Vec<Param> = Vec::new();
    let mut names: Vec<&str> = TYPE_NAMES.to_vec();
    let keyword_names = edition_2015 && rng.percent(40);
    for i in 0..type_count {
        let may_borrow = rng.percent(if lifetime.is_some() { 25 } else { 35 });
        let name = if keyword_names && i < KEYWORD_NAMES_2015.len() && rng.percent(70) {
            features.insert("2015-keyword-name");
            KEYWORD_NAMES_2015[(i + rng.below(KEYWORD_NAMES_2015.len())) % KEYWORD_NAMES_2015.len()].to_owned()
        } else {
            let n = rng.below(names.len());
            names.remove(n).to_owned()
        };
        if params.iter().any(|p| p.name == name) {
            continue;
        }
        let (role, inst) = if may_borrow {
            (Role::MayBorrow, *rng.pick(PAIRS))
        } else {
            let inst = *rng.pick(PLAIN);
            let role = if !inst.sized || rng.percent(10) { Role::Unsized } else { Role::Plain };
            (role, inst)
        };
        params.push(Param { name, role, mark_on_param: rng.percent(50), inst, inline_bounds: vec![], where_bounds: vec![], default: false });
    }
    // A parameter named like the one the derive makes for a may-borrow
    // parameter's source side.
    if let Some(m) = params.iter().find(|p| p.role == Role::MayBorrow).map(|p| p.name.clone()) {
        if rng.percent(3) && !m.chars().next().is_some_and(|c| c.is_lowercase()) {
            features.insert("param-named-like-generated");
            params.push(Param { name: format!("{m}MLParamC"), role: Role::Plain, mark_on_param: false, inst: PLAIN[0], inline_bounds: vec![], where_bounds: vec![], default: false });
        }
    }
    let copy_form = lifetime.is_none() && params.iter().all(|p| p.role != Role::MayBorrow);
    if copy_form {
        // Parameters are `Copy + 'static` (or `Clone + 'static`) there.
        let clone_form_params = rng.percent(30);
        for p in &mut params {
            if !p.inst.copy && !(clone_form_params && p.inst.clone) {
                let pool: Vec<Inst> = PLAIN.iter().copied().filter(|i| i.copy).collect();
                p.inst = *rng.pick(&pool);
            }
            if p.role == Role::Unsized && !p.inst.sized {
                p.role = Role::Plain;
            }
        }
    }
    let const_count = [0, 0, 0, 1, 1, 2][rng.below(6)];
    let mut consts: Vec<ConstParam> = (0..const_count)
        .map(|i| ConstParam { name: ["N", "M"][i].to_owned(), value: 1 + rng.below(3), default: false })
        .collect();
    if let Some(last) = consts.last_mut() {
        last.default = rng.percent(25);
    }
    if !params.is_empty() || !consts.is_empty() {
        features.insert(if consts.is_empty() { "type-params" } else { "const-params" });
    }

    let mut ctx = Ctx {
        module: module.clone(),
        lifetime,
        params,
        consts,
        earlier,
        copy_form,
        clone_form: false,
        self_used: 0,
        other_used: false,
        behind_ref: BTreeSet::new(),
        features: BTreeSet::new(),
        deps: BTreeSet::new(),
    };
    if !ctx.consts.iter().any(|c| c.default) {
        if let Some(Generic::Type(last)) = generics_order(&ctx).last() {
            let p = &mut ctx.params[*last];
            if !p.inst.dst.contains('\'') && p.inst.sized && rng.percent(20) {
                p.default = true;
                features.insert("type-param-default");
            }
        }
    }
    let lifetime_name = ctx.lifetime.clone();
    for i in 0..ctx.params.len() {
        let (inline, where_, f) = choose_bounds(&ctx, rng, &ctx.params[i], lifetime_name.as_deref());
        ctx.params[i].inline_bounds = inline;
        ctx.params[i].where_bounds = where_;
        features.extend(f);
    }

    // Variants and fields.
    let mut variants: Vec<Variant> = Vec::new();
    let variant_count = if is_enum { 1 + rng.below(4) } else { 1 };
    for v in 0..variant_count {
        let named = if is_unit {
            None
        } else if is_enum {
            [Some(true), Some(false), None][rng.below(3)]
        } else {
            Some(shape < 4)
        };
        let field_count = match named {
            None => 0,
            Some(_) => 1 + rng.below(4),
        };
        let fields = (0..field_count).map(|i| gen_field(&mut ctx, rng, named == Some(true), i)).collect();
        let name = ["A", "B", "Some", "Cons", "Nil"][v].to_owned();
        variants.push(Variant { name, named, fields, discriminant: None });
    }
    // Every parameter and the lifetime must be used.
    let fieldful = variants.iter().position(|v| v.named.is_some());
    if !is_unit {
        let target = match fieldful {
            Some(v) => v,
            None => {
                variants[0].named = Some(false);
                0
            }
        };
        for p in 0..ctx.params.len() {
            let used = variants.iter().any(|v| v.fields.iter().any(|f| facts(&ctx, &f.ty).params.contains(&p)));
            if !used {
                let ty = use_of(&ctx, rng, p);
                let named = variants[target].named == Some(true);
                let index = variants[target].fields.len();
                let name = named.then(|| format!("p{index}"));
                variants[target].fields.push(Field { name, ty, clone: false, attrs: vec![], expect: None });
            }
        }
        if ctx.lifetime.is_some() {
            let used = variants.iter().any(|v| v.fields.iter().any(|f| facts(&ctx, &f.ty).mentions_lifetime));
            if !used {
                let named = variants[target].named == Some(true);
                let index = variants[target].fields.len();
                let name = named.then(|| format!("s{index}"));
                variants[target].fields.push(Field { name, ty: Ty::Ref(Box::new(lit("str", false, false))), clone: false, attrs: vec![], expect: None });
            }
        }
    }
    if is_enum && variants.iter().all(|v| v.named.is_none()) && ctx.params.is_empty() && ctx.lifetime.is_none() && rng.percent(50) {
        for (i, v) in variants.iter_mut().enumerate() {
            v.discriminant = Some(["1", "2 + 1", "{ 4 }", "7"][i]);
        }
        features.insert("discriminants");
    }
    mark_clones(&mut ctx, rng, &mut variants);
    if !is_unit {
        let target = variants.iter().position(|v| v.named.is_some()).unwrap_or(0);
        let mut covariant = true;
        if let Some(field) = cannot_be_lent(&mut ctx, rng) {
            let mut field = field;
            covariant = !matches!(field.expect, Some(Expect::NotCovariant | Expect::NoConversion));
            let named = variants[target].named == Some(true);
            field.name = named.then(|| format!("z{}", variants[target].fields.len()));
            variants[target].fields.push(field);
        }
        for mut field in more_lendable_fields(&mut ctx, rng, edition_2015, covariant) {
            let named = variants[target].named == Some(true);
            field.name = named.then(|| format!("y{}", variants[target].fields.len()));
            variants[target].fields.push(field);
        }
    }
    // May-borrow parameters behind a reference that names the lifetime,
    // bounded by it or not (then rustc infers the bound).
    if let Some(l) = ctx.lifetime.clone() {
        for &p in &ctx.behind_ref.clone() {
            if rng.percent(50) && !ctx.params[p].inline_bounds.contains(&l) {
                ctx.params[p].inline_bounds.push(l.clone());
            }
        }
    }

    // Item-level where predicates.
    let mut where_extra: Vec<String> = Vec::new();
    if let Some(l) = &ctx.lifetime {
        if rng.percent(8) {
            where_extra.push(format!("&{l} str: Copy"));
            features.insert("where-names-lifetime");
        }
        if rng.percent(3) {
            where_extra.push(format!("[u8; {{ {l}: loop {{ break {l} 1 }} }}]: Sized"));
            features.insert("label-in-where");
        }
    }
    if rng.percent(4) {
        where_extra.push("u8: Copy".into());
    }
    // One predicate written twice, once with a trailing `+` inside.
    if rng.percent(4) {
        let bound = match &ctx.lifetime {
            Some(l) if rng.percent(50) => format!("Send + {l}"),
            _ => "Send".to_owned(),
        };
        where_extra.push(format!("Box<dyn {bound} +>: Sized"));
        where_extra.push(format!("Box<dyn {bound}>: Sized"));
        features.insert("nested-trailing-plus");
    }
    // `Self` predicates, naming the lifetime or not.
    if rng.percent(6) {
        where_extra.push(match &ctx.lifetime {
            Some(l) if rng.percent(70) => format!("Self: Every<{l}>"),
            _ => "Self: Sized".to_owned(),
        });
        features.insert("Self-predicate");
    }
    for (i, p) in ctx.params.iter().enumerate() {
        if p.inline_bounds.iter().chain(&p.where_bounds).any(|b| b == "Tr") && rng.percent(10) {
            where_extra.push(format!("{}::Out: Clone", p.name));
            features.insert("where-projection");
        }
        let _ = i;
    }

    // Features from the fields.
    for v in &variants {
        for f in &v.fields {
            let facts = facts(&ctx, &f.ty);
            let converted = facts.mentions_lifetime || !facts.params.is_empty() || facts.self_ty;
            if facts.has_binder {
                features.insert(if converted { "binder-in-converted" } else { "binder-only" });
            }
            if facts.has_static && converted && !ctx.copy_form {
                features.insert("static-in-converted");
            }
            if f.clone {
                features.insert("clone-mark");
            }
            ty_features(&ctx, &f.ty, &mut features);
        }
    }
    if ctx.params.iter().any(|p| p.role == Role::MayBorrow) {
        features.insert("may-borrow");
    }
    if ctx.copy_form && ctx.clone_form {
        features.insert("clone-form");
    }
    if ctx.self_used > 0 {
        features.insert(if ctx.params.is_empty() { "recursive" } else { "recursive-generic" });
    }
    if ctx.self_used > 1 {
        features.insert("recursive-twice");
    }
    if !ctx.deps.is_empty() {
        features.insert("nested");
    }
    features.insert(if is_enum { "enum" } else if is_unit { "unit-struct" } else if shape < 4 { "named-struct" } else { "tuple-struct" });
    features.insert(if ctx.lifetime.is_some() { "lifetime" } else if copy_form { "copy-form" } else { "no-lifetime-may-borrow" });
    if matches!(ctx.lifetime.as_deref(), Some("'ml" | "'ml_inner" | "'ml_any")) {
        features.insert("lifetime-named-like-generated");
    }
    if edition_2015 {
        features.insert("edition-2015");
    }
    features.extend(ctx.features.iter().copied());

    let trailing_plus = rng.percent(5);
    if trailing_plus {
        features.insert("trailing-plus");
    }
    let item_name = if is_enum { "Item" } else { "Item" };
    let declaration_derive = declaration(&ctx, &variants, item_name, is_enum, is_unit, &where_extra, true, trailing_plus);
    let declaration_base = declaration(&ctx, &variants, item_name, is_enum, is_unit, &where_extra, false, trailing_plus);
    let source_lifetime = if rng.percent(50) { "'static" } else { "'y" };
    // A field that cannot be lent: for a refused one the derive writes
    // only its errors, and one that does not coerce makes the item
    // invariant. So the use site only names the types.
    let expects: Vec<Expect> = variants.iter().flat_map(|v| v.fields.iter().filter_map(|f| f.expect)).collect();
    let refused_only = !expects.is_empty() && expects.iter().all(|e| e.is_refusal());
    if refused_only {
        features.insert("refused-then-minted");
    }
    let use_site = use_site(&ctx, item_name, index, source_lifetime, expects.is_empty() || refused_only);
    let use_site_base = use_site_baseline(&ctx, &variants, item_name, index, source_lifetime);

    let derives = if ctx.copy_form {
        if ctx.clone_form {
            "    #[derive(Clone)]\n"
        } else {
            "    #[derive(Clone, Copy)]\n"
        }
    } else {
        ""
    };
    let (other_derive, other_base) = if ctx.other_used {
        (
            format!("    pub mod other {{\n        use super::*;\n        #[derive(MintLend)]\n        pub struct {item_name}<#[mintlend(may_borrow)] P>(pub P);\n    }}\n"),
            format!("    pub mod other {{\n        pub struct {item_name}<P>(pub P);\n    }}\n"),
        )
    } else {
        (String::new(), String::new())
    };
    let derive_text = format!(
        "pub mod {module} {{\n    use super::*;\n{other_derive}    #[derive(MintLend)]\n{derives}{declaration_derive}\n{use_site}}}\n"
    );
    let baseline_text =
        format!("pub mod {module} {{\n    use super::*;\n{other_base}{derives}{declaration_base}\n{use_site_base}}}\n");
    // The lines of the fields that cannot be lent: each is alone on its line.
    let r = Render { ctx: &ctx, side: Side::Definition, item_name, source_lifetime: "'static" };
    let mut expected = Vec::new();
    for v in &variants {
        for f in v.fields.iter().filter(|f| f.expect.is_some()) {
            let text = field_list(&r, std::slice::from_ref(f), v.named == Some(true), !is_enum, true).remove(0);
            for (line, written) in derive_text.lines().enumerate() {
                if written.trim().trim_end_matches(',') == text {
                    expected.push((line, f.expect.expect("filtered")));
                }
            }
        }
    }
    let declaration = format!("#[derive(MintLend)]\n{derives}{declaration_derive}");

    let offer = (!ctx.params.iter().any(|p| p.role != Role::Plain) && ctx.self_used == 0 && expects.is_empty()).then(|| {
        let mut args = Vec::new();
        for g in generics_order(&ctx) {
            match g {
                Generic::Lifetime => {}
                Generic::Type(i) => args.push(ctx.params[i].inst.dst.to_owned()),
                Generic::Const(i) => args.push(ctx.consts[i].value.to_string()),
            }
        }
        Offer {
            index,
            module: module.clone(),
            name: item_name.to_owned(),
            has_lifetime: ctx.lifetime.is_some(),
            copy: ctx.copy_form && !ctx.clone_form,
            clone: ctx.copy_form,
            args,
        }
    });
    Item { module, features, deps: ctx.deps.iter().copied().collect(), derive_text, baseline_text, declaration, expected, offer }
}

fn ty_features(ctx: &Ctx, ty: &Ty, features: &mut BTreeSet<&'static str>) {
    match ty {
        Ty::Proj { param, .. } => {
            features.insert(if ctx.params[*param].role == Role::MayBorrow { "projection-may-borrow" } else { "projection" });
        }
        Ty::Lit { text, .. } => {
            if text.contains("dyn") {
                features.insert("dyn");
            }
            if text.starts_with("(dyn") {
                features.insert("paren-dyn");
            }
            if text.contains("for<'ml") {
                features.insert("derive-names-as-binders");
            }
            if text.contains("fn(") {
                features.insert("fn-pointer");
            }
        }
        Ty::Cow(_) => {
            features.insert("cow");
        }
        Ty::Alias(_) => {
            features.insert("type-alias");
        }
        Ty::Macro => {
            features.insert("type-macro");
        }
        Ty::SelfTy(SelfPath::SelfKw) => {
            features.insert("Self-in-field");
        }
        Ty::SelfTy(SelfPath::SelfModule | SelfPath::Crate | SelfPath::Super) => {
            features.insert("path-to-self");
        }
        Ty::Other(inner, _) => {
            features.insert("same-named-elsewhere");
            ty_features(ctx, inner, features);
        }
        Ty::Invariant(_) => {
            features.insert("not-covariant");
        }
        Ty::Ref(inner) if matches!(**inner, Ty::Param(p) if ctx.params[p].role == Role::MayBorrow) => {
            features.insert("may-borrow-behind-ref");
        }
        Ty::Ref(inner) | Ty::Slice(inner) | Ty::Array(inner, _) => ty_features(ctx, inner, features),
        Ty::Wrap(w, inner) => {
            if matches!(*w, "Rc" | "Arc") {
                features.insert("rc-arc");
            }
            if w.contains("::") {
                features.insert("qualified-path");
            }
            ty_features(ctx, inner, features);
        }
        Ty::Result(a, b) => {
            ty_features(ctx, a, features);
            ty_features(ctx, b, features);
        }
        Ty::Tuple(items) => items.iter().for_each(|t| ty_features(ctx, t, features)),
        _ => {}
    }
}

#[allow(clippy::too_many_arguments)]
fn declaration(ctx: &Ctx, variants: &[Variant], name: &str, is_enum: bool, is_unit: bool, where_extra: &[String], derive: bool, trailing_plus: bool) -> String {
    let r = Render { ctx, side: Side::Definition, item_name: name, source_lifetime: "'static" };
    let mut out = String::new();
    let may_borrow_item: Vec<&str> =
        ctx.params.iter().filter(|p| p.role == Role::MayBorrow && !p.mark_on_param).map(|p| p.name.as_str()).collect();
    if derive && !may_borrow_item.is_empty() {
        let _ = writeln!(out, "    #[mintlend(may_borrow({}))]", may_borrow_item.join(", "));
    }
    // Generics.
    let mut generics = Vec::new();
    for g in generics_order(ctx) {
        match g {
            Generic::Lifetime => generics.push(ctx.lifetime.clone().unwrap_or_default()),
            Generic::Type(i) => {
                let p = &ctx.params[i];
                let mark = if derive && p.role == Role::MayBorrow && p.mark_on_param { "#[mintlend(may_borrow)] " } else { "" };
                let bounds = if p.inline_bounds.is_empty() {
                    String::new()
                } else {
                    format!(": {}{}", p.inline_bounds.join(" + "), if trailing_plus { " +" } else { "" })
                };
                let default = if p.default { format!(" = {}", p.inst.dst) } else { String::new() };
                generics.push(format!("{mark}{}{bounds}{default}", p.name));
            }
            Generic::Const(i) => {
                let c = &ctx.consts[i];
                let default = if c.default { format!(" = {}", c.value) } else { String::new() };
                generics.push(format!("const {}: usize{default}", c.name));
            }
        }
    }
    let generics = if generics.is_empty() { String::new() } else { format!("<{}>", generics.join(", ")) };
    let mut preds: Vec<String> = Vec::new();
    for p in &ctx.params {
        for b in &p.where_bounds {
            if let (true, Some(end)) = (b.starts_with("for<"), b.find("> ")) {
                preds.push(format!("{} {}: {}", &b[..=end], p.name, &b[end + 2..]));
            } else {
                preds.push(format!("{}: {b}", p.name));
            }
        }
    }
    preds.extend(where_extra.iter().cloned());
    let where_clause = if preds.is_empty() { String::new() } else { format!(" where {}", preds.join(", ")) };
    if is_enum {
        let _ = write!(out, "    pub enum {name}{generics}{where_clause} {{");
        for v in variants {
            let body = match v.named {
                None => String::new(),
                Some(true) => format!(" {{\n            {}\n        }}", field_list(&r, &v.fields, true, false, derive).join(",\n            ")),
                Some(false) => format!("(\n            {}\n        )", field_list(&r, &v.fields, false, false, derive).join(",\n            ")),
            };
            let disc = v.discriminant.map(|d| format!(" = {d}")).unwrap_or_default();
            let _ = write!(out, "\n        {}{body}{disc},", v.name);
        }
        out.push_str("\n    }");
    } else if is_unit {
        let _ = write!(out, "    pub struct {name}{generics}{where_clause};");
    } else {
        let v = &variants[0];
        let fields = field_list(&r, &v.fields, v.named == Some(true), true, derive).join(",\n        ");
        if v.named == Some(true) {
            let _ = write!(out, "    pub struct {name}{generics}{where_clause} {{\n        {fields}\n    }}");
        } else {
            let _ = write!(out, "    pub struct {name}{generics}(\n        {fields}\n    ){where_clause};");
        }
    }
    out
}

fn field_list(r: &Render, fields: &[Field], named: bool, public: bool, derive: bool) -> Vec<String> {
    let vis = if public { "pub " } else { "" };
    fields
        .iter()
        .map(|f| {
            let mut attrs = String::new();
            for a in &f.attrs {
                attrs.push_str(a);
                attrs.push_str(if a.starts_with("///") { "\n        " } else { " " });
            }
            if derive && f.clone {
                attrs.push_str("#[mintlend(clone)] ");
            }
            let ty = r.ty(&f.ty);
            if named {
                format!("{attrs}{vis}{}: {ty}", f.name.as_deref().unwrap_or("x"))
            } else {
                format!("{attrs}{vis}{ty}")
            }
        })
        .collect()
}

fn use_site(ctx: &Ctx, name: &str, index: usize, source_lifetime: &str, mint: bool) -> String {
    let result = Render { ctx, side: Side::Result, item_name: name, source_lifetime };
    let source = Render { ctx, side: if ctx.copy_form { Side::Result } else { Side::Source }, item_name: name, source_lifetime };
    let body = if mint { "mintlend::MintLend::mint_lend(s)" } else { "unimplemented!()" };
    format!(
        "    pub fn use_{index}<'x, 'y>(s: &'x {}) -> {} {{ {body} }}\n",
        source.ty(&Ty::SelfTy(SelfPath::Bare)),
        result.ty(&Ty::SelfTy(SelfPath::Bare))
    )
}

/// The baseline's use site names the same types without minting, and each
/// field is minted on its own the way the derive's output mints it.
fn use_site_baseline(ctx: &Ctx, variants: &[Variant], name: &str, index: usize, source_lifetime: &str) -> String {
    let mut out = use_site(ctx, name, index, source_lifetime, false);
    let result = Render { ctx, side: Side::Result, item_name: name, source_lifetime };
    let source = Render { ctx, side: Side::Source, item_name: name, source_lifetime };
    if ctx.copy_form {
        let body = if ctx.clone_form { "Clone::clone(s)" } else { "*s" };
        let _ = writeln!(out, "    pub fn whole_{index}<'x>(s: &'x {}) -> {} {{ {body} }}", result.ty(&Ty::SelfTy(SelfPath::Bare)), result.ty(&Ty::SelfTy(SelfPath::Bare)));
        return out;
    }
    for (v, variant) in variants.iter().enumerate() {
        for (i, field) in variant.fields.iter().enumerate() {
            let f = facts(ctx, &field.ty);
            // What cannot be lent is checked with the derive only.
            if f.self_or_earlier || field.expect.is_some() {
                continue;
            }
            let converted = f.mentions_lifetime || !f.params.is_empty();
            let body = if field.clone {
                "Clone::clone(s)"
            } else if converted {
                "mintlend::MintLend::mint_lend(s)"
            } else {
                "*s"
            };
            let _ = writeln!(
                out,
                "    pub fn field_{index}_{v}_{i}<'x, 'y>(s: &'x {}) -> {} {{ {body} }}",
                source.ty(&field.ty),
                result.ty(&field.ty)
            );
        }
    }
    out
}
