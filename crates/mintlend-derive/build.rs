//! Compiles the C++ core (`core/<layer>/*.cpp`) into `libmintlend_core.a`
//! with the system C++ compiler and links it, with the C++ runtime, into
//! the proc-macro.
//!
//! Environment: `CXX` (or `CXX_<target>`; default `c++`), `CXXFLAGS`
//! (appended after ours, so they can override the optimisation level),
//! `AR` (default `ar`), `CXXSTDLIB` (the C++ runtime to link; default
//! `stdc++`, or `c++` for libc++).
//!
//! The sources are compiled as a few unity chunks (OUT_DIR/core-unity/
//! chunk-K.cpp, each a list of `#include "<core>/<layer>/x.cpp"` lines):
//! every core source pulls in the same heavy standard headers and
//! instantiates the same templates, and compiled one by one that
//! duplicated work is about two thirds of the build. There are
//! `min(jobs, 4)` chunks, balanced by source size, compiled in parallel;
//! more chunks would bring back the duplication for little gain in wall
//! time. A chunk whose sources, headers and command line have not changed
//! since the last run is reused.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;
use std::time::{Instant, SystemTime};

/// The core's layers, in dependency order. `tools/` is not part of the
/// library.
const LAYERS: [&str; 6] = ["tokens", "syntax", "quote", "structure", "derive", "hosts"];

/// `-O1`: the engine takes microseconds per item either way, while `-O2`
/// costs about a fifth more compile time, which every clean build of a
/// user's crate pays. `CXXFLAGS` come after these and can raise it.
const BASE_FLAGS: [&str; 4] = ["-std=c++20", "-fPIC", "-O1", "-DNDEBUG"];

/// The most chunks the core is split into, whatever the job count.
const MAX_CHUNKS: usize = 4;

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
    let core_dir = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    let target_cxx = format!("CXX_{}", target.replace('-', "_"));
    for var in [target_cxx.as_str(), "CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let compiler = env::var(&target_cxx)
        .or_else(|_| env::var("CXX"))
        .ok()
        .filter(|s| !s.trim().is_empty())
        .unwrap_or_else(|| "c++".to_owned());
    // `CXX` may carry a launcher or flags ("ccache g++", "clang++ -stdlib=libc++").
    let mut command_words: Vec<String> = compiler.split_whitespace().map(str::to_owned).collect();
    command_words.extend(BASE_FLAGS.iter().map(|s| (*s).to_owned()));
    command_words.push(format!("-I{}", core_dir.display()));
    let user_flags: Vec<String> = env::var("CXXFLAGS")
        .unwrap_or_default()
        .split_whitespace()
        .map(str::to_owned)
        .collect();
    command_words.extend(user_flags.iter().cloned());

    let object_dir = out_dir.join("core-objects");
    let chunk_dir = out_dir.join("core-unity");
    for dir in [&object_dir, &chunk_dir] {
        fs::create_dir_all(dir).unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", dir.display())));
    }
    let sources = collect_sources(&core_dir);
    if sources.is_empty() {
        fail(&format!("no C++ sources found under {}", core_dir.display()));
    }
    let jobs = job_count();
    let units = write_chunks(&sources, jobs.min(MAX_CHUNKS), &chunk_dir, &object_dir);

    let started = Instant::now();
    let (compiled, failures) = compile_all(&units, &command_words, jobs);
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
            "the C++ compiler `{compiler}` failed on {} of {} unity chunks of the core, which include: {} \
             (compiler output above; it names the core source of each error)",
            failures.len(),
            units.len(),
            names.join(", ")
        ));
    }
    eprintln!(
        "mintlend-derive: compiled {compiled} of {} unity chunks ({} core sources) in {:.1}s",
        units.len(),
        sources.len(),
        started.elapsed().as_secs_f64()
    );

    let archive = out_dir.join("libmintlend_core.a");
    archive_objects(&archive, &units);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=mintlend_core");
    println!("cargo:rustc-link-lib=dylib={}", cxx_runtime(&compiler, &user_flags, &target));
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

fn relative(path: &Path, base: &Path) -> String {
    path.strip_prefix(base).unwrap_or(path).display().to_string()
}

/// Every `core/<layer>/*.cpp`, in a fixed order (layer, then name).
fn collect_sources(core_dir: &Path) -> Vec<PathBuf> {
    let mut all = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let Ok(entries) = fs::read_dir(&dir) else { continue };
        let mut sources: Vec<PathBuf> = entries
            .filter_map(|e| e.ok().map(|e| e.path()))
            .filter(|p| p.extension().is_some_and(|ext| ext == "cpp"))
            .collect();
        sources.sort();
        all.extend(sources);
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

/// A source's share of the compile time, roughly: its size, leaving out
/// the rows of data tables (`{0x41, 0x5A}, …`, as in tokens/unicode.cpp),
/// which cost the compiler next to nothing per byte.
fn compile_weight(source: &Path) -> u64 {
    let Ok(text) = fs::read_to_string(source) else { return 0 };
    text.lines().filter(|line| !line.trim_start().starts_with("{0x")).map(|line| line.len() as u64 + 1).sum()
}

/// Splits the sources into `count` chunks of about equal weight (largest
/// first, each into the lightest chunk so far), writes each chunk's
/// `#include` list, and returns one unit per non-empty chunk. The sources
/// keep their layer order inside a chunk, so the split and the files are
/// the same from run to run.
fn write_chunks(sources: &[PathBuf], count: usize, chunk_dir: &Path, object_dir: &Path) -> Vec<Unit> {
    let count = count.clamp(1, sources.len().max(1));
    let mut by_weight: Vec<(u64, usize)> = sources.iter().enumerate().map(|(i, s)| (compile_weight(s), i)).collect();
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
        let object = object_dir.join(format!("chunk-{k}.o"));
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
/// thread. Returns how many were compiled, and the failures.
fn compile_all(units: &[Unit], command_words: &[String], jobs: usize) -> (usize, Vec<Failure>) {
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
                let line = format!("{} -c {}", command_words.join(" "), unit.source.display());
                if is_up_to_date(&unit.object, &depfile, &stamp, &line) {
                    continue;
                }
                let _ = fs::remove_file(&stamp);
                let mut command = Command::new(&command_words[0]);
                command
                    .args(&command_words[1..])
                    .arg("-MMD")
                    .arg("-MF")
                    .arg(&depfile)
                    .arg("-c")
                    .arg(&unit.source)
                    .arg("-o")
                    .arg(&unit.object);
                let result = command.output();
                let failure = match result {
                    Ok(output) if output.status.success() => {
                        compiled.fetch_add(1, Ordering::Relaxed);
                        let _ = fs::write(&stamp, &line);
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

fn archive_objects(archive: &Path, units: &[Unit]) {
    let ar = env::var("AR").ok().filter(|s| !s.trim().is_empty()).unwrap_or_else(|| "ar".to_owned());
    let mut words = ar.split_whitespace();
    let program = words.next().unwrap_or("ar").to_owned();
    // A fresh archive, so that objects of deleted sources do not linger.
    let _ = fs::remove_file(archive);
    let output = Command::new(&program)
        .args(words)
        .arg("crs")
        .arg(archive)
        .args(units.iter().map(|u| &u.object))
        .output()
        .unwrap_or_else(|e| fail(&format!("could not run `{program}`: {e}")));
    if !output.status.success() {
        eprintln!("{}", String::from_utf8_lossy(&output.stderr));
        fail(&format!("`{program}` failed to create {}", archive.display()));
    }
}

/// The C++ runtime library to link: libc++ where the compiler is told to
/// use it or where it is the platform's default, libstdc++ elsewhere.
fn cxx_runtime(compiler: &str, user_flags: &[String], target: &str) -> String {
    if let Ok(name) = env::var("CXXSTDLIB") {
        if !name.trim().is_empty() {
            return name.trim().to_owned();
        }
    }
    let libcxx_flag = compiler.split_whitespace().chain(user_flags.iter().map(String::as_str)).any(|w| w == "-stdlib=libc++");
    let libcxx_platform = ["apple", "freebsd", "openbsd"].iter().any(|os| target.contains(os));
    if libcxx_flag || libcxx_platform {
        "c++".to_owned()
    } else {
        "stdc++".to_owned()
    }
}
