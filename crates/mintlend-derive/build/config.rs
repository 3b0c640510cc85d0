//! The build's environment: the variables Rust users already set for C++
//! builds, and what cargo tells the script.
//!
//! Each variable is looked up as `VAR_<target>`, `VAR_<target with
//! underscores>`, `HOST_VAR` (`TARGET_VAR` when the target is not the host;
//! a proc-macro is built for the host, so in practice `HOST_VAR`), then
//! `VAR`; the first one set wins:
//!
//! - `CXX`: the compiler, optionally behind a launcher or with flags
//!   ("ccache g++", "clang++ -stdlib=libc++"); default `c++`, or `cl.exe`
//!   for MSVC targets (found in Visual Studio when no developer prompt put
//!   it on `PATH`).
//! - `CXXFLAGS`: appended after ours, so they can override the
//!   optimisation level.
//! - `AR`: the archiver; default `ar`, or `lib.exe` for `cl` and `clang-cl`.
//!   `lib` and `llvm-lib` are driven with `/OUT:`, any other with `crs`.
//! - `CXXSTDLIB`: the C++ runtime to link (`stdc++`, `c++`, …); set but
//!   empty, none is linked. By default it is the library the compiler's
//!   headers belong to, as the probe finds, else the platform's: libc++ on
//!   Apple targets and the BSDs, libstdc++ elsewhere, nothing with MSVC
//!   (its objects name their own runtime).
//!
//! Cargo's `OPT_LEVEL` (the proc-macro's `build-override` opt-level, 0
//! unless the user raises it) and `NUM_JOBS` are read as cargo sets them.

use std::env;

use crate::{cat, fail, keep, replace_char, words, Text};

/// Reads the build's environment variables with the target prefixes, and
/// asks cargo to rerun the script when any name it looked at changes.
pub struct Config {
    pub target: Text,
    pub kind: Text,
}

impl Config {
    /// The value of the first of `var`'s names that is set (and, when
    /// `skip_blank`, not blank).
    pub fn get(&self, var: &str, skip_blank: bool) -> Option<Text> {
        let names = [
            cat(&[var, "_", self.target]),
            cat(&[var, "_", replace_char(self.target, '-', '_')]),
            cat(&[self.kind, "_", var]),
            var,
        ];
        let mut found = None;
        for name in &names {
            println!("cargo:rerun-if-env-changed={name}");
            if let (None, Ok(value)) = (found, env::var(name)) {
                let value = keep(value);
                if !skip_blank || !words(value).is_empty() {
                    found = Some(value);
                }
            }
        }
        found
    }

    /// A program with optional leading words (a launcher, flags).
    pub fn tool(&self, var: &str) -> Option<Vec<Text>> {
        Some(words(self.get(var, true)?))
    }
}

/// A directory cargo names, as text: it goes into `#include` lines and
/// command lines.
pub fn env_path(var: &str) -> String {
    match env::var(var) {
        Ok(path) => path,
        Err(_) => fail(&format!("{var} is not set or not UTF-8; the core cannot be built from such a directory")),
    }
}

/// Cargo's `OPT_LEVEL`: "0" (also when unset or not one cargo gives), "1",
/// "2", "3", "s" or "z".
pub fn opt_level() -> Text {
    match env::var("OPT_LEVEL").as_deref() {
        Ok("1") => "1",
        Ok("2") => "2",
        Ok("3") => "3",
        Ok("s") => "s",
        Ok("z") => "z",
        _ => "0",
    }
}

/// Cargo's job count for this build script, at most the machine's cores
/// and at least 1.
pub fn job_count() -> usize {
    let cores = match std::thread::available_parallelism() {
        Ok(cores) => cores.get(),
        Err(_) => 1,
    };
    let given = env::var("NUM_JOBS").unwrap_or_default();
    let mut jobs = 0usize;
    for &byte in given.as_bytes() {
        if !byte.is_ascii_digit() {
            return cores;
        }
        jobs = jobs.saturating_mul(10).saturating_add(usize::from(byte - b'0'));
    }
    if given.is_empty() {
        return cores;
    }
    jobs.clamp(1, cores)
}
