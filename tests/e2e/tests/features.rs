//! The runtime crate builds with each set of its features that leaves out
//! the derive: `no_std` alone, with `alloc`, and with `std`. (The default
//! set is what every other test builds.) A cfg slip, such as an `alloc`
//! type used outside that feature, only shows in one of these.

use std::path::Path;
use std::process::Command;

#[test]
fn runtime_builds_with_each_feature_set() {
    let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).join("../..");
    // A target directory of its own, so the build never waits for the lock
    // of the build that runs these tests.
    let target_dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("feature-sets");
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    for features in ["", "alloc", "std"] {
        let output = Command::new(&cargo)
            .current_dir(&workspace)
            .args([
                "build",
                "--offline",
                "--quiet",
                "-p",
                "mintlend",
                "--no-default-features",
            ])
            .args(["--features", features, "--target-dir"])
            .arg(&target_dir)
            .output()
            .expect("run cargo build");
        assert!(
            output.status.success(),
            "mintlend with features [{features}] does not build:\n{}",
            String::from_utf8_lossy(&output.stderr)
        );
    }
}
