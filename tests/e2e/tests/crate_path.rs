//! `#[mintlend(crate = path)]` through rustc: a crate that depends on the
//! runtime under another name, or that has a `mintlend` of its own in
//! scope, names the trait through the path it gives.

use mintlend_e2e::compile_source_with_runtime_as;
use std::path::Path;

fn tmp() -> &'static Path {
    Path::new(env!("CARGO_TARGET_TMPDIR"))
}

/// A struct lent field by field (a `Cow`, a slice, a may-borrow parameter,
/// a copied field) and a type minted by copy, derived with `attribute`;
/// `lend` checks the implementation is the trait of the crate `krate`.
fn items(derive: &str, attribute: &str, krate: &str) -> String {
    format!(
        "use std::borrow::Cow;\n\
         #[derive({derive})]\n{attribute}\n\
         pub struct View<'a, #[mintlend(may_borrow)] T> {{ pub name: Cow<'a, str>, pub bytes: &'a [u8], pub t: T, pub id: u32 }}\n\
         #[derive({derive}, Clone, Copy)]\n{attribute}\n\
         pub struct Point {{ pub x: u32 }}\n\
         pub fn lend<'s>(view: &'s View<'_, String>, point: &'s Point) -> (View<'s, &'s str>, Point) {{\n    \
             (<View<'s, &'s str> as {krate}::MintLend<'s, View<'_, String>>>::mint_lend(view), {krate}::MintLend::mint_lend(point))\n\
         }}\n"
    )
}

/// Each case compiles with the attribute; without it the generated code
/// names `mintlend`, which these crates do not reach (the reason the
/// attribute exists, and a check that the cases really rename or shadow
/// the runtime).
#[test]
fn a_renamed_or_shadowed_runtime_is_named_through_the_given_path() {
    // (name, the runtime's name as a dependency, a prelude, the derive's
    // path, the path given to the attribute, the path `lend` names).
    let cases = [
        // `ml = { package = "mintlend" }` in Cargo.toml.
        ("renamed", "ml", "use ml::MintLend;\n", "MintLend", "ml", "ml"),
        ("re_exported", "ml", "pub mod deps { pub use ::ml; }\n", "deps::ml::MintLend", "crate::deps::ml", "deps::ml"),
        // A module of the crate's own named `mintlend` shadows the
        // dependency in relative paths.
        (
            "shadowed_by_a_module",
            "mintlend",
            "#[allow(dead_code)]\nmod mintlend {}\n",
            "::mintlend::MintLend",
            "::mintlend",
            "::mintlend",
        ),
    ];
    let mut failures = Vec::new();
    for (name, dependency, prelude, derive, path, trait_crate) in cases {
        let with = format!("{prelude}{}", items(derive, &format!("#[mintlend(crate = {path})]"), trait_crate));
        let compiled = compile_source_with_runtime_as(tmp(), &format!("crate_path_{name}"), &with, "2021", dependency);
        if !compiled.success || !compiled.errors().is_empty() {
            failures.push(format!("{name}:\n{}", compiled.rendered()));
        }
        let without = format!("{prelude}{}", items(derive, "", trait_crate));
        let compiled =
            compile_source_with_runtime_as(tmp(), &format!("crate_path_{name}_without"), &without, "2021", dependency);
        if compiled.success || !compiled.errors().iter().any(|e| e.message.contains("mintlend")) {
            failures.push(format!("{name} without the attribute:\n{}", compiled.rendered()));
        }
    }
    // From inside a module, through the path from the root.
    let nested = format!("pub mod inner {{\n{}}}\n", items("ml::MintLend", "#[mintlend(crate = ::ml)]", "::ml"));
    let compiled = compile_source_with_runtime_as(tmp(), "crate_path_in_a_module", &nested, "2021", "ml");
    if !compiled.success || !compiled.errors().is_empty() {
        failures.push(format!("in a module:\n{}", compiled.rendered()));
    }
    // From a macro: through `$crate`, and through a `$krate:path`
    // fragment, which arrives in an invisible group.
    let in_a_macro = "pub mod deps { pub use ::ml; }\n\
         macro_rules! lendable {\n    ($name:ident, $other:ident, $krate:path) => {\n        \
             #[derive($crate::deps::ml::MintLend)]\n        #[mintlend(crate = $crate::deps::ml)]\n        \
             pub struct $name<'a> { pub text: &'a str }\n        \
             #[derive($crate::deps::ml::MintLend)]\n        #[mintlend(crate = $krate)]\n        \
             pub struct $other<'a> { pub text: &'a str }\n    };\n}\n\
         lendable!(Word, Other, crate::deps::ml);\n\
         pub fn lend<'s>(word: &'s Word<'_>, other: &'s Other<'_>) -> (Word<'s>, Other<'s>) {\n    \
             (deps::ml::MintLend::mint_lend(word), deps::ml::MintLend::mint_lend(other))\n}\n";
    let compiled = compile_source_with_runtime_as(tmp(), "crate_path_in_a_macro", in_a_macro, "2021", "ml");
    if !compiled.success || !compiled.errors().is_empty() {
        failures.push(format!("in a macro:\n{}", compiled.rendered()));
    }
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
}
