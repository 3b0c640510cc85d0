//! Items of a 2015-edition crate through rustc: the derive's output for
//! names that are keywords from 2018 on compiles, and the minted values
//! borrow from their sources (fixtures/edition_2015.rs checks that at run
//! time).

use mintlend_e2e::{fixtures_dir, runtime};
use std::path::Path;
use std::process::Command;

#[test]
fn a_2015_crate_derives_with_2018_keywords_as_names() {
    let tmp = Path::new(env!("CARGO_TARGET_TMPDIR"));
    let runtime = runtime(tmp);
    let out_dir = tmp.join("edition-2015");
    std::fs::create_dir_all(&out_dir).expect("create the output directory");
    let program = out_dir.join("edition_2015");
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let built = Command::new(rustc)
        .args(["--edition", "2015", "--crate-type", "bin", "-D", "warnings", "-o"])
        .arg(&program)
        .arg("--extern")
        .arg(format!("mintlend={}", runtime.rlib.display()))
        .arg("-L")
        .arg(format!("dependency={}", runtime.deps.display()))
        .arg(fixtures_dir().join("edition_2015.rs"))
        .output()
        .expect("run rustc on the 2015 program");
    assert!(built.status.success(), "the 2015 program does not compile:\n{}", String::from_utf8_lossy(&built.stderr));
    let ran = Command::new(&program).output().expect("run the 2015 program");
    assert!(
        ran.status.success() && ran.stdout == b"ok\n",
        "the 2015 program failed:\n{}{}",
        String::from_utf8_lossy(&ran.stdout),
        String::from_utf8_lossy(&ran.stderr)
    );
}
