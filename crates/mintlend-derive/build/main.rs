//! Compiles the C++ core (`core/<layer>/*.cpp`) into a static library with
//! the system's C++ compiler and links it, with the C++ runtime, into the
//! proc-macro.
//!
//! Configuration follows the conventions Rust users already set for C++
//! builds (`config.rs`): `CXX`, `CXXFLAGS` (after ours, so they override),
//! `AR` and `CXXSTDLIB`, each with the target prefixes, and cargo's
//! `OPT_LEVEL`, which picks the optimisation as the `cc` crate does.
//!
//! The compiler family decides the style of the command line
//! (`compiler.rs`): `cl` and `clang-cl` are known by name, any other
//! compiler is asked by preprocessing a small probe with the full command
//! line, which also says whether it compiles C++20. On a Windows host with
//! no `CXX` and no developer prompt, `msvc.rs` finds the newest Visual
//! Studio's `cl.exe` and the Windows SDK as rustc finds its linker.
//!
//! The sources are compiled as unity chunks (`chunks.rs`), each of one
//! class of optimisation, balanced by measured cost, and a chunk whose
//! inputs and command line have not changed since the last run is reused.
//!
//! Every cold build of a user's crate compiles this script before any C++
//! starts, so it is written to compile quickly: compilers are spawned and
//! waited for in turn (no threads); the code keeps to plain loops over
//! bytes, a few small text helpers and few types (the standard library's
//! pattern searches, iterator adapters, sorts and closures are generic,
//! and rustc compiles each use of them anew in this script, as it does
//! each method of each `Vec<T>`); and its text lives to the end (`keep`),
//! which spares the drops that rustc would otherwise emit on every path
//! out of every call. `scripts/bench-build-script` measures it.

// Unknown to the rustc of older toolchains, which warn of the name.
#![allow(unknown_lints, unexpected_cfgs)]

mod chunks;
mod compiler;
mod config;
// The lookup matters only where the script runs on Windows; elsewhere it
// would only add to the script's compile time. The tests compile it on any
// host with `--cfg mintlend_msvc_stand_ins`.
#[cfg(any(windows, mintlend_msvc_stand_ins))]
mod msvc;

use std::fs;
use std::process::Command;
use std::time::{Instant, SystemTime};

fn main() {
    let core_dir = keep(config::env_path("CARGO_MANIFEST_DIR") + "/core");
    let out_dir = keep(config::env_path("OUT_DIR"));
    let target = keep(std::env::var("TARGET").unwrap_or_default());
    let host = keep(std::env::var("HOST").unwrap_or_default());
    println!("cargo:rerun-if-changed=build");
    println!("cargo:rerun-if-changed=core");
    let config = config::Config { target, kind: if host == target { "HOST" } else { "TARGET" } };
    let msvc_target = has(target, "msvc");

    let mut tools = Tools { env: Vec::new(), msvc_archiver: "lib.exe", note: "" };
    let compiler_words = match config.tool("CXX") {
        Some(words) => words,
        None if !msvc_target => words("c++"),
        None => find_cl(host, target, &mut tools),
    };
    let tool_env = tools.env;
    let (msvc_archiver, msvc_note) = (tools.msvc_archiver, tools.note);
    let compiler = join(&compiler_words);
    let mut user_flags = words(config.get("CXXFLAGS", false).unwrap_or(""));
    let opt_level = config::opt_level();
    let (family, library) =
        compiler::probe(&compiler_words, &user_flags, core_dir, out_dir, target, &tool_env, msvc_note);
    compiler::undo_lto(family, &mut user_flags);

    let sources = chunks::list_files(core_dir, false);
    if sources.is_empty() {
        fail(&format!("no C++ sources found under {core_dir}"));
    }
    let jobs = config::job_count();
    let base = compiler::base_command(compiler_words, family, target);
    let mut units = chunks::plan(core_dir, out_dir, &sources, jobs, family, opt_level);
    for unit in &mut units {
        let mut args = base.clone();
        args.push(compiler::opt_flag(family, opt_level, unit.cold));
        args.push(cat(&[if family.msvc_style() { "/I" } else { "-I" }, core_dir]));
        args.extend_from_slice(&user_flags);
        if family.msvc_style() {
            unit.object = cat(&[unit.object, ".obj"]);
            args.extend_from_slice(&["/c", unit.source, cat(&["/Fo", unit.object])]);
        } else {
            unit.object = cat(&[unit.object, ".o"]);
            args.extend_from_slice(&["-MMD", "-MF", unit.depfile, "-c", unit.source, "-o", unit.object]);
        }
        // The stamp's line: the command and the INCLUDE it runs with.
        unit.line = join(&args);
        for (name, value) in &tool_env {
            if *name == "INCLUDE" {
                unit.line = cat(&[unit.line, " (INCLUDE=", value, ")"]);
            }
        }
        unit.args = args;
    }
    // cl writes no dependency file: a chunk it compiled depends on its
    // members and, to be safe, on every core header.
    let mut msvc_headers = String::new();
    if family.msvc_style() {
        for header in chunks::list_files(core_dir, true) {
            msvc_headers.push(' ');
            msvc_headers.push_str(&escape(&cat(&[core_dir, "/", header])));
        }
    }

    let started = Instant::now();
    let compiled = chunks::compile(&mut units, jobs, &msvc_headers, &tool_env);
    let mut failed = 0;
    let mut failed_members = String::new();
    for unit in &units {
        if unit.failed {
            failed += 1;
            failed_members.push_str(if failed_members.is_empty() { "" } else { ", " });
            failed_members.push_str(unit.members);
        }
    }
    if failed > 0 {
        fail(&format!(
            "the C++ compiler `{compiler}` ({} style) failed on {failed} of {} unity chunks of the core, which include: \
             {failed_members} (compiler output above; it names the core source of each error)",
            family.name(),
            units.len(),
        ));
    }
    let runtime = compiler::cxx_runtime(&config, family, library, &base, &user_flags);
    eprintln!(
        "mintlend-derive: compiled {compiled} of {} unity chunks ({} core sources) in {:.2}s with `{compiler}` \
         ({}, C++ runtime: {})",
        units.len(),
        sources.len(),
        started.elapsed().as_secs_f64(),
        family.name(),
        if runtime.is_empty() { "none linked" } else { runtime }
    );

    // Named after this package's version, so that two copies of the derive
    // in one build (semver-incompatible versions) never meet under one name,
    // whatever search paths cargo hands on. rustc looks for `name.lib` on
    // MSVC targets and `libname.a` elsewhere.
    let version = std::env::var("CARGO_PKG_VERSION").unwrap_or_default();
    let mut name = String::from(if version.is_empty() { "mintlend_core" } else { "mintlend_core_" });
    for c in version.chars() {
        // `1.0.0-rc.1+build` → `1_0_0_rc_1_build`: a name every linker takes.
        name.push(if c.is_ascii_alphanumeric() { c } else { '_' });
    }
    let name = keep(name);
    let archive = if msvc_target { cat(&[out_dir, "/", name, ".lib"]) } else { cat(&[out_dir, "/lib", name, ".a"]) };
    let mut objects = Vec::new();
    for unit in &units {
        objects.push(unit.object);
    }
    compiler::archive_objects(&config, family, msvc_archiver, archive, &objects, &tool_env);

    println!("cargo:rustc-link-search=native={out_dir}");
    println!("cargo:rustc-link-lib=static={name}");
    if !runtime.is_empty() {
        println!("cargo:rustc-link-lib=dylib={runtime}");
    }
}

/// What the compiler and archiver run with beyond the script's own
/// environment: the MSVC tools' `INCLUDE`, `LIB` and `PATH` when the script
/// found them itself.
struct Tools {
    env: Vec<(Text, Text)>,
    msvc_archiver: Text,
    /// Why they were not found, when not.
    note: Text,
}

/// cl on an MSVC target with no `CXX`: found as rustc finds the linker,
/// unless a developer prompt has set it up.
#[cfg(any(windows, mintlend_msvc_stand_ins))]
fn find_cl(host: Text, target: Text, tools: &mut Tools) -> Vec<Text> {
    println!("cargo:rerun-if-env-changed=INCLUDE");
    println!("cargo:rerun-if-env-changed=LIB");
    match msvc::tools_for(host, target, msvc::process_var) {
        msvc::Lookup::FromEnvironment => {}
        msvc::Lookup::Found(found) => {
            tools.msvc_archiver = found.lib;
            tools.env = found.env;
            return vec![found.cl];
        }
        msvc::Lookup::Missing(why) => tools.note = why,
    }
    words("cl.exe")
}

/// Off Windows, cl can only be what `PATH` holds.
#[cfg(not(any(windows, mintlend_msvc_stand_ins)))]
fn find_cl(_host: Text, _target: Text, _tools: &mut Tools) -> Vec<Text> {
    words("cl.exe")
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

/// Text that lives until the script exits.
type Text = &'static str;

/// The script runs once and exits, so nothing it makes needs freeing:
/// text kept as `Text` needs no drop (nor the unwinding paths that would
/// run it) wherever it is passed around. (`Vec::leak` keeps the buffer as
/// it is; `Box::leak` would shrink it first, in more code.)
fn keep(text: String) -> Text {
    match std::str::from_utf8(text.into_bytes().leak()) {
        Ok(text) => text,
        Err(_) => "",
    }
}

/// The parts joined into one text (paths, mostly).
fn cat(parts: &[&str]) -> Text {
    let mut text = String::new();
    for part in parts {
        text.push_str(part);
    }
    keep(text)
}

/// A file's bytes; none when it cannot be read.
fn read(path: &str) -> Vec<u8> {
    match fs::read(path) {
        Ok(bytes) => bytes,
        Err(_) => Vec::new(),
    }
}

fn modified(path: &str) -> Option<SystemTime> {
    fs::metadata(path).ok()?.modified().ok()
}

/// Whether `text` contains `part`.
fn has(text: &str, part: &str) -> bool {
    let (text, part) = (text.as_bytes(), part.as_bytes());
    let mut at = 0;
    while at + part.len() <= text.len() {
        if &text[at..at + part.len()] == part {
            return true;
        }
        at += 1;
    }
    false
}

/// `text` with every `from` made `to`.
fn replace_char(text: &str, from: char, to: char) -> Text {
    let mut out = String::new();
    for c in text.chars() {
        out.push(if c == from { to } else { c });
    }
    keep(out)
}

/// A path in a make rule: spaces escaped.
fn escape(path: &str) -> String {
    let mut out = String::new();
    for c in path.chars() {
        if c == ' ' {
            out.push('\\');
        }
        out.push(c);
    }
    out
}

/// The words of `text`, split at white space.
fn words(text: Text) -> Vec<Text> {
    let bytes = text.as_bytes();
    let mut all = Vec::new();
    let mut start = 0;
    for end in 0..=bytes.len() {
        if end == bytes.len() || bytes[end].is_ascii_whitespace() {
            if start < end {
                all.push(&text[start..end]);
            }
            start = end + 1;
        }
    }
    all
}

/// The words joined by spaces.
fn join(words: &[Text]) -> Text {
    join_with(words, " ")
}

/// The parts joined with `sep` between them.
fn join_with(parts: &[Text], sep: &str) -> Text {
    let mut line = String::new();
    for part in parts {
        if !line.is_empty() {
            line.push_str(sep);
        }
        line.push_str(part);
    }
    keep(line)
}

/// The last part of a path, after its last `/` or `\`.
fn last_part(path: &str) -> &str {
    let bytes = path.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b'/' && bytes[start - 1] != b'\\' {
        start -= 1;
    }
    &path[start..]
}

/// A command that runs `words[0]` with the other words as its first
/// arguments, and `env` added to its environment.
fn command(words: &[Text], env: &[(Text, Text)]) -> Command {
    let mut command = Command::new(words[0]);
    for word in &words[1..] {
        command.arg(word);
    }
    for (name, value) in env {
        command.env(name, value);
    }
    command
}
