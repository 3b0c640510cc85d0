"""Source of a benchmark crate with N types of mixed shapes for #[derive(MintLend)].

The shapes are the ones real code feeds the derive: copy structs, clone
structs, unit enums, generic copy structs, borrowing structs and enums with
`&'a str`, `Cow`, slices, `Vec`, `Option`, `Box` and nested types declared
earlier in the file, may-borrow parameters and where clauses. The choice is
seeded, so every run and every variant of the crate sees the same types.

`derive_source(n)` gives the items with `#[derive(MintLend)]`; the same text
with `derive=False` drops the derive and the helper attributes so that the
impls can be pasted in by hand. Clone/Copy impls are written out rather than
derived, so that our derive is the only one rustc calls.
"""

import random


class Generator:
    def __init__(self, n, seed=20241220):
        self.n = n
        self.rng = random.Random(seed)
        self.plain = []  # Copy, no lifetime
        self.owned = []  # Clone, no lifetime
        self.views = []  # one lifetime, converts field by field
        self.items = []  # (shape, text with derive markers)

    def pick(self, names):
        return self.rng.choice(names) if names else None

    def doc(self, text):
        return f"/// {text}\n"

    def plain_struct(self, i):
        name = f"Plain{i}"
        fields = [("a", "u32"), ("b", "i64"), ("c", "bool"), ("d", "(u8, char)"), ("e", "[u16; 4]"), ("f", "f64")]
        k = self.rng.randint(2, len(fields))
        other = self.pick(self.plain)
        body = "".join(f"    pub {f}: {t},\n" for f, t in fields[:k])
        if other:
            body += f"    pub inner: {other},\n"
        text = (
            self.doc(f"Plain data number {i}.")
            + f"@DERIVE@pub struct {name} {{\n{body}}}\n"
            + f"impl Clone for {name} {{\n    fn clone(&self) -> Self {{\n        *self\n    }}\n}}\n"
            + f"impl Copy for {name} {{}}\n"
        )
        self.plain.append(name)
        return text

    def owned_struct(self, i):
        name = f"Owned{i}"
        fields = [("name", "String", True), ("list", "Vec<u32>", True), ("id", "u64", False),
                  ("path", "Option<String>", True), ("flag", "bool", False)]
        k = self.rng.randint(2, len(fields))
        body = ""
        clones = []
        for f, t, needs_clone in fields[:k]:
            body += f"    @CLONE@pub {f}: {t},\n" if needs_clone else f"    pub {f}: {t},\n"
            clones.append(f"{f}: self.{f}.clone()" if needs_clone else f"{f}: self.{f}")
        if not any(c for _, _, c in fields[:k]):
            body += "    @CLONE@pub extra: String,\n"
            clones.append("extra: self.extra.clone()")
        text = (
            self.doc(f"Owned data number {i}.")
            + f"@DERIVE@pub struct {name} {{\n{body}}}\n"
            + f"impl Clone for {name} {{\n    fn clone(&self) -> Self {{\n        {name} {{ {', '.join(clones)} }}\n    }}\n}}\n"
        )
        self.owned.append(name)
        return text

    def unit_enum(self, i):
        name = f"Kind{i}"
        variants = ["Start", "Running = 4", "Paused", "Done", "r#Failed"]
        k = self.rng.randint(2, len(variants))
        body = "".join(f"    {v},\n" for v in variants[:k])
        text = (
            self.doc(f"A state, number {i}.")
            + f"@DERIVE@pub enum {name} {{\n{body}}}\n"
            + f"impl Clone for {name} {{\n    fn clone(&self) -> Self {{\n        *self\n    }}\n}}\n"
            + f"impl Copy for {name} {{}}\n"
        )
        self.plain.append(name)
        return text

    def generic_copy(self, i):
        name = f"Pair{i}"
        text = (
            self.doc(f"Two values, number {i}.")
            + f"@DERIVE@pub struct {name}<T, U = u8> {{\n    pub left: T,\n    pub right: U,\n    pub count: usize,\n}}\n"
            + f"impl<T: Copy, U: Copy> Clone for {name}<T, U> {{\n    fn clone(&self) -> Self {{\n        *self\n    }}\n}}\n"
            + f"impl<T: Copy, U: Copy> Copy for {name}<T, U> {{}}\n"
        )
        return text

    def view_fields(self):
        candidates = [
            ("name", "&'a str"),
            ("text", "Cow<'a, str>"),
            ("bytes", "&'a [u8]"),
            ("words", "Vec<&'a str>"),
            ("maybe", "Option<&'a str>"),
            ("count", "u32"),
            ("pos", "(usize, usize)"),
            ("blob", "Cow<'a, [u8]>"),
            ("boxed", "Box<&'a str>"),
            ("table", "[u16; 8]"),
        ]
        k = self.rng.randint(3, 7)
        fields = self.rng.sample(candidates, k)
        plain = self.pick(self.plain)
        if plain and self.rng.random() < 0.6:
            fields.append(("plain", plain))
        owned = self.pick(self.owned)
        if owned and self.rng.random() < 0.5:
            fields.append(("owned", owned, True))
        view = self.pick(self.views)
        if view and self.rng.random() < 0.7:
            shape = self.rng.choice(["{v}<'a>", "Option<Box<{v}<'a>>>", "Vec<{v}<'a>>"])
            fields.append(("nested", shape.format(v=view)))
        return fields

    @staticmethod
    def field_line(field, indent="    ", public=True):
        name, ty = field[0], field[1]
        mark = "@CLONE@" if len(field) > 2 and field[2] else ""
        vis = "pub " if public else ""
        return f"{indent}{mark}{vis}{name}: {ty},\n"

    def view_struct(self, i):
        name = f"View{i}"
        fields = self.view_fields()
        body = "".join(self.field_line(f) for f in fields)
        text = self.doc(f"A view that borrows, number {i}.") + f"@DERIVE@pub struct {name}<'a> {{\n{body}}}\n"
        self.views.append(name)
        return text

    def event_enum(self, i):
        name = f"Event{i}"
        lines = ["    Started { at: u64 },\n", "    Message(&'a str, u8),\n", "    Stopped,\n"]
        if self.rng.random() < 0.5:
            lines.append("    Data(Cow<'a, [u8]>),\n")
        view = self.pick(self.views)
        if view:
            lines.append(f"    Nested {{ first: {view}<'a>, rest: Vec<{view}<'a>> }},\n")
        owned = self.pick(self.owned)
        if owned:
            lines.append(f"    Owned(@CLONE@{owned}),\n")
        self.rng.shuffle(lines)
        body = "".join(lines)
        text = self.doc(f"Something that happened, number {i}.") + f"@DERIVE@pub enum {name}<'a> {{\n{body}}}\n"
        return text

    def may_borrow(self, i):
        if self.rng.random() < 0.5:
            name = f"Wrap{i}"
            text = (
                self.doc(f"A borrowing wrapper, number {i}.")
                + f"@DERIVE@@MAYBORROW@pub struct {name}<'a, T: ?Sized> {{\n    pub value: &'a T,\n    pub label: &'a str,\n}}\n"
            )
        else:
            name = f"Holder{i}"
            text = (
                self.doc(f"A holder of borrowing values, number {i}.")
                + f"@DERIVE@pub struct {name}<@MAYBORROWPARAM@T> {{\n    pub value: T,\n    pub list: Vec<T>,\n    pub id: u32,\n}}\n"
            )
        return text

    def generic_enum(self, i):
        name = f"Choice{i}"
        text = (
            self.doc(f"One of two, number {i}.")
            + f"@DERIVE@pub enum {name}<'a, T>\nwhere\n    T: Clone + 'a,\n{{\n"
            + "    Left(T),\n    Right { name: &'a str, others: Vec<T> },\n    Neither,\n}\n"
        )
        return text

    def generate(self):
        shapes = [
            (self.plain_struct, 3),
            (self.owned_struct, 2),
            (self.unit_enum, 1),
            (self.generic_copy, 1),
            (self.view_struct, 5),
            (self.event_enum, 3),
            (self.may_borrow, 1),
            (self.generic_enum, 1),
        ]
        makers = [m for m, w in shapes for _ in range(w)]
        # The first few are fixed so that later types have something to nest.
        order = [self.plain_struct, self.owned_struct, self.view_struct]
        for i in range(self.n):
            maker = order[i] if i < len(order) else self.rng.choice(makers)
            self.items.append(maker(i))
        return self.items


HEADER = """//! Generated for benchmarking #[derive(MintLend)]: {n} types.
#![allow(dead_code)]
use std::borrow::Cow;
{use_line}
"""


def render(n, mode):
    """mode: 'derive' (our derive), 'floor' (a derive that returns nothing) or 'hand' (no derive)."""
    items = Generator(n).generate()
    if mode == "derive":
        use_line = "use mintlend::MintLend;"
    elif mode == "floor":
        use_line = "use floor_derive::MintLend;"
    else:
        use_line = ""
    keep = mode != "hand"
    subs = {
        "@DERIVE@": "#[derive(MintLend)]\n" if keep else "",
        "@CLONE@": "#[mintlend(clone)] " if keep else "",
        "@MAYBORROW@": "#[mintlend(may_borrow(T))]\n" if keep else "",
        "@MAYBORROWPARAM@": "#[mintlend(may_borrow)] " if keep else "",
    }
    out = [HEADER.format(n=n, use_line=use_line)]
    for text in items:
        for k, v in subs.items():
            text = text.replace(k, v)
        out.append(text)
        out.append("\n")
    return "".join(out)


LARGE_HEADER = """//! Generated for benchmarking #[derive(MintLend)] on one large item.
#![allow(dead_code)]
use std::borrow::Cow;
{use_line}
"""


def large_enum(n, derive=True):
    """One enum of `n` variants `V<i>(&'a T, Cow<'a, str>)`: a derive whose
    output grows with the item, for the memory of one expansion."""
    variants = "".join(f"    V{i}(&'a T, Cow<'a, str>),\n" for i in range(n))
    return ("#[derive(MintLend)]\n" if derive else "") + f"pub enum Big<'a, T> {{\n{variants}}}\n"


def wide_struct(n):
    """One struct of `n` fields `f<i>: &'a str`."""
    fields = "".join(f"    pub f{i}: &'a str,\n" for i in range(n))
    return f"#[derive(MintLend)]\npub struct Wide<'a> {{\n{fields}}}\n"


def large_crate(item, derive=True):
    """The source of a crate holding `item` alone."""
    return LARGE_HEADER.format(use_line="use mintlend::MintLend;" if derive else "") + item
