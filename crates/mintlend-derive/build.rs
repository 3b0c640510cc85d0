//! Compiles the C++ core (`core/<layer>/*.cpp`) into a static library with
//! the system's C++ compiler and links it, with the C++ runtime, into the
//! proc-macro.
//!
//! Configuration follows the conventions Rust users already set for C++
//! builds. Each variable is looked up as `VAR_<target>`, `VAR_<target with
//! underscores>`, `HOST_VAR` (`TARGET_VAR` when the target is not the host;
//! a proc-macro is built for the host, so in practice `HOST_VAR`), then
//! `VAR`; the first one set wins:
//!
//! - `CXX`: the compiler, optionally behind a launcher or with flags
//!   ("ccache g++", "clang++ -stdlib=libc++"); default `c++`, or `cl.exe`
//!   for MSVC targets.
//! - `CXXFLAGS`: appended after ours, so they can override the
//!   optimisation level.
//! - `AR`: the archiver; default `ar`, or `lib.exe` for `cl` and `clang-cl`.
//!   `lib` and `llvm-lib` are driven with `/OUT:`, any other with `crs`.
//! - `CXXSTDLIB`: the C++ runtime to link (`stdc++`, `c++`, …); set but
//!   empty, none is linked. By default it is the library the compiler's
//!   headers belong to, as the probe below finds, else the platform's:
//!   libc++ on Apple targets and the BSDs, libstdc++ elsewhere, nothing
//!   with MSVC (its objects name their own runtime).
//!
//! The compiler family decides the style of the command line. `cl` and
//! `clang-cl` are known by name (clang-cl predefines what clang does, only
//! its driver differs) and get MSVC-style flags; any other compiler is
//! asked by preprocessing a small probe once, which tells GCC, Clang and
//! MSVC apart and which C++ library the headers are, and gets GCC-style
//! flags unless it turns out to be MSVC.
//!
//! The sources are compiled as a few unity chunks (OUT_DIR/core-unity/
//! chunk-K.cpp, each a list of `#include "<core>/<layer>/x.cpp"` lines):
//! every core source pulls in the same heavy standard headers and
//! instantiates the same templates, and compiled one by one that
//! duplicated work is about two thirds of the build. There are
//! `min(jobs, 4)` chunks, balanced by measured cost, compiled in parallel;
//! more chunks would bring back the duplication for little gain in wall
//! time. A chunk whose sources, headers and command line have not changed
//! since the last run is reused.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;
use std::time::{Instant, SystemTime};

/// The core's layers, in dependency order. `tools/` is not part of the
/// library.
const LAYERS: [&str; 6] = ["tokens", "syntax", "quote", "structure", "derive", "hosts"];

/// The most chunks the core is split into, whatever the job count.
const MAX_CHUNKS: usize = 4;

/// Programs that run the compiler named after them in `CXX`.
const LAUNCHERS: [&str; 5] = ["ccache", "sccache", "distcc", "icecc", "buildcache"];

/// Preprocessed by the compiler under test: each marker left in the output
/// names what the compiler defines. `<version>` is the lightest header that
/// defines the C++ library's own macro.
const PROBE: &str = "// Written by mintlend-derive's build.rs to learn the compiler family and its C++ library.
#if defined(__clang__)
mintlend_probe_clang
#elif defined(_MSC_VER)
mintlend_probe_msvc
#elif defined(__GNUC__)
mintlend_probe_gcc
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
#[derive(Clone, Copy, PartialEq, Eq)]
enum Family {
    Gcc,
    Clang,
    Msvc,
    ClangCl,
}

impl Family {
    fn msvc_style(self) -> bool {
        matches!(self, Family::Msvc | Family::ClangCl)
    }

    fn name(self) -> &'static str {
        match self {
            Family::Gcc => "GCC",
            Family::Clang => "Clang",
            Family::Msvc => "MSVC",
            Family::ClangCl => "clang-cl",
        }
    }
}

/// The C++ library the compiler's headers belong to.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Library {
    Libstdcxx,
    Libcxx,
    MsvcStl,
    Unknown,
}

/// What preprocessing the probe told; `None` and `Unknown` when it could
/// not be preprocessed.
struct Probe {
    family: Option<Family>,
    library: Library,
}

/// Reads the build's environment variables with the target prefixes, and
/// asks cargo to rerun the script when any name it looked at changes.
struct Config {
    target: String,
    kind: &'static str,
}

impl Config {
    /// The value of the first of `var`'s names that is set (and, when
    /// `skip_empty`, not blank).
    fn get(&self, var: &str, skip_empty: bool) -> Option<String> {
        let names = [
            format!("{var}_{}", self.target),
            format!("{var}_{}", self.target.replace('-', "_")),
            format!("{}_{var}", self.kind),
            var.to_owned(),
        ];
        let mut found = None;
        for name in names {
            println!("cargo:rerun-if-env-changed={name}");
            if found.is_none() {
                found = env::var(&name).ok().filter(|value| !skip_empty || !value.trim().is_empty());
            }
        }
        found
    }

    /// A program with optional leading words (a launcher, flags).
    fn tool(&self, var: &str) -> Option<Vec<String>> {
        self.get(var, true).map(|value| words(&value))
    }
}

/// One compiler run: a generated chunk that includes `members`.
struct Unit {
    source: PathBuf,
    object: PathBuf,
    members: Vec<PathBuf>,
}

struct Failure {
    source: PathBuf,
    command: String,
    output: String,
}

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    let core_dir = manifest_dir.join("core");
    let msvc_target = target.contains("msvc");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    let config = Config { kind: if host == target { "HOST" } else { "TARGET" }, target: target.clone() };

    let compiler_words =
        config.tool("CXX").unwrap_or_else(|| vec![if msvc_target { "cl.exe" } else { "c++" }.to_owned()]);
    let compiler = compiler_words.join(" ");
    let user_flags = config.get("CXXFLAGS", false).map(|value| words(&value)).unwrap_or_default();
    let probe = probe_compiler(&compiler_words, &user_flags, &out_dir);
    let family = compiler_family(&compiler_words, probe.family, msvc_target);

    let mut command_words = compiler_words.clone();
    command_words.extend(base_flags(family, &target).iter().map(|s| (*s).to_owned()));
    command_words.push(format!("{}{}", if family.msvc_style() { "/I" } else { "-I" }, core_dir.display()));
    command_words.extend(user_flags.iter().cloned());

    let object_dir = out_dir.join("core-objects");
    let chunk_dir = out_dir.join("core-unity");
    for dir in [&object_dir, &chunk_dir] {
        fs::create_dir_all(dir).unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    }
    let sources = collect_files(&core_dir, &["cpp"]);
    if sources.is_empty() {
        fail(&format!("no C++ sources found under {}", core_dir.display()));
    }
    let jobs = job_count();
    let object_extension = if family.msvc_style() { "obj" } else { "o" };
    let units = write_chunks(&core_dir, &sources, jobs.min(MAX_CHUNKS), &chunk_dir, &object_dir, object_extension);

    let started = Instant::now();
    let headers = collect_files(&core_dir, &["hpp", "h"]);
    let (compiled, failures) = compile_all(&units, &command_words, family, &headers, jobs);
    if !failures.is_empty() {
        for failure in &failures {
            eprintln!("\n=== error compiling {} ===", failure.source.display());
            eprintln!("command: {}", failure.command);
            eprintln!("{}", failure.output.trim_end());
        }
        let names: Vec<String> = failures
            .iter()
            .flat_map(|f| units.iter().filter(move |u| u.source == f.source))
            .flat_map(|u| u.members.iter().map(|m| relative(m, &manifest_dir)))
            .collect();
        fail(&format!(
            "the C++ compiler `{compiler}` ({} style) failed on {} of {} unity chunks of the core, which include: {} \
             (compiler output above; it names the core source of each error)",
            family.name(),
            failures.len(),
            units.len(),
            names.join(", ")
        ));
    }
    let runtime = cxx_runtime(&config, family, probe.library, &command_words, &target);
    eprintln!(
        "mintlend-derive: compiled {compiled} of {} unity chunks ({} core sources) in {:.1}s with `{compiler}` \
         ({}, C++ runtime: {})",
        units.len(),
        sources.len(),
        started.elapsed().as_secs_f64(),
        family.name(),
        runtime.as_deref().unwrap_or("none linked")
    );

    // The name rustc looks for: `name.lib` on MSVC targets, `libname.a` elsewhere.
    let archive = out_dir.join(if msvc_target { "mintlend_core.lib" } else { "libmintlend_core.a" });
    archive_objects(&config, family, &archive, &units);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=mintlend_core");
    if let Some(runtime) = runtime {
        println!("cargo:rustc-link-lib=dylib={runtime}");
    }
}

fn words(text: &str) -> Vec<String> {
    text.split_whitespace().map(str::to_owned).collect()
}

/// A program's bare name: no directory, no `.exe`, no version suffix, in
/// lower case (`/usr/bin/clang-cl-14` → `clang-cl`, `CL.EXE` → `cl`).
fn tool_name(program: &str) -> String {
    let file = Path::new(program).file_name().map_or_else(String::new, |f| f.to_string_lossy().to_lowercase());
    let file = file.strip_suffix(".exe").unwrap_or(&file);
    file.trim_end_matches(|c: char| c.is_ascii_digit() || c == '.').trim_end_matches('-').to_owned()
}

/// `cl`, `clang-cl` by name; else what the probe found; else a guess from
/// the name and the target.
fn compiler_family(compiler_words: &[String], probed: Option<Family>, msvc_target: bool) -> Family {
    let mut program = compiler_words[0].as_str();
    if compiler_words.len() > 1 && LAUNCHERS.contains(&tool_name(program).as_str()) {
        program = compiler_words[1].as_str();
    }
    let name = tool_name(program);
    if name == "cl" {
        Family::Msvc
    } else if name == "clang-cl" || name.ends_with("-clang-cl") {
        Family::ClangCl
    } else if let Some(family) = probed {
        family
    } else if name.contains("clang") {
        Family::Clang
    } else if msvc_target {
        Family::Msvc
    } else {
        Family::Gcc
    }
}

/// Preprocesses `PROBE` with the user's compiler and flags. `-E` means
/// "preprocess to standard output" to GCC, Clang and cl alike. A compiler
/// that cannot be started stops the build here, with a message that says
/// which variable to set; one that fails on the probe is left to fail on
/// the real sources, where its output is shown.
fn probe_compiler(compiler_words: &[String], user_flags: &[String], out_dir: &Path) -> Probe {
    let unknown = Probe { family: None, library: Library::Unknown };
    let path = out_dir.join("probe.cpp");
    if fs::write(&path, PROBE).is_err() {
        return unknown;
    }
    let output = match Command::new(&compiler_words[0])
        .args(&compiler_words[1..])
        .args(user_flags)
        .arg("-E")
        .arg(&path)
        .output()
    {
        Ok(output) => output,
        Err(error) => fail(&format!(
            "could not run the C++ compiler `{}`: {error}; set CXX (or HOST_CXX, CXX_<target>) to a C++20 compiler",
            compiler_words.join(" ")
        )),
    };
    if !output.status.success() {
        return unknown;
    }
    let text = String::from_utf8_lossy(&output.stdout);
    let has = |marker: &str| text.split_whitespace().any(|w| w == marker);
    let family = if has("mintlend_probe_clang") {
        Some(Family::Clang)
    } else if has("mintlend_probe_msvc") {
        Some(Family::Msvc)
    } else if has("mintlend_probe_gcc") {
        Some(Family::Gcc)
    } else {
        None
    };
    let library = if has("mintlend_probe_libcxx") {
        Library::Libcxx
    } else if has("mintlend_probe_libstdcxx") {
        Library::Libstdcxx
    } else if has("mintlend_probe_msvc_stl") {
        Library::MsvcStl
    } else {
        Library::Unknown
    };
    Probe { family, library }
}

/// Our flags, which `CXXFLAGS` follow. The optimisation level is a
/// trade between the engine's speed and the compile time that every clean
/// build of a user's crate pays. GCC gets `-Og`: it compiles the core in
/// about the time of `-O0` (some 35% less than `-O1`) and the engine runs
/// at about 0.8x its `-O1` speed (0.6x with the token bridge), which is
/// still a few tens of microseconds per derive; `-O0` would make it 3 to
/// 10 times slower for no gain in compile time. Clang's `-Og` is its
/// `-O1`, which it gets by name, and MSVC `/O1`.
fn base_flags(family: Family, target: &str) -> Vec<&'static str> {
    if family.msvc_style() {
        // /EHsc: the core uses exceptions (caught before the C ABI).
        // /utf-8: the sources are UTF-8 whatever the code page. /MD or
        // /MT: the C runtime that Rust links, static with crt-static.
        let crt_static =
            env::var("CARGO_CFG_TARGET_FEATURE").is_ok_and(|features| features.split(',').any(|f| f == "crt-static"));
        let runtime = if crt_static { "/MT" } else { "/MD" };
        return vec!["/nologo", "/std:c++20", "/O1", "/EHsc", "/utf-8", "/DNDEBUG", runtime];
    }
    let level = if family == Family::Gcc { "-Og" } else { "-O1" };
    if target.contains("windows") {
        // All Windows code is position independent, and clang refuses
        // `-fPIC` for Windows targets.
        vec!["-std=c++20", level, "-DNDEBUG"]
    } else {
        vec!["-std=c++20", "-fPIC", level, "-DNDEBUG"]
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

fn relative(path: &Path, base: &Path) -> String {
    path.strip_prefix(base).unwrap_or(path).display().to_string()
}

/// Every `core/<layer>/*.<ext>` for the given extensions, in a fixed order
/// (layer, then name).
fn collect_files(core_dir: &Path, extensions: &[&str]) -> Vec<PathBuf> {
    let mut all = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let Ok(entries) = fs::read_dir(&dir) else { continue };
        let mut files: Vec<PathBuf> = entries
            .filter_map(|e| e.ok().map(|e| e.path()))
            .filter(|p| p.extension().is_some_and(|ext| extensions.iter().any(|x| ext == *x)))
            .collect();
        files.sort();
        all.extend(files);
    }
    all
}

/// Cargo's job count for this build script, at least 1.
fn job_count() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(usize::MAX)
        .min(thread::available_parallelism().map_or(1, |n| n.get()))
        .max(1)
}

/// The measured cost of compiling each core source: the memory (MB) that
/// GCC 12 allocates for it at -Og on top of all the core's headers, which
/// follows its compile time and, unlike the time, is the same from run to
/// run; and the source's size then (as `source_size` counts it). Size
/// alone misjudges sources: the walkers of fold.cpp and visit.cpp expand
/// children.hpp's tables into 6 MB per KB of their text, and the others
/// range from 0.9 to 2.8 MB per KB.
const MEASURED_COSTS: [(&str, u64, u64); 31] = [
    ("derive/compile_error.cpp", 3, 1643),
    ("derive/entry.cpp", 8, 2204),
    ("derive/field_by_field.cpp", 19, 7239),
    ("derive/field_conversion.cpp", 16, 11338),
    ("derive/generator.cpp", 23, 8842),
    ("derive/helper_attrs.cpp", 9, 3895),
    ("derive/item_bounds.cpp", 13, 10802),
    ("derive/refused_fields.cpp", 5, 2853),
    ("derive/replace_lifetime.cpp", 3, 3372),
    ("derive/type_visitor.cpp", 5, 3015),
    ("hosts/bridge.cpp", 20, 10758),
    ("hosts/c_abi.cpp", 4, 1716),
    ("quote/quote.cpp", 20, 6572),
    ("structure/structure.cpp", 12, 4315),
    ("syntax/attributes.cpp", 7, 3762),
    ("syntax/data.cpp", 15, 10431),
    ("syntax/expressions.cpp", 37, 35232),
    ("syntax/file.cpp", 1, 591),
    ("syntax/fold.cpp", 29, 4811),
    ("syntax/generics.cpp", 18, 10783),
    ("syntax/items.cpp", 32, 27984),
    ("syntax/paths.cpp", 21, 13462),
    ("syntax/patterns.cpp", 18, 15282),
    ("syntax/statements.cpp", 14, 5573),
    ("syntax/types.cpp", 19, 11598),
    ("syntax/visit.cpp", 17, 2971),
    ("tokens/arena.cpp", 1, 1530),
    ("tokens/lexer.cpp", 30, 29008),
    ("tokens/print.cpp", 17, 9376),
    ("tokens/token.cpp", 3, 1186),
    ("tokens/unicode.cpp", 3, 2199),
];

/// A source's share of the compile time, in thousandths of the unit of
/// `MEASURED_COSTS`: its measured cost, scaled by how much the source has
/// grown or shrunk since; for a source not listed, an estimate from its
/// size (1.4 per KB, and 2 for any source, as the table's mid-sized
/// sources come out).
fn compile_weight(core_dir: &Path, source: &Path) -> u64 {
    let size = source_size(source);
    let name = source.strip_prefix(core_dir).map(|p| p.to_string_lossy().replace('\\', "/")).unwrap_or_default();
    match MEASURED_COSTS.iter().find(|(listed, _, _)| *listed == name) {
        Some(&(_, cost, measured_size)) => cost * 1000 * size / measured_size.max(1),
        None => size * 14 / 10 + 2000,
    }
}

/// A source's size, leaving out the rows of data tables (`{0x41, 0x5A},
/// …`, as in tokens/unicode.cpp), which cost the compiler next to nothing
/// per byte.
fn source_size(source: &Path) -> u64 {
    let Ok(text) = fs::read_to_string(source) else { return 0 };
    text.lines().filter(|line| !line.trim_start().starts_with("{0x")).map(|line| line.len() as u64 + 1).sum()
}

/// Splits the sources into `count` chunks of about equal weight (largest
/// first, each into the lightest chunk so far), writes each chunk's
/// `#include` list, and returns one unit per non-empty chunk. The sources
/// keep their layer order inside a chunk, so the split and the files are
/// the same from run to run.
fn write_chunks(
    core_dir: &Path,
    sources: &[PathBuf],
    count: usize,
    chunk_dir: &Path,
    object_dir: &Path,
    object_extension: &str,
) -> Vec<Unit> {
    let count = count.clamp(1, sources.len().max(1));
    let mut by_weight: Vec<(u64, usize)> =
        sources.iter().enumerate().map(|(i, s)| (compile_weight(core_dir, s), i)).collect();
    by_weight.sort_by(|a, b| b.0.cmp(&a.0).then(a.1.cmp(&b.1)));
    let mut loads = vec![0u64; count];
    let mut members: Vec<Vec<usize>> = vec![Vec::new(); count];
    for (weight, index) in by_weight {
        let lightest = (0..count).min_by_key(|&k| (loads[k], k)).unwrap_or(0);
        loads[lightest] += weight;
        members[lightest].push(index);
    }
    let mut units = Vec::new();
    for (k, mut chunk) in members.into_iter().enumerate() {
        if chunk.is_empty() {
            continue;
        }
        chunk.sort_unstable();
        let mut text = String::from("// Generated by mintlend-derive's build.rs: one unity chunk of the core.\n");
        for &index in &chunk {
            text.push_str(&format!("#include \"{}\"\n", include_path(&sources[index])));
        }
        let source = chunk_dir.join(format!("chunk-{k}.cpp"));
        // Rewritten only when its list changes: its time stamp is one of
        // the inputs that decide whether the chunk's object is current.
        if fs::read_to_string(&source).ok().as_deref() != Some(text.as_str()) {
            fs::write(&source, &text).unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", source.display())));
        }
        let object = object_dir.join(format!("chunk-{k}.{object_extension}"));
        units.push(Unit { source, object, members: chunk.iter().map(|&i| sources[i].clone()).collect() });
    }
    units
}

/// `path` as the text of an `#include "…"`: forward slashes (which every
/// compiler accepts), and no character that would end or break the line.
fn include_path(path: &Path) -> String {
    let text = path.display().to_string().replace('\\', "/");
    if text.contains('"') || text.contains('\n') || text.contains('\r') {
        fail(&format!("cannot build from a directory whose path contains a quote or a line break: {text}"));
    }
    text
}

/// Compiles the units that are out of date, one compiler process per
/// thread. Returns how many were compiled, and the failures. A unit counts
/// as current only once its dependency file and command stamp are written.
fn compile_all(
    units: &[Unit],
    command_words: &[String],
    family: Family,
    headers: &[PathBuf],
    jobs: usize,
) -> (usize, Vec<Failure>) {
    let jobs = jobs.clamp(1, units.len().max(1));
    let next = AtomicUsize::new(0);
    let compiled = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                let Some(unit) = units.get(index) else { break };
                let stamp = unit.object.with_extension("cmd");
                let depfile = unit.object.with_extension("d");
                let args = compile_args(command_words, family, unit, &depfile);
                let line = args.iter().map(|a| a.to_string_lossy()).collect::<Vec<_>>().join(" ");
                if is_up_to_date(&unit.object, &depfile, &stamp, &line) {
                    continue;
                }
                let _ = fs::remove_file(&stamp);
                let result = Command::new(&args[0]).args(&args[1..]).output();
                let failure = match result {
                    Ok(output) if output.status.success() => {
                        compiled.fetch_add(1, Ordering::Relaxed);
                        // cl writes no dependency file: its chunk depends on
                        // its members and, to be safe, on every core header.
                        let inputs = [&unit.source].into_iter().chain(&unit.members).chain(headers);
                        if !family.msvc_style() || fs::write(&depfile, make_rule(&unit.object, inputs)).is_ok() {
                            let _ = fs::write(&stamp, &line);
                        }
                        None
                    }
                    Ok(output) => Some(format!(
                        "{}{}\n({})",
                        String::from_utf8_lossy(&output.stdout),
                        String::from_utf8_lossy(&output.stderr),
                        output.status
                    )),
                    Err(error) => Some(format!("could not run `{}`: {error}", command_words[0])),
                };
                if let Some(output) = failure {
                    failures.lock().unwrap_or_else(|e| e.into_inner()).push(Failure {
                        source: unit.source.clone(),
                        command: line,
                        output,
                    });
                }
            });
        }
    });
    let mut failures = failures.into_inner().unwrap_or_else(|e| e.into_inner());
    failures.sort_by(|a, b| a.source.cmp(&b.source));
    (compiled.into_inner(), failures)
}

fn modified(path: &Path) -> Option<SystemTime> {
    fs::metadata(path).and_then(|m| m.modified()).ok()
}

/// The object is newer than its source and every header it included (from
/// the compiler's dependency file), and was made by the same command line.
fn is_up_to_date(object: &Path, depfile: &Path, stamp: &Path, line: &str) -> bool {
    let Some(object_time) = modified(object) else { return false };
    if fs::read_to_string(stamp).ok().as_deref() != Some(line) {
        return false;
    }
    let Ok(deps) = fs::read_to_string(depfile) else { return false };
    let deps = deps.replace("\\\n", " ");
    let Some((_, inputs)) = deps.split_once(": ") else { return false };
    let mut word = String::new();
    let mut chars = inputs.chars().peekable();
    let mut paths = Vec::new();
    while let Some(c) = chars.next() {
        match c {
            '\\' if chars.peek() == Some(&' ') => {
                word.push(' ');
                chars.next();
            }
            c if c.is_whitespace() => {
                if !word.is_empty() {
                    paths.push(std::mem::take(&mut word));
                }
            }
            c => word.push(c),
        }
    }
    if !word.is_empty() {
        paths.push(word);
    }
    !paths.is_empty() && paths.iter().all(|p| modified(Path::new(p)).is_some_and(|t| t <= object_time))
}

/// The command line that compiles `unit`: the compiler, our flags and the
/// user's, then the source and where the object (and, GCC-style, the
/// dependency file) go.
fn compile_args(command_words: &[String], family: Family, unit: &Unit, depfile: &Path) -> Vec<OsString> {
    let mut args: Vec<OsString> = command_words.iter().map(OsString::from).collect();
    if family.msvc_style() {
        let mut object = OsString::from("/Fo");
        object.push(&unit.object);
        args.extend([OsString::from("/c"), unit.source.clone().into(), object]);
    } else {
        args.extend(["-MMD", "-MF"].map(OsString::from));
        args.extend([depfile.into(), "-c".into(), unit.source.clone().into(), "-o".into(), unit.object.clone().into()]);
    }
    args
}

/// A make rule `target: inputs`, in the form the GCC-style compilers write
/// with `-MMD` and `is_up_to_date` reads (spaces escaped).
fn make_rule<'a>(target: &Path, inputs: impl Iterator<Item = &'a PathBuf>) -> String {
    let escape = |p: &Path| p.display().to_string().replace(' ', "\\ ");
    let mut rule = format!("{}:", escape(target));
    for input in inputs {
        rule.push(' ');
        rule.push_str(&escape(input));
    }
    rule.push('\n');
    rule
}

/// Archives the objects afresh (so that objects of deleted sources do not
/// linger). Without `AR`, the archiver of the compiler's family, trying
/// the next one when a program is not installed.
fn archive_objects(config: &Config, family: Family, archive: &Path, units: &[Unit]) {
    let defaults: &[&str] = match family {
        Family::Msvc => &["lib.exe"],
        Family::ClangCl => &["lib.exe", "llvm-lib"],
        Family::Clang => &["ar", "llvm-ar"],
        Family::Gcc => &["ar"],
    };
    let candidates: Vec<Vec<String>> = match config.tool("AR") {
        Some(words) => vec![words],
        None => defaults.iter().map(|p| vec![(*p).to_owned()]).collect(),
    };
    let _ = fs::remove_file(archive);
    for (index, words) in candidates.iter().enumerate() {
        let program = &words[0];
        let mut command = Command::new(program);
        command.args(&words[1..]);
        if matches!(tool_name(program).as_str(), "lib" | "llvm-lib") {
            command.arg("/NOLOGO").arg(format!("/OUT:{}", archive.display()));
        } else {
            command.arg("crs").arg(archive);
        }
        command.args(units.iter().map(|u| &u.object));
        match command.output() {
            Err(error) if error.kind() == ErrorKind::NotFound && index + 1 < candidates.len() => continue,
            Err(error) => fail(&format!("could not run the archiver `{}`: {error}; set AR", words.join(" "))),
            Ok(output) if !output.status.success() => {
                eprintln!("{}{}", String::from_utf8_lossy(&output.stdout), String::from_utf8_lossy(&output.stderr));
                fail(&format!("`{}` failed to create {}", words.join(" "), archive.display()));
            }
            Ok(_) => return,
        }
    }
}

/// The C++ runtime library to link, if any: `CXXSTDLIB` when set; none
/// with MSVC, whose objects name their runtime; otherwise the library the
/// probe found the headers to be, or failing that the one asked for with
/// `-stdlib=libc++` or the platform's (libc++ on Apple targets and the
/// BSDs, where it is the system's C++ library).
fn cxx_runtime(
    config: &Config,
    family: Family,
    library: Library,
    command_words: &[String],
    target: &str,
) -> Option<String> {
    if let Some(name) = config.get("CXXSTDLIB", false) {
        let name = name.trim();
        return (!name.is_empty()).then(|| name.to_owned());
    }
    if family.msvc_style() || target.contains("msvc") {
        return None;
    }
    let libcxx = match library {
        Library::Libcxx => true,
        Library::Libstdcxx => false,
        Library::MsvcStl => return None,
        Library::Unknown => {
            command_words.iter().any(|w| w == "-stdlib=libc++")
                || ["apple", "freebsd", "openbsd"].iter().any(|os| target.contains(os))
        }
    };
    Some(match (libcxx, target.contains("android")) {
        (true, true) => "c++_shared".to_owned(),
        (true, false) => "c++".to_owned(),
        (false, _) => "stdc++".to_owned(),
    })
}
