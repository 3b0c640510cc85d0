//! Compiles the C++ core (`core/<layer>/*.cpp`) into `libmintlend_core.a`
//! with the system C++ compiler and links it, with the C++ runtime, into
//! the proc-macro.
//!
//! Environment: `CXX` (or `CXX_<target>`; default `c++`), `CXXFLAGS`
//! (appended after ours, so they can override the optimisation level),
//! `AR` (default `ar`), `CXXSTDLIB` (the C++ runtime to link; default
//! `stdc++`, or `c++` for libc++).
//!
//! Objects are compiled in parallel, and an object whose source, headers
//! and command line have not changed since the last run is reused.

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

struct Unit {
    source: PathBuf,
    object: PathBuf,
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
    fs::create_dir_all(&object_dir).unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", object_dir.display())));
    let units = collect_units(&core_dir, &object_dir);
    if units.is_empty() {
        fail(&format!("no C++ sources found under {}", core_dir.display()));
    }

    let started = Instant::now();
    let (compiled, failures) = compile_all(&units, &command_words);
    if !failures.is_empty() {
        for failure in &failures {
            eprintln!("\n=== error compiling {} ===", failure.source.display());
            eprintln!("command: {}", failure.command);
            eprintln!("{}", failure.output.trim_end());
        }
        let names: Vec<String> = failures.iter().map(|f| relative(&f.source, &manifest_dir)).collect();
        fail(&format!(
            "the C++ compiler `{compiler}` failed on {} of {} core sources: {} (compiler output above)",
            failures.len(),
            units.len(),
            names.join(", ")
        ));
    }
    eprintln!(
        "mintlend-derive: compiled {compiled} of {} core sources in {:.1}s",
        units.len(),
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

/// Every `core/<layer>/*.cpp`, in a fixed order.
fn collect_units(core_dir: &Path, object_dir: &Path) -> Vec<Unit> {
    let mut units = Vec::new();
    for layer in LAYERS {
        let dir = core_dir.join(layer);
        let Ok(entries) = fs::read_dir(&dir) else { continue };
        let mut sources: Vec<PathBuf> = entries
            .filter_map(|e| e.ok().map(|e| e.path()))
            .filter(|p| p.extension().is_some_and(|ext| ext == "cpp"))
            .collect();
        sources.sort();
        for source in sources {
            let stem = source.file_stem().unwrap_or_default().to_string_lossy().into_owned();
            let object = object_dir.join(format!("{layer}-{stem}.o"));
            units.push(Unit { source, object });
        }
    }
    units
}

/// Compiles the units that are out of date, one compiler process per
/// thread. Returns how many were compiled, and the failures.
fn compile_all(units: &[Unit], command_words: &[String]) -> (usize, Vec<Failure>) {
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(usize::MAX)
        .min(thread::available_parallelism().map_or(1, |n| n.get()))
        .clamp(1, units.len().max(1));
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
