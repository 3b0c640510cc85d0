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
//! flags unless it turns out to be MSVC. The flags are the lists at the
//! top of this file.
//!
//! The sources are compiled as unity chunks (OUT_DIR/core-unity/
//! chunk-K.cpp, each a list of `#include "<core>/<layer>/x.cpp"` lines),
//! balanced by measured cost: one chunk per job cargo gives the script, up
//! to a measured maximum (`chunk_count` has the table), and at most as
//! many compilers at once as there are jobs. A chunk whose sources,
//! headers and command line have not changed since the last run is reused:
//! the compiler's dependency file lists its inputs, and a stamp beside the
//! object holds the command line that made it.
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

use std::env;
use std::fs;
use std::process::{Child, Command, Stdio};
use std::time::{Instant, SystemTime};

/// The core's layers, in dependency order. `tools/` is not part of the
/// library.
const LAYERS: [&str; 6] = ["tokens", "syntax", "quote", "structure", "derive", "hosts"];

/// Programs that run the compiler named after them in `CXX`.
const LAUNCHERS: [&str; 5] = ["ccache", "sccache", "distcc", "icecc", "buildcache"];

/// Flags of every GCC-style compile (GCC and Clang), before `-I<core>` and
/// `CXXFLAGS`.
const GNU_FLAGS: &[&str] = &["-std=c++20", "-DNDEBUG"];

/// The optimisation level is a trade between the engine's speed and the
/// compile time that every clean build of a user's crate pays. GCC gets
/// `-Og`: it compiles the core in about the time of `-O0` (some 35% less
/// than `-O1`) and the engine runs at about 0.8x its `-O1` speed (0.6x with
/// the token bridge), which is still a few tens of microseconds per derive;
/// `-O0` would make it 3 to 10 times slower for no gain in compile time.
/// Clang's `-Og` is its `-O1`, which it gets by name.
const GCC_OPT: &str = "-Og";
const CLANG_OPT: &str = "-O1";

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
const MSVC_FLAGS: &[&str] = &["/nologo", "/std:c++20", "/O1", "/EHsc", "/utf-8", "/DNDEBUG"];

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

/// How many unity chunks the core is compiled as, for the job count cargo
/// gives this script: one per job, up to `MAX_CHUNKS`. At most as many
/// compilers run at once as there are jobs, so more chunks than jobs only
/// queue, and each chunk parses the headers that its sources share again.
fn chunk_count(jobs: usize) -> usize {
    jobs.min(MAX_CHUNKS)
}

/// Past this, smaller chunks no longer pay for their own start-up and
/// header parsing. Wall time of the core's compile in seconds by chunk
/// count (`scripts/bench-build-script --chunks`, g++ 12, a 15-core machine
/// under a load of 5 to 12, medians of 5 rounds), for the core as it was
/// with the C++ library's headers (30 sources, the cost table of then) and
/// for today's, with C headers only (32 sources, `MEASURED_COSTS`):
///
/// | chunks              |   1 |   2 |   3 |   4 |   6 |   8 |  12 |  15 |
/// |---------------------|-----|-----|-----|-----|-----|-----|-----|-----|
/// | C++ headers, 2 jobs | 8.8 | 5.4 | 7.2 | 6.1 | 7.4 | 8.5 |     |     |
/// | C++ headers, 15     | 8.5 | 4.9 | 3.8 | 3.6 | 2.6 | 2.4 | 2.4 | 2.9 |
/// | C headers, 2 jobs   | 5.1 | 3.2 | 3.7 | 3.5 | 3.8 | 4.3 | 4.6 | 5.3 |
/// | C headers, 15       | 5.6 | 3.1 | 2.4 | 1.8 | 1.3 | 1.2 | 1.0 | 1.2 |
///
/// The compilers' CPU time grows with the count (C headers: 5.8 s at 2
/// chunks, 7.4 at 8, 8.4 at 12, 9.3 at 15), which other crates building
/// beside this one at the same time would feel.
const MAX_CHUNKS: usize = 12;

/// How the compiler is driven.
#[derive(Clone, Copy)]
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
#[derive(Clone, Copy)]
enum Library {
    Libstdcxx,
    Libcxx,
    MsvcStl,
    Unknown,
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

/// Reads the build's environment variables with the target prefixes, and
/// asks cargo to rerun the script when any name it looked at changes.
struct Config {
    target: Text,
    kind: Text,
}

impl Config {
    /// The value of the first of `var`'s names that is set (and, when
    /// `skip_blank`, not blank).
    fn get(&self, var: &str, skip_blank: bool) -> Option<Text> {
        let names = [
            cat(&[var, "_", self.target]),
            cat(&[var, "_", &replace_char(self.target, '-', '_')]),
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
    fn tool(&self, var: &str) -> Option<Vec<Text>> {
        Some(words(self.get(var, true)?))
    }
}

/// One compiler run: a generated chunk of core sources.
struct Unit {
    /// The chunk, a list of `#include` lines.
    source: Text,
    object: Text,
    /// The inputs of the object, as a make rule.
    depfile: Text,
    /// The command line that made the object.
    stamp: Text,
    /// The core sources it includes, as the failure message lists them.
    members: Text,
    /// Their paths, escaped as in a make rule.
    inputs: Text,
    args: Vec<Text>,
    /// `args` as one line, as the stamp holds it.
    line: Text,
    child: Option<Child>,
    failed: bool,
}

fn main() {
    let core_dir = keep(env_path("CARGO_MANIFEST_DIR") + "/core");
    let out_dir = keep(env_path("OUT_DIR"));
    let target = keep(env::var("TARGET").unwrap_or_default());
    let host = env::var("HOST").unwrap_or_default();
    let msvc_target = has(target, "msvc");
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    let config = Config { target, kind: if host == target { "HOST" } else { "TARGET" } };

    let compiler_words = match config.tool("CXX") {
        Some(words) => words,
        None => words(if msvc_target { "cl.exe" } else { "c++" }),
    };
    let compiler = join(&compiler_words);
    let user_flags = words(config.get("CXXFLAGS", false).unwrap_or(""));
    let (probed, library) = probe_compiler(&compiler_words, &user_flags, out_dir);
    let family = compiler_family(&compiler_words, probed, msvc_target);
    let command_words = compiler_command(compiler_words, family, target, core_dir, &user_flags);

    let sources = list_files(core_dir, false);
    if sources.is_empty() {
        fail(&format!("no C++ sources found under {core_dir}"));
    }
    let jobs = job_count();
    let chunk_of = split_into_chunks(core_dir, &sources, chunk_count(jobs).clamp(1, sources.len()));
    let mut units = write_chunks(core_dir, out_dir, &sources, &chunk_of);
    for unit in &mut units {
        let mut args = command_words.clone();
        if family.msvc_style() {
            unit.object = cat(&[unit.object, ".obj"]);
            args.extend_from_slice(&["/c", unit.source, cat(&["/Fo", unit.object])]);
        } else {
            unit.object = cat(&[unit.object, ".o"]);
            args.extend_from_slice(&["-MMD", "-MF", unit.depfile, "-c", unit.source, "-o", unit.object]);
        }
        unit.line = join(&args);
        unit.args = args;
    }
    // cl writes no dependency file: a chunk it compiled depends on its
    // members and, to be safe, on every core header.
    let mut msvc_headers = String::new();
    if family.msvc_style() {
        for header in list_files(core_dir, true) {
            msvc_headers.push(' ');
            msvc_headers.push_str(&escape(&cat(&[core_dir, "/", header])));
        }
    }

    let started = Instant::now();
    let compiled = compile(&mut units, jobs, &msvc_headers);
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
    let runtime = cxx_runtime(&config, family, library, &command_words);
    eprintln!(
        "mintlend-derive: compiled {compiled} of {} unity chunks ({} core sources) in {:.1}s with `{compiler}` \
         ({}, C++ runtime: {})",
        units.len(),
        sources.len(),
        started.elapsed().as_secs_f64(),
        family.name(),
        if runtime.is_empty() { "none linked" } else { runtime }
    );

    // The name rustc looks for: `name.lib` on MSVC targets, `libname.a` elsewhere.
    let archive = cat(&[out_dir, if msvc_target { "/mintlend_core.lib" } else { "/libmintlend_core.a" }]);
    archive_objects(&config, family, archive, &units);

    println!("cargo:rustc-link-search=native={out_dir}");
    println!("cargo:rustc-link-lib=static=mintlend_core");
    if !runtime.is_empty() {
        println!("cargo:rustc-link-lib=dylib={runtime}");
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

/// A directory cargo names, as text: it goes into `#include` lines and
/// command lines.
fn env_path(var: &str) -> String {
    match env::var(var) {
        Ok(path) => path,
        Err(_) => fail(&format!("{var} is not set or not UTF-8; the core cannot be built from such a directory")),
    }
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
fn replace_char(text: &str, from: char, to: char) -> String {
    let mut out = String::new();
    for c in text.chars() {
        out.push(if c == from { to } else { c });
    }
    out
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
    let mut line = String::new();
    for word in words {
        if !line.is_empty() {
            line.push(' ');
        }
        line.push_str(word);
    }
    keep(line)
}

/// A program's bare name: no directory, no `.exe`, no version suffix, in
/// lower case (`/usr/bin/clang-cl-14` → `clang-cl`, `CL.EXE` → `cl`).
fn tool_name(program: &str) -> String {
    let bytes = program.as_bytes();
    let mut start = bytes.len();
    while start > 0 && bytes[start - 1] != b'/' && bytes[start - 1] != b'\\' {
        start -= 1;
    }
    let mut name = program[start..].to_ascii_lowercase();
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

/// `cl`, `clang-cl` by name; else what the probe found; else a guess from
/// the name and the target.
fn compiler_family(compiler_words: &[Text], probed: Option<Family>, msvc_target: bool) -> Family {
    let mut name = tool_name(compiler_words[0]);
    for launcher in &LAUNCHERS {
        if name == *launcher && compiler_words.len() > 1 {
            name = tool_name(compiler_words[1]);
        }
    }
    if name == "cl" {
        Family::Msvc
    } else if name == "clang-cl" || name.ends_with("-clang-cl") {
        Family::ClangCl
    } else if let Some(family) = probed {
        family
    } else if has(&name, "clang") {
        Family::Clang
    } else if msvc_target {
        Family::Msvc
    } else {
        Family::Gcc
    }
}

/// The compiler and the flags of every compile: ours, by family, then the
/// user's.
fn compiler_command(
    compiler_words: Vec<Text>,
    family: Family,
    target: Text,
    core_dir: Text,
    user_flags: &[Text],
) -> Vec<Text> {
    let mut all = compiler_words;
    if family.msvc_style() {
        all.extend_from_slice(MSVC_FLAGS);
        let features = env::var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
        all.push(if has(&format!(",{features},"), ",crt-static,") { "/MT" } else { "/MD" });
        all.push(cat(&["/I", core_dir]));
    } else {
        all.extend_from_slice(GNU_FLAGS);
        all.push(if matches!(family, Family::Gcc) { GCC_OPT } else { CLANG_OPT });
        if !has(target, "windows") {
            all.push(GNU_PIC);
        }
        all.push(cat(&["-I", core_dir]));
    }
    all.extend_from_slice(user_flags);
    all
}

/// A command that runs `words[0]` with the other words as its first
/// arguments.
fn command(words: &[Text]) -> Command {
    let mut command = Command::new(words[0]);
    for word in &words[1..] {
        command.arg(word);
    }
    command
}

/// Preprocesses `PROBE` with the user's compiler and flags. `-E` means
/// "preprocess to standard output" to GCC, Clang and cl alike. A compiler
/// that cannot be started stops the build here, with a message that says
/// which variable to set; one that fails on the probe is left to fail on
/// the real sources, where its output is shown.
fn probe_compiler(compiler_words: &[Text], user_flags: &[Text], out_dir: Text) -> (Option<Family>, Library) {
    let mut family = None;
    let mut library = Library::Unknown;
    let path = cat(&[out_dir, "/probe.cpp"]);
    if fs::write(path, PROBE).is_err() {
        return (family, library);
    }
    let mut probe = command(compiler_words);
    for flag in user_flags {
        probe.arg(flag);
    }
    let output = match probe.arg("-E").arg(path).output() {
        Ok(output) => output,
        Err(error) => fail(&format!(
            "could not run the C++ compiler `{}`: {error}; set CXX (or HOST_CXX, CXX_<target>) to a C++20 compiler",
            join(compiler_words)
        )),
    };
    if !output.status.success() {
        return (family, library);
    }
    // The probe's #elif chains leave at most one marker of each kind.
    for word in words(keep(String::from_utf8_lossy(&output.stdout).into_owned())) {
        match word {
            "mintlend_probe_clang" => family = Some(Family::Clang),
            "mintlend_probe_msvc" => family = Some(Family::Msvc),
            "mintlend_probe_gcc" => family = Some(Family::Gcc),
            "mintlend_probe_libcxx" => library = Library::Libcxx,
            "mintlend_probe_libstdcxx" => library = Library::Libstdcxx,
            "mintlend_probe_msvc_stl" => library = Library::MsvcStl,
            _ => {}
        }
    }
    (family, library)
}

/// Cargo's job count for this build script, at most the machine's cores
/// and at least 1.
fn job_count() -> usize {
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

/// The core's sources (`<layer>/*.cpp`), or with `headers` its headers
/// (`.hpp`, `.h`), in a fixed order: layer, then name.
fn list_files(core_dir: Text, headers: bool) -> Vec<Text> {
    let mut all: Vec<Text> = Vec::new();
    for layer in &LAYERS {
        let Ok(entries) = fs::read_dir(cat(&[core_dir, "/", layer])) else { continue };
        let first = all.len();
        for entry in entries {
            let Ok(entry) = entry else { continue };
            let name = entry.file_name();
            let Some(name) = name.to_str() else { continue };
            let wanted = if headers { name.ends_with(".hpp") || name.ends_with(".h") } else { name.ends_with(".cpp") };
            if wanted {
                all.push(cat(&[layer, "/", name]));
            }
        }
        // A few dozen names: an insertion sort compiles to far less than
        // the library's sort.
        for i in first + 1..all.len() {
            let mut j = i;
            while j > first && all[j - 1] > all[j] {
                all.swap(j - 1, j);
                j -= 1;
            }
        }
    }
    all
}

/// The measured cost of compiling each core source: the memory (MB) that
/// GCC 12 allocates for it at -Og on top of all the core's headers (the
/// "Total" of `-fmem-report` for a unit of every header and the source,
/// less that of a unit of the headers alone), which follows its compile
/// time and, unlike the time, is the same from run to run; and the
/// source's size then (as `source_size` counts it). Size alone misjudges
/// sources: the walkers of fold.cpp and visit.cpp expand children.hpp's
/// tables into 2.7 MB per KB of their text, the lexer and the printers
/// take 0.2 to 0.3, the parsers 0.4 to 0.9.
const MEASURED_COSTS: [(&str, u64, u64); 33] = [
    ("derive/compile_error.cpp", 1, 1687),
    ("derive/entry.cpp", 1, 2377),
    ("derive/field_by_field.cpp", 4, 7248),
    ("derive/field_conversion.cpp", 4, 11326),
    ("derive/generator.cpp", 4, 9813),
    ("derive/helper_attrs.cpp", 3, 3905),
    ("derive/item_bounds.cpp", 5, 10785),
    ("derive/refused_fields.cpp", 1, 2853),
    ("derive/replace_lifetime.cpp", 1, 3354),
    ("derive/type_visitor.cpp", 1, 3009),
    ("hosts/bridge.cpp", 3, 10824),
    ("hosts/c_abi.cpp", 1, 1442),
    ("quote/quote.cpp", 3, 8479),
    ("structure/structure.cpp", 3, 5679),
    ("syntax/attributes.cpp", 2, 4071),
    ("syntax/data.cpp", 6, 11755),
    ("syntax/expressions.cpp", 15, 35054),
    ("syntax/file.cpp", 1, 590),
    ("syntax/fold.cpp", 14, 5176),
    ("syntax/generics.cpp", 8, 10748),
    ("syntax/items.cpp", 13, 27983),
    ("syntax/paths.cpp", 9, 13474),
    ("syntax/patterns.cpp", 8, 15240),
    ("syntax/statements.cpp", 5, 5519),
    ("syntax/types.cpp", 8, 11601),
    ("syntax/visit.cpp", 8, 3101),
    ("tokens/arena.cpp", 1, 4064),
    ("tokens/lexer.cpp", 9, 31361),
    ("tokens/print.cpp", 2, 9610),
    ("tokens/string.cpp", 1, 3768),
    ("tokens/token.cpp", 1, 1161),
    ("tokens/unicode.cpp", 1, 2198),
    ("tokens/vector.cpp", 1, 733),
];

/// A source's share of the compile time, in thousandths of the unit of
/// `MEASURED_COSTS`: its measured cost, scaled by how much the source has
/// grown or shrunk since; for a source not listed, an estimate from its
/// size (0.5 per KB, and 0.5 for any source, as the table's mid-sized
/// sources come out).
fn compile_weight(core_dir: Text, source: Text) -> usize {
    let size = source_size(cat(&[core_dir, "/", source]));
    let mut weight = size / 2 + 500;
    for row in &MEASURED_COSTS {
        if row.0 == source {
            weight = row.1 * 1000 * size / row.2;
        }
    }
    // Well within 32 bits for any source a person writes.
    weight as usize
}

/// A source's size in bytes, each line counted with one byte for its end,
/// leaving out the rows of data tables (`{0x41, 0x5A}, …`, as in
/// tokens/unicode.cpp), which cost the compiler next to nothing per byte.
fn source_size(path: &str) -> u64 {
    let text = read(path);
    let mut size = 0;
    let mut start = 0;
    while start < text.len() {
        let mut end = start;
        while end < text.len() && text[end] != b'\n' {
            end += 1;
        }
        let mut first = start;
        while first < end && text[first].is_ascii_whitespace() {
            first += 1;
        }
        if !text[first..end].starts_with(b"{0x") {
            let carriage_return = end > start && text[end - 1] == b'\r';
            size += (end - start - usize::from(carriage_return) + 1) as u64;
        }
        start = end + 1;
    }
    size
}

/// The chunk of each source: `count` chunks of about equal weight, the
/// heaviest source first, each into the lightest chunk so far (the first
/// of equals, so that the split is the same from run to run).
fn split_into_chunks(core_dir: Text, sources: &[Text], count: usize) -> Vec<usize> {
    // The weights of the sources, then the loads of the chunks.
    let mut weights = Vec::new();
    let mut chunk_of = Vec::new();
    for source in sources {
        weights.push(compile_weight(core_dir, source));
        chunk_of.push(usize::MAX);
    }
    let loads = weights.len();
    for _ in 0..count {
        weights.push(0);
    }
    for _ in sources {
        let mut heaviest = usize::MAX;
        for i in 0..sources.len() {
            if chunk_of[i] == usize::MAX && (heaviest == usize::MAX || weights[i] > weights[heaviest]) {
                heaviest = i;
            }
        }
        let mut lightest = 0;
        for k in 1..count {
            if weights[loads + k] < weights[loads + lightest] {
                lightest = k;
            }
        }
        weights[loads + lightest] += weights[heaviest];
        chunk_of[heaviest] = lightest;
    }
    chunk_of
}

/// Writes each non-empty chunk's `#include` list (its sources in layer
/// order, to OUT_DIR/core-unity/chunk-K.cpp) and returns one unit per such
/// chunk, to be given its command line.
fn write_chunks(core_dir: Text, out_dir: Text, sources: &[Text], chunk_of: &[usize]) -> Vec<Unit> {
    // `#include "…"` takes forward slashes on every compiler.
    let include_dir = replace_char(core_dir, '\\', '/');
    check_include(&include_dir);
    for dir in &[cat(&[out_dir, "/core-unity"]), cat(&[out_dir, "/core-objects"])] {
        if let Err(error) = fs::create_dir_all(dir) {
            fail(&format!("cannot create {dir}: {error}"));
        }
    }
    let mut units = Vec::new();
    for chunk in 0..sources.len() {
        let mut text = String::from("// Generated by mintlend-derive's build.rs: one unity chunk of the core.\n");
        let mut members = String::new();
        let mut inputs = String::new();
        for i in 0..sources.len() {
            if chunk_of[i] == chunk {
                check_include(sources[i]);
                for part in &["#include \"", &include_dir, "/", sources[i], "\"\n"] {
                    text.push_str(part);
                }
                members.push_str(if members.is_empty() { "core/" } else { ", core/" });
                members.push_str(sources[i]);
                inputs.push(' ');
                inputs.push_str(&escape(cat(&[core_dir, "/", sources[i]])));
            }
        }
        if members.is_empty() {
            continue;
        }
        let number = chunk.to_string();
        let source = cat(&[out_dir, "/core-unity/chunk-", &number, ".cpp"]);
        let stem = cat(&[out_dir, "/core-objects/chunk-", &number]);
        // Rewritten only when its list changes: its time stamp is one of
        // the inputs that decide whether the chunk's object is current.
        if read(source) != text.as_bytes() {
            if let Err(error) = fs::write(source, &text) {
                fail(&format!("cannot write {source}: {error}"));
            }
        }
        units.push(Unit {
            source,
            // Its extension follows with the compiler family.
            object: stem,
            depfile: cat(&[stem, ".d"]),
            stamp: cat(&[stem, ".cmd"]),
            members: keep(members),
            inputs: keep(inputs),
            args: Vec::new(),
            line: "",
            child: None,
            failed: false,
        });
    }
    units
}

/// Stops the build at a path that an `#include "…"` line cannot hold.
fn check_include(path: &str) {
    if has(path, "\"") || has(path, "\n") || has(path, "\r") {
        fail(&format!("cannot build from a path that contains a quote or a line break: {path}"));
    }
}

/// Compiles the units that are out of date, at most `jobs` at once, and
/// returns how many it compiled; a unit that fails is marked so.
fn compile(units: &mut [Unit], jobs: usize, msvc_headers: &str) -> usize {
    let mut compiled = 0;
    let mut running = 0;
    let mut oldest = 0;
    for next in 0..units.len() {
        if is_up_to_date(&units[next]) {
            continue;
        }
        // At the job limit, wait for the oldest compiler still running.
        while running >= jobs {
            if units[oldest].child.is_some() {
                running -= 1;
                compiled += finish(&mut units[oldest], msvc_headers);
            }
            oldest += 1;
        }
        if start(&mut units[next]) {
            running += 1;
        }
    }
    for unit in units {
        compiled += finish(unit, msvc_headers);
    }
    compiled
}

/// The object is newer than its source and every header it included (from
/// the dependency file, a make rule with spaces escaped), and was made by
/// the same command line.
fn is_up_to_date(unit: &Unit) -> bool {
    let Some(object_time) = modified(unit.object) else { return false };
    if read(unit.stamp) != unit.line.as_bytes() {
        return false;
    }
    let rule = read(unit.depfile);
    // The inputs follow the first ": ".
    let mut at = 0;
    while at + 1 < rule.len() && !(rule[at] == b':' && rule[at + 1] == b' ') {
        at += 1;
    }
    at += 2;
    let mut inputs = 0;
    let mut path = Vec::new();
    while at <= rule.len() {
        let byte = if at < rule.len() { rule[at] } else { b'\n' };
        let next = if at + 1 < rule.len() { rule[at + 1] } else { b'\n' };
        at += 1;
        if byte == b'\\' && next == b' ' {
            path.push(b' ');
            at += 1;
        } else if byte == b'\\' && next.is_ascii_whitespace() || byte.is_ascii_whitespace() {
            // A line continuation or a separator: the end of a path.
            if !path.is_empty() {
                match modified(&String::from_utf8_lossy(&path)) {
                    Some(time) if time <= object_time => inputs += 1,
                    _ => return false,
                }
                path.clear();
            }
        } else {
            path.push(byte);
        }
    }
    inputs > 0
}

/// Starts `unit`'s compiler, its output piped (`finish` reads it all while
/// it waits, so a compiler that prints much cannot block for long); false,
/// with the unit failed, when it cannot be started.
fn start(unit: &mut Unit) -> bool {
    let _ = fs::remove_file(unit.stamp);
    let mut compile = command(&unit.args);
    compile.stdin(Stdio::null()).stdout(Stdio::piped()).stderr(Stdio::piped());
    match compile.spawn() {
        Ok(child) => unit.child = Some(child),
        Err(error) => show_failure(unit, &format!("could not run `{}`: {error}", unit.args[0])),
    }
    unit.child.is_some()
}

/// Waits for `unit`'s compiler, if it runs. On success writes the stamp
/// (and, for cl, the dependency file) that make the object current and
/// returns 1; on failure shows the compiler's output and marks the unit
/// failed.
fn finish(unit: &mut Unit, msvc_headers: &str) -> usize {
    let Some(child) = unit.child.take() else { return 0 };
    let output = match child.wait_with_output() {
        Ok(output) if output.status.success() => {
            let rule = cat(&[&escape(unit.object), ": ", &escape(unit.source), unit.inputs, msvc_headers, "\n"]);
            if msvc_headers.is_empty() || fs::write(unit.depfile, rule).is_ok() {
                let _ = fs::write(unit.stamp, unit.line);
            }
            return 1;
        }
        Ok(output) => format!(
            "{}{}\n({})",
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr),
            output.status
        ),
        Err(error) => error.to_string(),
    };
    show_failure(unit, &output);
    0
}

fn show_failure(unit: &mut Unit, output: &str) {
    eprintln!("\n=== error compiling {} ===\ncommand: {}\n{output}", unit.source, unit.line);
    unit.failed = true;
}

/// Archives the objects afresh (so that objects of deleted sources do not
/// linger). Without `AR`, the archiver of the compiler's family, trying
/// the next one when a program cannot be started.
fn archive_objects(config: &Config, family: Family, archive: Text, units: &[Unit]) {
    // `AR`'s words are one command line; the defaults are programs to try
    // in turn.
    let (candidates, given) = match config.tool("AR") {
        Some(words) => (words, true),
        None => {
            let defaults = match family {
                Family::Msvc => "lib.exe",
                Family::ClangCl => "lib.exe llvm-lib",
                Family::Clang => "ar llvm-ar",
                Family::Gcc => "ar",
            };
            (words(defaults), false)
        }
    };
    let _ = fs::remove_file(archive);
    let mut next = 0;
    loop {
        let words = if given { &candidates[..] } else { &candidates[next..next + 1] };
        next += 1;
        let mut run = command(words);
        let name = tool_name(words[0]);
        if name == "lib" || name == "llvm-lib" {
            run.arg("/NOLOGO").arg(cat(&["/OUT:", archive]));
        } else {
            run.arg("crs").arg(archive);
        }
        for unit in units {
            run.arg(unit.object);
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

/// The C++ runtime library to link, if any (else empty): `CXXSTDLIB` when
/// set; none with MSVC, whose objects name their runtime; otherwise the
/// library the probe found the headers to be, or failing that the one
/// asked for with `-stdlib=libc++` or the platform's (libc++ on Apple
/// targets and the BSDs, where it is the system's C++ library).
fn cxx_runtime(config: &Config, family: Family, library: Library, command_words: &[Text]) -> Text {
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
            for word in command_words {
                asked |= *word == "-stdlib=libc++";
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
