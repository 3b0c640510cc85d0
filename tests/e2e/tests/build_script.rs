//! The proc-macro's build script, run as cargo runs it on small cores of its
//! own: how it reads its variables, which command lines it gives each
//! compiler family and archiver, which C++ runtime it links, which chunks
//! it recompiles, and what it says when the compiler fails.
//!
//! Real compiles use the system's `c++`; the other compilers and archivers
//! are a shell script (`FAKE_TOOL`) under their names, which logs its
//! command line, answers the probe with `FAKE_PROBE` and writes the files
//! it is asked for.
#![cfg(unix)]

use std::fs;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::OnceLock;

const TARGET: &str = "x86_64-unknown-linux-gnu";

const FAKE_TOOL: &str = r#"#!/bin/sh
echo "$(basename "$0") $*" >> "$FAKE_LOG"
out=; dep=; src=
while [ $# -gt 0 ]; do
  case "$1" in
    -E) printf '%b' "$FAKE_PROBE"; exit 0 ;;
    -o|-MF|crs|-c|/c) [ "$1" = -o ] && out=$2; [ "$1" = -MF ] && dep=$2; [ "$1" = crs ] && out=$2
       { [ "$1" = -c ] || [ "$1" = /c ]; } && src=$2; shift ;;
    /Fo*) out=${1#/Fo} ;;
    /OUT:*) out=${1#/OUT:} ;;
  esac
  shift
done
[ -n "$out" ] && : > "$out"
[ -n "$dep" ] && echo "$out: $src" > "$dep"
exit 0
"#;

/// The build script, compiled once for all the tests.
fn build_script() -> &'static Path {
    static SCRIPT: OnceLock<PathBuf> = OnceLock::new();
    SCRIPT.get_or_init(|| {
        let source = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../crates/mintlend-derive/build/main.rs");
        let binary = Path::new(env!("CARGO_TARGET_TMPDIR")).join("build-script-under-test");
        let status = Command::new("rustc")
            .args(["--edition", "2021", "--crate-type", "bin", "-o"])
            .arg(&binary)
            .arg(&source)
            .status()
            .expect("run rustc");
        assert!(status.success(), "the build script does not compile");
        binary
    })
}

/// A scratch package: `core/` with the given files, an OUT_DIR, and a
/// directory of fake tools. Its path has spaces, as a user's may, which the
/// compiler's dependency files escape.
struct Package {
    root: PathBuf,
}

impl Package {
    fn new(files: &[(&str, &str)]) -> Package {
        static NEXT: AtomicUsize = AtomicUsize::new(0);
        let root = Path::new(env!("CARGO_TARGET_TMPDIR")).join(format!(
            "build script {}-{}",
            std::process::id(),
            NEXT.fetch_add(1, Ordering::Relaxed)
        ));
        let _ = fs::remove_dir_all(&root);
        for dir in ["out", "tools"] {
            fs::create_dir_all(root.join(dir)).unwrap();
        }
        let package = Package { root };
        for (path, text) in files {
            package.write(path, text);
        }
        package
    }

    fn write(&self, path: &str, text: &str) {
        let path = self.root.join("core").join(path);
        fs::create_dir_all(path.parent().unwrap()).unwrap();
        fs::write(path, text).unwrap();
    }

    /// Installs the fake tool under each name, on the PATH the script gets.
    fn fake(&self, names: &[&str]) {
        for name in names {
            let path = self.root.join("tools").join(name);
            fs::write(&path, FAKE_TOOL).unwrap();
            fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).unwrap();
        }
    }

    /// Runs the build script as cargo would for a host build with two
    /// jobs, with only `vars` of the usual C++ variables set.
    fn run(&self, vars: &[(&str, &str)]) -> Run {
        let path = format!("{}:{}", self.root.join("tools").display(), std::env::var("PATH").unwrap_or_default());
        let mut command = Command::new(build_script());
        command
            .env_clear()
            .env("PATH", path)
            .env("CARGO_MANIFEST_DIR", &self.root)
            .env("OUT_DIR", self.root.join("out"))
            .env("TARGET", TARGET)
            .env("HOST", TARGET)
            .env("NUM_JOBS", "2")
            .env("FAKE_LOG", self.root.join("tools.log"))
            .env("FAKE_PROBE", "");
        for (name, value) in vars {
            command.env(name, value);
        }
        let _ = fs::remove_file(self.root.join("tools.log"));
        let output = command.output().expect("run the build script");
        Run {
            output,
            tools: fs::read_to_string(self.root.join("tools.log")).unwrap_or_default(),
            out_dir: self.root.join("out").display().to_string(),
        }
    }

    /// Makes `path` newer than every object, and everything else older,
    /// without waiting for the clock: every file of the core and of OUT_DIR
    /// goes back 100 s, then `path` forward 50.
    fn touch(&self, path: &str) {
        let now = std::time::SystemTime::now().duration_since(std::time::UNIX_EPOCH).unwrap().as_secs();
        let mut all = Vec::new();
        for dir in ["core", "out"] {
            collect_files(&self.root.join(dir), &mut all);
        }
        for (time, files) in [(now - 100, all), (now - 50, vec![self.root.join("core").join(path)])] {
            let status = Command::new("touch").arg("-d").arg(format!("@{time}")).args(files).status().unwrap();
            assert!(status.success());
        }
    }
}

fn collect_files(dir: &Path, all: &mut Vec<PathBuf>) {
    for entry in fs::read_dir(dir).unwrap() {
        let path = entry.unwrap().path();
        if path.is_dir() {
            collect_files(&path, all);
        } else {
            all.push(path);
        }
    }
}

impl Drop for Package {
    /// Kept when the test fails, to look at.
    fn drop(&mut self) {
        if !std::thread::panicking() {
            let _ = fs::remove_dir_all(&self.root);
        }
    }
}

struct Run {
    output: Output,
    /// One line per run of a fake tool: its name and arguments.
    tools: String,
    out_dir: String,
}

impl Run {
    fn stdout(&self) -> String {
        String::from_utf8_lossy(&self.output.stdout).into_owned()
    }

    fn stderr(&self) -> String {
        String::from_utf8_lossy(&self.output.stderr).into_owned()
    }

    fn ok(self) -> Run {
        assert!(self.output.status.success(), "the build script failed:\n{}", self.stderr());
        self
    }

    /// "K of N" from the summary line.
    fn compiled(&self) -> String {
        let stderr = self.stderr();
        let line = stderr.lines().find(|l| l.starts_with("mintlend-derive: compiled ")).expect("summary line");
        line["mintlend-derive: compiled ".len()..].split(" unity").next().unwrap().to_owned()
    }

    /// The runs of one fake tool, by name.
    fn runs_of(&self, tool: &str) -> Vec<&str> {
        self.tools.lines().filter(|l| l.split(' ').next() == Some(tool)).collect()
    }
}

/// Two sources in separate chunks (two jobs), each with its own header.
fn two_sources() -> Package {
    Package::new(&[
        ("tokens/a.hpp", "int a();\n"),
        ("tokens/a.cpp", "#include \"tokens/a.hpp\"\nint a() { return 1; }\n"),
        ("syntax/b.hpp", "int b();\n"),
        ("syntax/b.cpp", "#include \"syntax/b.hpp\"\nint b() { return 2; }\n"),
    ])
}

#[test]
fn reuses_chunks_whose_inputs_and_command_are_unchanged() {
    let package = two_sources();
    let first = package.run(&[]).ok();
    assert_eq!(first.compiled(), "2 of 2");
    let archive = format!("{}/libmintlend_core.a", first.out_dir);
    let members = Command::new("ar").arg("t").arg(&archive).output().unwrap();
    assert_eq!(String::from_utf8_lossy(&members.stdout), "chunk-0.o\nchunk-1.o\n");
    assert!(first.stdout().contains("cargo:rustc-link-lib=static=mintlend_core\n"));

    assert_eq!(package.run(&[]).ok().compiled(), "0 of 2", "nothing changed");
    package.touch("syntax/b.hpp");
    assert_eq!(package.run(&[]).ok().compiled(), "1 of 2", "one chunk includes the header");
    assert_eq!(package.run(&[]).ok().compiled(), "0 of 2");
    package.touch("tokens/a.cpp");
    assert_eq!(package.run(&[]).ok().compiled(), "1 of 2", "one chunk includes the source");
    assert_eq!(package.run(&[("CXXFLAGS", "-DOTHER")]).ok().compiled(), "2 of 2", "a new command line");
    assert_eq!(package.run(&[("CXXFLAGS", "-DOTHER")]).ok().compiled(), "0 of 2");
    // A new source changes the chunks' lists, and so the chunks.
    package.write("syntax/c.cpp", "int c() { return 3; }\n");
    let grown = package.run(&[("CXXFLAGS", "-DOTHER")]).ok();
    assert!(grown.stderr().contains("(3 core sources)"), "{}", grown.stderr());
    assert_ne!(grown.compiled(), "0 of 2");
}

#[test]
fn a_failing_compiler_names_the_sources_of_its_chunk() {
    let package = two_sources();
    package.write("syntax/b.cpp", "int b() { return }\n");
    let run = package.run(&[]);
    assert!(!run.output.status.success());
    let stderr = run.stderr();
    assert!(stderr.contains("\n=== error compiling "), "{stderr}");
    assert!(stderr.contains("\ncommand: c++ -std=c++20 "), "{stderr}");
    assert!(stderr.contains("syntax/b.cpp"), "the compiler's own output: {stderr}");
    assert!(
        stderr.contains(
            "error: the C++ compiler `c++` (GCC style) failed on 1 of 2 unity chunks of the core, which include: \
             core/syntax/b.cpp (compiler output above; it names the core source of each error)"
        ),
        "{stderr}"
    );
    // The chunk that compiled is kept; the failed one is tried again.
    package.write("syntax/b.cpp", "int b() { return 2; }\n");
    assert_eq!(package.run(&[]).ok().compiled(), "1 of 2");
}

#[test]
fn a_compiler_that_cannot_start_says_which_variable_to_set() {
    let run = two_sources().run(&[("CXX", "/nonexistent/g++")]);
    assert!(!run.output.status.success());
    assert!(run.stderr().contains("error: could not run the C++ compiler `/nonexistent/g++`: "), "{}", run.stderr());
    assert!(run.stderr().contains("set CXX (or HOST_CXX, CXX_<target>) to a C++20 compiler"), "{}", run.stderr());
}

#[test]
fn each_variable_is_looked_up_with_the_target_prefixes_in_order() {
    let package = two_sources();
    package.fake(&["first", "second"]);
    let underscored = TARGET.replace('-', "_");
    let cases: &[(&[(&str, &str)], &str)] = &[
        (&[("CXX", "second")], "second"),
        (&[("HOST_CXX", "first"), ("CXX", "second")], "first"),
        (&[(&format!("CXX_{underscored}"), "first"), ("HOST_CXX", "second")], "first"),
        (&[(&format!("CXX_{TARGET}"), "first"), (&format!("CXX_{underscored}"), "second")], "first"),
        // A blank value counts as unset for a program.
        (&[(&format!("CXX_{TARGET}"), "  "), ("CXX", "second")], "second"),
    ];
    for (vars, used) in cases {
        let run = package.run(vars).ok();
        assert!(run.stderr().contains(&format!("with `{used}` (GCC")), "{vars:?}: {}", run.stderr());
        assert!(!run.runs_of(used).is_empty(), "{vars:?}");
    }
    let stdout = package.run(&[("CXX", "first")]).ok().stdout();
    for var in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        for name in [format!("{var}_{TARGET}"), format!("{var}_{underscored}"), format!("HOST_{var}"), var.to_owned()] {
            assert!(stdout.contains(&format!("cargo:rerun-if-env-changed={name}\n")), "{name}: {stdout}");
        }
    }
}

#[test]
fn a_cross_build_reads_the_target_prefix() {
    let package = two_sources();
    package.fake(&["first", "second"]);
    let run =
        package.run(&[("HOST", "aarch64-unknown-linux-gnu"), ("TARGET_CXX", "first"), ("HOST_CXX", "second")]).ok();
    assert!(run.stderr().contains("with `first`"), "{}", run.stderr());
    assert!(run.stdout().contains("cargo:rerun-if-env-changed=TARGET_CXX\n"));
}

#[test]
fn command_lines_follow_the_compiler_family() {
    let package = two_sources();
    package.fake(&["cl", "clang-cl-14", "ccache", "lib.exe", "llvm-lib", "myar", "probed-cxx"]);
    // (CXX, AR, probe output, the compile's expected words, the archiver and its words)
    let cases: &[(&str, &str, &str, &[&str], &str, &str)] = &[
        ("cl", "", "", &["/nologo", "/std:c++20", "/O1", "/EHsc", "/MD", "/c", "/Fo"], "lib.exe", "/NOLOGO /OUT:"),
        ("clang-cl-14", "", "mintlend_probe_clang", &["/std:c++20", "/c"], "lib.exe", "/OUT:"),
        // A launcher in front: the family of the compiler after it.
        ("ccache cl", "", "", &["cl /nologo"], "lib.exe", "/OUT:"),
        ("cl", "llvm-lib", "", &["/c"], "llvm-lib", "/NOLOGO /OUT:"),
        (
            "probed-cxx",
            "myar --quiet",
            "mintlend_probe_clang\\n",
            &["-std=c++20", "-O1", "-fPIC", "-MMD", "-MF", "-c", "-o"],
            "myar",
            "--quiet crs ",
        ),
        ("probed-cxx", "myar", "mintlend_probe_gcc\\n", &["-Og", "-fPIC"], "myar", "crs "),
    ];
    for (cxx, ar, probe, compile_words, archiver, archive_words) in cases {
        let mut vars = vec![("CXX", *cxx), ("FAKE_PROBE", *probe)];
        if !ar.is_empty() {
            vars.push(("AR", ar));
        }
        let run = package.run(&vars).ok();
        let compiles: Vec<&str> = run.tools.lines().filter(|l| l.contains(" -c ") || l.contains(" /c ")).collect();
        assert_eq!(compiles.len(), 2, "{cxx}: {}", run.tools);
        for word in *compile_words {
            assert!(compiles[0].contains(word), "{cxx}: `{word}` missing from {}", compiles[0]);
        }
        let archives = run.runs_of(archiver);
        assert_eq!(archives.len(), 1, "{cxx}/{ar}: {}", run.tools);
        assert!(archives[0].contains(archive_words), "{cxx}/{ar}: {}", archives[0]);
        // The name rustc looks for follows the target, not the compiler.
        assert!(archives[0].contains("/libmintlend_core.a"), "{}", archives[0]);
    }
}

#[test]
fn the_cxx_runtime_comes_from_cxxstdlib_or_the_headers() {
    let package = two_sources();
    package.fake(&["probed-cxx", "cl"]);
    // (CXX, probe output, CXXSTDLIB if set, the library linked)
    let cases: &[(&str, &str, Option<&str>, Option<&str>)] = &[
        ("probed-cxx", "mintlend_probe_gcc\\nmintlend_probe_libstdcxx\\n", None, Some("stdc++")),
        ("probed-cxx", "mintlend_probe_clang\\nmintlend_probe_libcxx\\n", None, Some("c++")),
        ("probed-cxx", "mintlend_probe_clang\\nmintlend_probe_libcxx\\n", Some("mylib"), Some("mylib")),
        ("probed-cxx", "mintlend_probe_gcc\\n", Some(""), None),
        ("probed-cxx -stdlib=libc++", "", None, Some("c++")),
        ("probed-cxx", "", None, Some("stdc++")),
        ("cl", "", None, None),
    ];
    for (cxx, probe, stdlib, linked) in cases {
        let mut vars = vec![("CXX", *cxx), ("FAKE_PROBE", *probe), ("AR", "probed-cxx")];
        if let Some(stdlib) = stdlib {
            vars.push(("CXXSTDLIB", stdlib));
        }
        let run = package.run(&vars).ok();
        let stdout = run.stdout();
        let dylib = stdout.lines().find_map(|l| l.strip_prefix("cargo:rustc-link-lib=dylib="));
        assert_eq!(dylib, *linked, "{cxx} {probe} {stdlib:?}");
        let shown = linked.unwrap_or("none linked");
        assert!(run.stderr().contains(&format!("C++ runtime: {shown})")), "{}", run.stderr());
    }
}

#[test]
fn an_msvc_target_defaults_to_cl_and_lib() {
    let package = two_sources();
    package.fake(&["cl.exe", "lib.exe"]);
    let msvc = "x86_64-pc-windows-msvc";
    for (features, runtime_flag) in [("", "/MD"), ("crt-static", "/MT")] {
        let run = package.run(&[("TARGET", msvc), ("HOST", msvc), ("CARGO_CFG_TARGET_FEATURE", features)]).ok();
        let compiles = run.runs_of("cl.exe");
        assert_eq!(compiles.len(), 3, "the probe and two chunks: {}", run.tools);
        assert!(compiles[1].contains(&format!(" {runtime_flag} ")), "{}", compiles[1]);
        assert!(compiles[1].contains(".obj"), "{}", compiles[1]);
        let archives = run.runs_of("lib.exe");
        assert!(archives[0].contains("/NOLOGO /OUT:") && archives[0].contains("/mintlend_core.lib"), "{}", archives[0]);
        assert!(!run.stdout().contains("dylib="), "cl's objects name their own runtime");
        assert!(run.stdout().contains(&format!("cargo:rerun-if-env-changed=CXX_{msvc}\n")));
    }
}
