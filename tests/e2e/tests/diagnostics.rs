//! Compile-fail fixtures (`fixtures/*.rs`) compiled with rustc: each must
//! fail with exactly the expected error, at the expected line and column,
//! as rustc's JSON diagnostics report it. The fixtures double as the
//! record of what a user sees; each says in a comment where rustc points.

use mintlend_e2e::{compile_fixture, compile_source, compile_source_in_edition, fixtures_dir, Compiled};
use std::path::Path;

const MAY_BORROW_MESSAGE: &str =
    "#[mintlend(may_borrow)] on the struct takes in a comma separated list of type \
                                  parameters, like so: `#[mintlend(may_borrow(A, B, C, D)]`";

const CLONE_OF_MAY_BORROW_MESSAGE: &str =
    "#[mintlend(clone)] on a field that names a may_borrow parameter (or `Self`): the clone would be of the \
     source's type; remove the attribute to convert the field";

const REFERENCE_TO_ITEM_MESSAGE: &str =
    "a reference to the item's own type cannot be lent in an item with a may_borrow parameter: a reference is \
     minted only from a reference to the same type (a `Box` of it can be)";

/// Where the one error of a fixture must be.
#[derive(Clone, Copy)]
enum Column {
    Exactly(usize),
    /// For errors whose column depends on where the parser's nesting limit
    /// is reached.
    Within(usize, usize),
}

struct Case {
    fixture: &'static str,
    /// rustc's error code, for the errors rustc raises on the generated
    /// code; `None` for the derive's own errors, which have none.
    code: Option<&'static str>,
    /// The main message.
    message: &'static str,
    /// Must appear in one of the notes and helps, when not empty.
    detail: &'static str,
    line: usize,
    column: Column,
}

fn tmp() -> &'static Path {
    Path::new(env!("CARGO_TARGET_TMPDIR"))
}

/// What is wrong with `compiled` for `case`, if anything.
fn problem(case: &Case, compiled: &Compiled) -> Option<String> {
    let errors = compiled.errors();
    if compiled.success {
        return Some("compiled without errors".to_owned());
    }
    if errors.len() != 1 {
        return Some(format!("{} errors instead of one", errors.len()));
    }
    let error = errors[0];
    let (line, column) = error.primary.unwrap_or((0, 0));
    let column_ok = match case.column {
        Column::Exactly(c) => column == c,
        Column::Within(low, high) => (low..=high).contains(&column),
    };
    if error.code.as_deref() != case.code {
        Some(format!(
            "error code {:?}, expected {:?}",
            error.code, case.code
        ))
    } else if current_wording(&error.message) != case.message {
        Some(format!(
            "message {:?}, expected {:?}",
            error.message, case.message
        ))
    } else if !error.children.iter().any(|c| c.contains(case.detail)) && !case.detail.is_empty() {
        Some(format!("no note or help contains {:?}", case.detail))
    } else if line != case.line || !column_ok {
        Some(format!(
            "reported at {line}:{column}, expected line {}",
            case.line
        ))
    } else {
        None
    }
}

/// rustc's message in today's words: older rustc (1.85 among them) says
/// "cannot move out of `*x` which is behind a shared reference" for a move
/// out of a reference, and these tests run on the oldest toolchains too.
fn current_wording(message: &str) -> &str {
    match message.strip_prefix("cannot move out of `") {
        Some(rest) if rest.ends_with("` which is behind a shared reference") => "cannot move out of a shared reference",
        _ => message,
    }
}

fn check_all(cases: Vec<(Case, Compiled)>) {
    let failures: Vec<String> = cases
        .iter()
        .filter_map(|(case, compiled)| {
            problem(case, compiled)
                .map(|p| format!("{}: {p}\n{}", case.fixture, compiled.rendered()))
        })
        .collect();
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
}

/// The errors the derive reports itself: a compile error at the offending
/// syntax, or (for a union) the derive's failure.
#[test]
fn derive_errors_point_at_the_offending_syntax() {
    let cases = vec![
        // At the attribute's `#`.
        Case {
            fixture: "may_borrow_malformed.rs",
            code: None,
            message: MAY_BORROW_MESSAGE,
            detail: "",
            line: 4,
            column: Column::Exactly(1),
        },
        Case {
            fixture: "may_borrow_first_of_two.rs",
            code: None,
            message: MAY_BORROW_MESSAGE,
            detail: "",
            line: 7,
            column: Column::Exactly(1),
        },
        // At the `<` of the generic parameters.
        Case {
            fixture: "two_lifetimes.rs",
            code: None,
            message: "derive(MintLend) cannot have multiple lifetime parameters",
            detail: "",
            line: 4,
            column: Column::Exactly(15),
        },
        // Fields that no conversion can lend, at the field.
        Case {
            fixture: "clone_of_may_borrow.rs",
            code: None,
            message: CLONE_OF_MAY_BORROW_MESSAGE,
            detail: "",
            line: 11,
            column: Column::Exactly(5),
        },
        Case {
            fixture: "reference_to_self_may_borrow.rs",
            code: None,
            message: REFERENCE_TO_ITEM_MESSAGE,
            detail: "",
            line: 10,
            column: Column::Exactly(24),
        },
        // A path from the crate's root that is the item itself: rustc
        // refuses the derive's check at the field's type.
        Case {
            fixture: "item_written_in_full.rs",
            code: Some("E0119"),
            message: "conflicting implementations of trait `WriteSelfWhereTheItemNamesItself<List<'_, _>>` for \
                      type `List<'_, _>`",
            detail: "",
            line: 14,
            column: Column::Exactly(21),
        },
        // The derive panics: rustc reports it at the derive's name, the
        // reason in a note.
        Case {
            fixture: "union.rs",
            code: None,
            message: "proc-macro derive panicked",
            detail: "unexpected unsupported untagged union",
            line: 3,
            column: Column::Exactly(10),
        },
        Case {
            fixture: "nesting_too_deep.rs",
            code: None,
            message: "nesting too deep for derive(MintLend)",
            detail: "",
            line: 6,
            column: Column::Within(12, 1412),
        },
    ];
    check_all(
        cases
            .into_iter()
            .map(|c| {
                let compiled = compile_fixture(tmp(), &fixtures_dir().join(c.fixture));
                (c, compiled)
            })
            .collect(),
    );
}

/// rustc's errors on the generated code. A field's copy or clone is
/// located at the field's type, and so is a missing conversion, whose type
/// tokens come from the field; the copy-or-clone form's `*this` concerns
/// the whole type and is reported at the derive's name. Errors of bounds on
/// type parameters surface where the value is minted.
#[test]
fn errors_in_the_generated_code_say_what_the_field_lacks() {
    let cases = vec![
        Case {
            fixture: "copy_form_not_copy.rs",
            code: Some("E0507"),
            message: "cannot move out of a shared reference",
            detail: "if `Account` implemented `Clone`, you could clone the value",
            line: 7,
            column: Column::Exactly(10),
        },
        // A field's own copy or clone is reported at the field's type.
        Case {
            fixture: "field_not_copy.rs",
            code: Some("E0507"),
            message: "cannot move out of a shared reference",
            detail: "",
            line: 10,
            column: Column::Exactly(16),
        },
        Case {
            fixture: "clone_not_clone.rs",
            code: Some("E0308"),
            message: "mismatched types",
            detail: "`Handle` does not implement `Clone`, so `&Handle` was cloned instead",
            line: 12,
            column: Column::Exactly(17),
        },
        Case {
            fixture: "no_mintlend_impl.rs",
            code: Some("E0277"),
            message: "`Span<'ml>` cannot be minted from `Span<'ml_inner>`",
            detail: "derive `MintLend` on that type too, implement `MintLend<'ml, Span<'ml_inner>>` for `Span<'ml>`, \
                     or mark the field `#[mintlend(clone)]` to clone it",
            line: 12,
            column: Column::Exactly(15),
        },
        Case {
            fixture: "parameter_unconvertible.rs",
            code: Some("E0277"),
            message: "`Opaque` cannot be minted from `Opaque`",
            detail: "required for `Slot<'_, Opaque>` to implement `MintLend<'_, Slot<'_, Opaque>>`",
            line: 15,
            column: Column::Exactly(25),
        },
        // A field that does not coerce to the shorter borrow.
        Case {
            fixture: "field_not_covariant.rs",
            code: None,
            message: "lifetime may not live long enough",
            detail: "",
            line: 12,
            column: Column::Exactly(15),
        },
        Case {
            fixture: "may_borrow_no_way_back.rs",
            code: Some("E0277"),
            message: "`u32` cannot be minted from `&u32`",
            detail: "parameter minted from another type needs the way back too",
            line: 13,
            column: Column::Exactly(25),
        },
    ];
    check_all(
        cases
            .into_iter()
            .map(|c| {
                let compiled = compile_fixture(tmp(), &fixtures_dir().join(c.fixture));
                (c, compiled)
            })
            .collect(),
    );
}

/// Every shape of a malformed `may_borrow` list gets the same error, at the
/// `#` of its attribute (column 1 of line 3 in each source below).
#[test]
fn malformed_may_borrow_lists() {
    let lists = [
        ("missing_comma", "#[mintlend(may_borrow(A B))]"),
        ("double_comma", "#[mintlend(may_borrow(A,, B))]"),
        ("leading_comma", "#[mintlend(may_borrow(, A))]"),
        ("lifetime", "#[mintlend(may_borrow('a))]"),
        ("path", "#[mintlend(may_borrow(A::B))]"),
        ("keyword", "#[mintlend(may_borrow(Self))]"),
        ("underscore", "#[mintlend(may_borrow(_))]"),
        ("literal", "#[mintlend(may_borrow(\"A\"))]"),
        ("brackets", "#[mintlend[may_borrow[A B]]]"),
        ("braces", "#[mintlend{may_borrow{A = B}}]"),
    ];
    let cases = lists
        .iter()
        .map(|(name, attribute)| {
            let source = format!(
                "use mintlend::MintLend;\n#[derive(MintLend)]\n{attribute}\npub struct Holder<A, B> {{ pub a: A, pub b: B }}\n"
            );
            let compiled = compile_source(tmp(), &format!("may_borrow_{name}"), &source);
            let case = Case {
                fixture: name,
                code: None,
                message: MAY_BORROW_MESSAGE,
                detail: "",
                line: 3,
                column: Column::Exactly(1),
            };
            (case, compiled)
        })
        .collect();
    check_all(cases);
}

/// A `crate = …` that is not a path, or is written twice, is refused at
/// the `#` of its attribute (line 3), saying what to write.
#[test]
fn malformed_crate_paths() {
    const QUOTED_OR_MISSING: &str = "#[mintlend(crate = ...)] takes the path by which this crate reaches mintlend, \
                                     without quotes, like so: `#[mintlend(crate = ::ml)]`";
    let attributes = [
        ("quoted", "#[mintlend(crate = \"mintlend\")]", QUOTED_OR_MISSING, 1),
        ("missing", "#[mintlend(crate)]", QUOTED_OR_MISSING, 1),
        ("with_arguments", "#[mintlend(crate = mintlend::<u8>)]", QUOTED_OR_MISSING, 1),
        (
            "twice",
            "#[mintlend(crate = mintlend)] #[mintlend(crate = mintlend)]",
            "#[mintlend(crate = ...)] is written more than once",
            31,
        ),
    ];
    let cases = attributes
        .iter()
        .map(|(name, attribute, message, column)| {
            let source = format!("use mintlend::MintLend;\n#[derive(MintLend)]\n{attribute}\npub struct S<'a> {{ pub a: &'a str }}\n");
            let compiled = compile_source(tmp(), &format!("crate_path_{name}"), &source);
            let case = Case { fixture: name, code: None, message, detail: "", line: 3, column: Column::Exactly(*column) };
            (case, compiled)
        })
        .collect();
    check_all(cases);
}

/// The shapes of fields the derive refuses, each with its own error at the
/// field (line 5): the attribute's `#`, or the reference's `&`.
#[test]
fn fields_the_derive_refuses() {
    let shapes = [
        ("clone_of_parameter", "    #[mintlend(clone)] pub t: T,", CLONE_OF_MAY_BORROW_MESSAGE, "#"),
        ("clone_of_self", "    #[mintlend(clone)] pub next: Option<Box<Self>>,", CLONE_OF_MAY_BORROW_MESSAGE, "#"),
        ("reference_to_self", "    pub up: &'a Self,", REFERENCE_TO_ITEM_MESSAGE, "&"),
        ("optional_reference_to_self", "    pub up: Option<&'a Self>,", REFERENCE_TO_ITEM_MESSAGE, "&"),
        ("reference_to_slice_of_self", "    pub all: &'a [Self],", REFERENCE_TO_ITEM_MESSAGE, "&"),
    ];
    let cases = shapes
        .iter()
        .map(|(name, field, message, at)| {
            let source = format!(
                "use mintlend::MintLend;\n#[derive(MintLend)]\npub struct S<'a, #[mintlend(may_borrow)] T> {{\n    \
                 pub v: &'a T,\n{field}\n}}\n"
            );
            let compiled = compile_source(tmp(), &format!("refused_{name}"), &source);
            let column = field.find(at).expect("the error's token") + 1;
            let case = Case { fixture: name, code: None, message, detail: "", line: 5, column: Column::Exactly(column) };
            (case, compiled)
        })
        .collect();
    check_all(cases);
}

/// Fields invariant or contravariant in the lifetime cannot be lent at a
/// shorter one: rustc's error is at the field's type (line 6), whatever
/// the field's place, as a reference in something else or in an enum's
/// variant. So does a type alias that hides a reference (the derive sees
/// the alias), and a `Cow` whose borrowed type names the lifetime (a `Cow`
/// is minted from a `Cow` of the same borrowed type). A `&mut` has no
/// conversion at all.
#[test]
fn fields_that_do_not_coerce_to_the_shorter_borrow() {
    const NOT_LONG_ENOUGH: &str = "lifetime may not live long enough";
    let shapes: [(&str, &str, Option<&'static str>, &'static str, &'static str); 8] = [
        ("visitor", "pub struct S<'a> {\n    pub v: &'a dyn Visitor<'a>,\n}", None, NOT_LONG_ENOUGH, ""),
        ("cell", "pub struct S<'a> {\n    pub c: &'a Cell<&'a str>,\n}", None, NOT_LONG_ENOUGH, ""),
        ("fn_argument", "pub struct S<'a> {\n    pub f: &'a fn(&'a u8),\n}", None, NOT_LONG_ENOUGH, ""),
        (
            "in_option_in_a_variant",
            "pub enum E<'x> {\n    A(u8, Option<&'x Cell<&'x str>>),\n}",
            None,
            NOT_LONG_ENOUGH,
            "",
        ),
        ("of_a_parameter", "pub struct S<'a, T> {\n    pub c: &'a Cell<&'a T>,\n}", None, NOT_LONG_ENOUGH, ""),
        // The derive sees the alias, not the reference it hides.
        (
            "alias_hiding_a_reference",
            "pub struct S<'a> {\n    pub e: EncodingOverride<'a>,\n}\n\
             pub type EncodingOverride<'a> = Option<&'a dyn Fn(&str) -> Cow<'_, [u8]>>;",
            None,
            NOT_LONG_ENOUGH,
            "",
        ),
        // A `Cow` is minted only from a `Cow` of the same borrowed type.
        (
            "cow_of_a_borrowing_slice",
            "pub struct S<'a> {\n    pub c: Cow<'a, [Tok<'a>]>,\n}\n#[derive(Clone)]\npub struct Tok<'a>(pub &'a str);",
            None,
            NOT_LONG_ENOUGH,
            "",
        ),
        (
            "mut",
            "pub struct S<'a> {\n    pub m: &'a mut &'a str,\n}",
            Some("E0277"),
            "`&'ml mut &'ml str` cannot be minted from `&'ml_inner mut &'ml_inner str`",
            "a `&'a mut T` is never minted, as a second one would alias the first: hold a `&'a T`",
        ),
    ];
    let cases = shapes
        .iter()
        .map(|(name, item, code, message, detail)| {
            let source = format!(
                "use mintlend::MintLend;\nuse std::{{borrow::Cow, cell::Cell}};\npub trait Visitor<'a> {{ fn visit(&self, _: &'a str); }}\n\
                 #[derive(MintLend)]\n{item}\n"
            );
            let field = source.lines().nth(5).expect("the field is on line 6");
            // The field's type follows its name, or in a tuple variant the field before it.
            let column = field.find(": ").or_else(|| field.find(", ")).expect("the field's type") + 3;
            let compiled = compile_source(tmp(), &format!("not_covariant_{name}"), &source);
            let case = Case { fixture: name, code: *code, message, detail, line: 6, column: Column::Exactly(column) };
            (case, compiled)
        })
        .collect();
    check_all(cases);
}

/// The derive's own errors say the same thing at the same place whatever
/// the crate's edition: in 2015, `::core` at a span of the user's crate
/// would name a module of its root (E0433), so the derive's leading `::`
/// resolves in the derive's edition. `extern crate` puts the runtime in
/// scope for 2015 and does no harm in 2021.
#[test]
fn derive_errors_are_the_same_in_every_edition() {
    let deep = format!("{}u8{}", "Option<".repeat(200), ">".repeat(200));
    let sources = [
        (
            "two_lifetimes",
            "extern crate mintlend;\nuse mintlend::MintLend;\n#[derive(MintLend)]\npub struct Two<'a, 'b> { pub a: &'a str, pub b: &'b str }\n".to_owned(),
            "derive(MintLend) cannot have multiple lifetime parameters",
            (4, Column::Exactly(15)),
        ),
        (
            "may_borrow_malformed",
            "extern crate mintlend;\nuse mintlend::MintLend;\n#[derive(MintLend)]\n#[mintlend(may_borrow(A B))]\npub struct Holder<A> { pub a: A }\n".to_owned(),
            MAY_BORROW_MESSAGE,
            (4, Column::Exactly(1)),
        ),
        // A parse error of the derive: nesting past its parser's limit.
        (
            "nesting_too_deep",
            format!("extern crate mintlend;\nuse mintlend::MintLend;\n#[derive(MintLend)]\npub struct Deep {{ pub field: {deep} }}\n"),
            "nesting too deep for derive(MintLend)",
            (4, Column::Within(30, 1400)),
        ),
    ];
    let mut cases = Vec::new();
    for edition in ["2015", "2021"] {
        for &(name, ref source, message, (line, column)) in &sources {
            let compiled = compile_source_in_edition(tmp(), &format!("{name}_{edition}"), source, edition);
            let case = Case { fixture: name, code: None, message, detail: "", line, column };
            cases.push((case, compiled));
        }
    }
    check_all(cases);
}

#[test]
fn accepted_forms_compile_cleanly() {
    let compiled = compile_fixture(tmp(), &fixtures_dir().join("accepted.rs"));
    assert!(
        compiled.success && compiled.errors().is_empty(),
        "{}",
        compiled.rendered()
    );
}
