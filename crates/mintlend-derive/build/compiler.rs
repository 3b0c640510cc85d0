//! The compiler families, their flags, the probe that tells them apart, the
//! C++ runtime to link and the archiver.
//!
//! `cl` and `clang-cl` are known by name (clang-cl predefines what clang
//! does, only its driver differs) and get MSVC-style flags; any other
//! compiler is asked by preprocessing `PROBE` once with the command line of
//! the compiles, which tells GCC, Clang and MSVC apart, which C++ library
//! the headers are, and which C++ standard that command line selects.

use std::fs;

use crate::config::Config;
use crate::{cat, command, fail, has, join, keep, last_part, words, Text};

/// Programs that run the compiler named after them in `CXX`.
const LAUNCHERS: [&str; 5] = ["ccache", "sccache", "distcc", "icecc", "buildcache"];

/// Flags of every GCC-style compile (GCC and Clang), before the
/// optimisation level, `-I<core>` and `CXXFLAGS`. Flags that could only
/// make the compile cheaper were measured and left out, as none saves 5%
/// of it: the core's compile at 2 jobs, compiler CPU s and the engine's
/// speed over the corpus with the archive made, against none added
/// (`scripts/bench-build-variants --engine`, medians of 3 rounds; g++ 12 and
/// clang 14 on Debian 12, whose compilers protect no stack by default):
///
/// | added flags                                                  | g++        | clang      |
/// |--------------------------------------------------------------|------------|------------|
/// | none                                                         | 2.10, 1    | 3.04, 1    |
/// | -fvisibility=hidden                                          | 2.12, 1.01 | 2.88, 0.99 |
/// | that, -fno-semantic-interposition -fno-plt -g0               | 2.06, 1.03 | 2.93, 1.03 |
/// | -fstack-protector-strong -fstack-clash-protection (Ubuntu's) | 2.08, 1.01 | 3.06, 0.98 |
///
/// and in another run (5 rounds), `-pipe`: g++ 2.06 s against 2.02, clang
/// 2.89 s against 2.95, the engine unchanged.
///
/// So the distributions that turn stack protection on by default would
/// save about 1% with `-fno-stack-protector`: not worth weakening the
/// hardening a user's system chose.
const GNU_FLAGS: &[&str] = &["-std=c++20", "-DNDEBUG"];

/// Position-independent code, as the proc-macro is a shared library; not
/// on Windows targets, where all code is and clang refuses the flag.
const GNU_PIC: &str = "-fPIC";

/// Whether the core's objects need the C++ runtime (libstdc++, libc++) at
/// link time; when not, one is linked only if `CXXSTDLIB` names it.
const LINKS_CXX_RUNTIME: bool = true;

/// Flags of every MSVC-style compile (`cl`, `clang-cl`), followed by `/MD`
/// or `/MT` (the C runtime that Rust links, static with crt-static).
/// /EHsc: the core uses exceptions (caught before the C ABI). /utf-8: the
/// sources are UTF-8 whatever the code page.
const MSVC_FLAGS: &[&str] = &["/nologo", "/std:c++20", "/EHsc", "/utf-8", "/DNDEBUG"];

/// The optimisation of a source, by cargo's `OPT_LEVEL` for this script
/// (the proc-macro's `build-override`, 0 by default in dev and release
/// builds). At 0 it is a trade between the engine's speed and the compile
/// time that every clean build of a user's crate pays: the sources of the
/// class `cold` (`chunks::COLD_SOURCES`) compile without optimisation, at
/// no measurable cost to the engine; the others with the cheapest level
/// that still optimises, GCC's `-Og` (about the compile time of `-O0`, the
/// engine 3 to 10 times faster than at `-O0`) and Clang's `-O1` (its `-Og`
/// is the same), MSVC's `/O1`. GCC's `-O1` for the hot sources would make
/// the engine 1.65 times as fast as `-Og` does, for 40% more compiler CPU
/// and 50% more wall time at 2 jobs (2.92 s against 2.10, 1.54 s against
/// 1.06; `scripts/bench-build-variants --engine`): every user's cold build
/// would pay for what only a large derive notices. Any other level is the user asking for a
/// fast proc-macro and applies to every source, as the `cc` crate maps it.
pub fn opt_flag(family: Family, level: Text, cold: bool) -> Text {
    if family.msvc_style() {
        return match level {
            "0" if cold => "/Od",
            "2" | "3" => "/O2",
            _ => "/O1",
        };
    }
    match level {
        "0" if cold => "-O0",
        "0" if matches!(family, Family::Gcc) => "-Og",
        "0" | "1" => "-O1",
        "2" => "-O2",
        "3" => "-O3",
        "z" if matches!(family, Family::Clang) => "-Oz",
        _ => "-Os",
    }
}

/// The C++ standard the core is written in, as `__cplusplus` (MSVC:
/// `_MSVC_LANG`) gives it.
const CXX20: u64 = 202002;

/// What a user's build needs, said when a compiler falls short.
const NEEDED: &str = "the core needs a C++20 compiler, such as g++ 12, clang++ 14 or Visual Studio 2022's cl; set CXX \
                      (or HOST_CXX, CXX_<target>) to one, and leave `-std=` out of CXXFLAGS";

/// Preprocessed by the compiler under test: each marker left in the output
/// names what the compiler defines. `<version>` is the lightest header that
/// defines the C++ library's own macro.
const PROBE: &str =
    "// Written by mintlend-derive's build script to learn the compiler family, its C++ library and standard.
#if defined(__clang__)
mintlend_probe_clang
#elif defined(_MSC_VER)
mintlend_probe_msvc
#elif defined(__GNUC__)
mintlend_probe_gcc
#endif
#if defined(_MSVC_LANG)
mintlend_probe_std _MSVC_LANG
#else
mintlend_probe_std __cplusplus
#endif
#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(_LIBCPP_VERSION)
mintlend_probe_libcxx
#elif defined(__GLIBCXX__)
mintlend_probe_libstdcxx
#elif defined(_MSVC_STL_VERSION)
mintlend_probe_msvc_stl
#endif
";

/// How the compiler is driven.
#[derive(Clone, Copy)]
pub enum Family {
    Gcc,
    Clang,
    Msvc,
    ClangCl,
}

impl Family {
    pub fn msvc_style(self) -> bool {
        matches!(self, Family::Msvc | Family::ClangCl)
    }

    pub fn name(self) -> &'static str {
        match self {
            Family::Gcc => "GCC",
            Family::Clang => "Clang",
            Family::Msvc => "MSVC",
            Family::ClangCl => "clang-cl",
        }
    }
}

/// The C++ library the compiler's headers belong to.
#[derive(Clone, Copy)]
pub enum Library {
    Libstdcxx,
    Libcxx,
    MsvcStl,
    Unknown,
}

/// The compiler's name, past a launcher.
fn compiler_name(compiler_words: &[Text]) -> String {
    let mut name = tool_name(compiler_words[0]);
    for launcher in &LAUNCHERS {
        if name == *launcher && compiler_words.len() > 1 {
            name = tool_name(compiler_words[1]);
        }
    }
    name
}

/// `cl`, `clang-cl` by name.
fn family_by_name(name: &str) -> Option<Family> {
    if name == "cl" {
        Some(Family::Msvc)
    } else if name == "clang-cl" || name.ends_with("-clang-cl") {
        Some(Family::ClangCl)
    } else {
        None
    }
}

/// The compiler and the flags of every compile that come before the
/// optimisation level: ours, by family.
pub fn base_command(compiler_words: Vec<Text>, family: Family, target: Text) -> Vec<Text> {
    let mut all = compiler_words;
    if family.msvc_style() {
        all.extend_from_slice(MSVC_FLAGS);
        let features = std::env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
        all.push(if has(&format!(",{features},"), ",crt-static,") { "/MT" } else { "/MD" });
    } else {
        all.extend_from_slice(GNU_FLAGS);
        if !has(target, "windows") {
            all.push(GNU_PIC);
        }
    }
    all
}

/// The family (by name, else what the probe found, else a guess from the
/// name and the target) and C++ library of the compiler, from `PROBE`
/// preprocessed with the command line of the compiles (`-E` means
/// "preprocess to standard output" to GCC, Clang and cl alike). Stops the
/// build, with one line that says what is needed, when the compiler cannot
/// be started, cannot preprocess with those flags, or selects a standard
/// before C++20.
pub fn probe(
    compiler_words: &[Text],
    user_flags: &[Text],
    core_dir: Text,
    out_dir: Text,
    target: Text,
    env: &[(Text, Text)],
    not_found_note: Text,
) -> (Family, Library) {
    let name = compiler_name(compiler_words);
    let named = family_by_name(&name);
    let guess = match named {
        Some(family) => family,
        None if has(&name, "clang") => Family::Clang,
        None if has(target, "msvc") => Family::Msvc,
        None => Family::Gcc,
    };
    let path = cat(&[out_dir, "/probe.cpp"]);
    if fs::write(path, PROBE).is_err() {
        return (guess, Library::Unknown);
    }
    // GCC style unless the name says otherwise.
    let mut style = if named.is_some() { guess } else { Family::Gcc };
    // At most twice: a compiler that turns out to be MSVC is asked again
    // with its own style of flags.
    loop {
        let args = probe_args(compiler_words, style, user_flags, core_dir, target, path);
        let output = match command(&args, env).output() {
            Ok(output) => output,
            Err(error) => fail(&format!(
                "could not run the C++ compiler `{}`: {error}; {not_found_note}set CXX (or HOST_CXX, CXX_<target>) to a \
                 C++20 compiler",
                join(compiler_words)
            )),
        };
        let text = keep(String::from_utf8_lossy(&output.stdout).into_owned());
        if !output.status.success() {
            eprintln!("{text}{}", String::from_utf8_lossy(&output.stderr));
            fail(&format!(
                "the C++ compiler `{}` cannot preprocess a small test file with the core's flags and CXXFLAGS (its output \
                 is above; the command: `{}`); {NEEDED}",
                join(compiler_words),
                join(&args)
            ));
        }
        let (probed, library, standard) = read_probe(text);
        if named.is_none() && !style.msvc_style() && matches!(probed, Some(Family::Msvc)) {
            style = Family::Msvc;
            continue;
        }
        if standard > 0 && standard < CXX20 {
            fail(&format!(
                "the C++ compiler `{}` compiles C++ {standard} with the core's flags and CXXFLAGS, not C++20 ({CXX20}); {NEEDED}",
                join(compiler_words)
            ));
        }
        let family = match (named, probed) {
            (Some(family), _) | (None, Some(family)) => family,
            (None, None) => guess,
        };
        return (family, library);
    }
}

/// The probe's command line: the compiles' own, up to their sources.
fn probe_args(
    compiler_words: &[Text],
    style: Family,
    user_flags: &[Text],
    core_dir: Text,
    target: Text,
    path: Text,
) -> Vec<Text> {
    let mut args = base_command(Vec::from(compiler_words), style, target);
    args.push(cat(&[if style.msvc_style() { "/I" } else { "-I" }, core_dir]));
    args.extend_from_slice(user_flags);
    args.extend_from_slice(&["-E", path]);
    args
}

/// The family, library and standard (0 when not said) the probe's output
/// names. Its #elif chains leave at most one marker of each kind.
fn read_probe(text: Text) -> (Option<Family>, Library, u64) {
    let (mut family, mut library, mut standard) = (None, Library::Unknown, 0u64);
    let all = words(text);
    for at in 0..all.len() {
        match all[at] {
            "mintlend_probe_clang" => family = Some(Family::Clang),
            "mintlend_probe_msvc" => family = Some(Family::Msvc),
            "mintlend_probe_gcc" => family = Some(Family::Gcc),
            "mintlend_probe_libcxx" => library = Library::Libcxx,
            "mintlend_probe_libstdcxx" => library = Library::Libstdcxx,
            "mintlend_probe_msvc_stl" => library = Library::MsvcStl,
            "mintlend_probe_std" if at + 1 < all.len() => {
                for &byte in all[at + 1].as_bytes() {
                    if !byte.is_ascii_digit() {
                        break;
                    }
                    standard = standard.saturating_mul(10).saturating_add(u64::from(byte - b'0'));
                }
            }
            _ => {}
        }
    }
    (family, library, standard)
}

/// Link-time optimisation asked for in `CXXFLAGS` (`-flto=auto`, as the
/// package builds of Fedora, Arch and openSUSE set) makes objects of the
/// compiler's own intermediate code, which the linker of the proc-macro
/// (often rust-lld) cannot read: the core's symbols would be missing and
/// rustc would report the derive crate as not found. The core is built
/// without it, `-fno-lto` after the user's flags, with a warning.
pub fn undo_lto(family: Family, user_flags: &mut Vec<Text>) {
    if family.msvc_style() {
        return;
    }
    let mut asked = "";
    for flag in user_flags.iter() {
        if flag.starts_with("-flto") && *flag != "-flto=none" {
            asked = flag;
        } else if *flag == "-fno-lto" || *flag == "-flto=none" {
            asked = "";
        }
    }
    if !asked.is_empty() {
        println!(
            "cargo:warning=mintlend-derive: CXXFLAGS ask for link-time optimisation ({asked}), whose objects the \
             proc-macro's linker cannot read; the C++ core is compiled with -fno-lto"
        );
        user_flags.push("-fno-lto");
    }
}

/// The C++ runtime library to link, if any (else empty): `CXXSTDLIB` when
/// set; none with MSVC, whose objects name their runtime; otherwise the
/// library the probe found the headers to be, or failing that the one
/// asked for with `-stdlib=libc++` or the platform's (libc++ on Apple
/// targets and the BSDs, where it is the system's C++ library).
pub fn cxx_runtime(config: &Config, family: Family, library: Library, base: &[Text], user_flags: &[Text]) -> Text {
    if let Some(name) = config.get("CXXSTDLIB", false) {
        return join(&words(name));
    }
    let target = config.target;
    if !LINKS_CXX_RUNTIME || family.msvc_style() || has(target, "msvc") {
        return "";
    }
    let libcxx = match library {
        Library::Libcxx => true,
        Library::Libstdcxx => false,
        Library::MsvcStl => return "",
        Library::Unknown => {
            let mut asked = has(target, "apple") || has(target, "freebsd") || has(target, "openbsd");
            for words in [base, user_flags] {
                for word in words {
                    asked |= *word == "-stdlib=libc++";
                }
            }
            asked
        }
    };
    if !libcxx {
        "stdc++"
    } else if has(target, "android") {
        "c++_shared"
    } else {
        "c++"
    }
}

/// Archives the objects afresh (so that objects of deleted sources do not
/// linger). Without `AR`, the archiver of the compiler's family (for cl,
/// `msvc_lib`: the `lib.exe` beside it when the script found it), trying
/// the next one when a program cannot be started.
pub fn archive_objects(
    config: &Config,
    family: Family,
    msvc_lib: Text,
    archive: Text,
    objects: &[Text],
    env: &[(Text, Text)],
) {
    // `AR`'s words are one command line; the defaults are programs to try
    // in turn.
    let (candidates, given) = match config.tool("AR") {
        Some(words) => (words, true),
        None => match family {
            Family::Msvc => (vec![msvc_lib], false),
            Family::ClangCl => (vec![msvc_lib, "llvm-lib"], false),
            Family::Clang => (vec!["ar", "llvm-ar"], false),
            Family::Gcc => (vec!["ar"], false),
        },
    };
    let _ = fs::remove_file(archive);
    let mut next = 0;
    loop {
        let words = if given { &candidates[..] } else { &candidates[next..next + 1] };
        next += 1;
        let mut run = command(words, env);
        let name = tool_name(words[0]);
        if name == "lib" || name == "llvm-lib" {
            run.arg("/NOLOGO").arg(cat(&["/OUT:", archive]));
        } else {
            run.arg("crs").arg(archive);
        }
        for object in objects {
            run.arg(object);
        }
        match run.output() {
            Err(_) if !given && next < candidates.len() => {}
            Err(error) => fail(&format!("could not run the archiver `{}`: {error}; set AR", join(words))),
            Ok(output) if !output.status.success() => {
                eprintln!("{}{}", String::from_utf8_lossy(&output.stdout), String::from_utf8_lossy(&output.stderr));
                fail(&format!("`{}` failed to create {archive}", join(words)));
            }
            Ok(_) => return,
        }
    }
}

/// A program's bare name: no directory, no `.exe`, no version suffix, in
/// lower case (`/usr/bin/clang-cl-14` → `clang-cl`, `CL.EXE` → `cl`).
fn tool_name(program: &str) -> String {
    let mut name = last_part(program).to_ascii_lowercase();
    if name.ends_with(".exe") {
        name.truncate(name.len() - 4);
    }
    let bytes = name.as_bytes();
    let mut end = bytes.len();
    while end > 0 && (bytes[end - 1].is_ascii_digit() || bytes[end - 1] == b'.') {
        end -= 1;
    }
    while end > 0 && bytes[end - 1] == b'-' {
        end -= 1;
    }
    name.truncate(end);
    name
}
