//! What the published crates carry: a README for the registry page and the
//! texts of the licenses their `license` field names, with no metadata
//! that `cargo package` misses.

use std::path::Path;
use std::process::Command;

#[test]
fn each_crate_packages_its_readme_and_license_texts_without_warnings() {
    let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).join("../..");
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    for package in ["mintlend", "mintlend-derive"] {
        let output = Command::new(&cargo)
            .current_dir(&workspace)
            .args(["package", "--list", "--offline", "--allow-dirty", "-p", package])
            .output()
            .expect("run cargo package");
        let stderr = String::from_utf8_lossy(&output.stderr);
        assert!(output.status.success(), "{package}: cargo package --list failed:\n{stderr}");
        assert!(!stderr.contains("warning"), "{package}: cargo package warns:\n{stderr}");
        let files = String::from_utf8_lossy(&output.stdout);
        for wanted in ["README.md", "LICENSE-MIT", "LICENSE-APACHE"] {
            assert!(files.lines().any(|file| file == wanted), "{package} does not carry {wanted}:\n{files}");
        }
    }
}
