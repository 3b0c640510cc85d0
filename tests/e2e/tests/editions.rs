//! Items of crates of older editions through rustc: the derive's output
//! for names that are keywords from 2018 on compiles in a 2015 crate, and
//! bare trait objects lend in 2015 and 2018 crates; the minted values
//! borrow from their sources (each fixture checks that at run time).

use mintlend_e2e::{fixtures_dir, runtime};
use std::path::Path;
use std::process::Command;

/// Builds the fixture program `name` (warnings denied) in `edition` and
/// runs it: it must print `ok`.
fn build_and_run(name: &str, edition: &str) {
    let tmp = Path::new(env!("CARGO_TARGET_TMPDIR"));
    let runtime = runtime(tmp);
    let out_dir = tmp.join(format!("edition-{edition}"));
    std::fs::create_dir_all(&out_dir).expect("create the output directory");
    let program = out_dir.join(name);
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let built = Command::new(rustc)
        .args(["--edition", edition, "--crate-type", "bin", "-D", "warnings", "-o"])
        .arg(&program)
        .arg("--extern")
        .arg(format!("mintlend={}", runtime.rlib.display()))
        .arg("-L")
        .arg(format!("dependency={}", runtime.deps.display()))
        .arg(fixtures_dir().join(format!("{name}.rs")))
        .output()
        .expect("run rustc on a fixture program");
    assert!(
        built.status.success(),
        "{name} does not compile in {edition}:\n{}",
        String::from_utf8_lossy(&built.stderr)
    );
    let ran = Command::new(&program).output().expect("run the fixture program");
    assert!(
        ran.status.success() && ran.stdout == b"ok\n",
        "{name} ({edition}) failed:\n{}{}",
        String::from_utf8_lossy(&ran.stdout),
        String::from_utf8_lossy(&ran.stderr)
    );
}

#[test]
fn a_2015_crate_derives_with_2018_keywords_as_names() {
    build_and_run("edition_2015", "2015");
}

#[test]
fn bare_trait_objects_lend_in_2015_and_2018_crates() {
    for edition in ["2015", "2018"] {
        build_and_run("bare_trait_objects", edition);
    }
}
