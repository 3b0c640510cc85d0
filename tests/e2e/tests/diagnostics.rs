//! Compile-fail fixtures (`fixtures/*.rs`) compiled with rustc: each must
//! fail with exactly the expected error, at the expected line and column,
//! as rustc's JSON diagnostics report it.

use mintlend_e2e::{compile_fixture, fixtures_dir};
use std::path::Path;

const MAY_BORROW_MESSAGE: &str = "#[mintlend(may_borrow)] on the struct takes in a comma separated list of type \
                                  parameters, like so: `#[mintlend(may_borrow(A, B, C, D)]`";

/// Where the one error of a fixture must be.
enum Column {
    Exactly(usize),
    /// For errors whose column depends on where the parser's nesting limit
    /// is reached.
    Within(usize, usize),
}

struct Case {
    fixture: &'static str,
    /// Must appear in the message or in one of its notes and helps.
    message: &'static str,
    line: usize,
    column: Column,
}

fn cases() -> Vec<Case> {
    vec![
        // At the attribute's `#`.
        Case { fixture: "may_borrow_malformed.rs", message: MAY_BORROW_MESSAGE, line: 4, column: Column::Exactly(1) },
        Case { fixture: "may_borrow_first_of_two.rs", message: MAY_BORROW_MESSAGE, line: 7, column: Column::Exactly(1) },
        // At the `<` of the generic parameters.
        Case {
            fixture: "two_lifetimes.rs",
            message: "derive(MintLend) cannot have multiple lifetime parameters",
            line: 4,
            column: Column::Exactly(15),
        },
        // The derive panics: rustc reports it at the derive's name.
        Case {
            fixture: "union.rs",
            message: "unexpected unsupported untagged union",
            line: 3,
            column: Column::Exactly(10),
        },
        Case {
            fixture: "nesting_too_deep.rs",
            message: "nesting too deep for derive(MintLend)",
            line: 6,
            column: Column::Within(12, 1412),
        },
    ]
}

#[test]
fn each_fixture_fails_with_its_one_error() {
    let mut failures = Vec::new();
    for case in cases() {
        let compiled = compile_fixture(Path::new(env!("CARGO_TARGET_TMPDIR")), &fixtures_dir().join(case.fixture));
        let errors = compiled.errors();
        let problem = if compiled.success {
            Some("compiled without errors".to_owned())
        } else if errors.len() != 1 {
            Some(format!("{} errors instead of one", errors.len()))
        } else {
            let error = errors[0];
            let (line, column) = error.primary.unwrap_or((0, 0));
            let column_ok = match case.column {
                Column::Exactly(c) => column == c,
                Column::Within(low, high) => (low..=high).contains(&column),
            };
            if !error.full_text().contains(case.message) {
                Some(format!("message does not contain {:?}", case.message))
            } else if line != case.line || !column_ok {
                Some(format!("reported at {line}:{column}, expected line {}", case.line))
            } else {
                None
            }
        };
        if let Some(problem) = problem {
            failures.push(format!("{}: {problem}\n{}", case.fixture, compiled.rendered()));
        }
    }
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
}

#[test]
fn accepted_forms_compile_cleanly() {
    let compiled = compile_fixture(Path::new(env!("CARGO_TARGET_TMPDIR")), &fixtures_dir().join("accepted.rs"));
    assert!(compiled.success && compiled.errors().is_empty(), "{}", compiled.rendered());
}
