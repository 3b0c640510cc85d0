//! The proc-macro's build script, run as cargo runs it on small cores of its
//! own: how it reads its variables, which command lines it gives each
//! compiler family and archiver, which C++ runtime it links, which chunks
//! it recompiles, and what it says when the compiler fails.
//!
//! Real compiles use the system's `c++`; the other compilers and archivers
//! are a shell script (`FAKE_TOOL`) under their names, which logs its
//! command line (and, with `FAKE_ENV` set, the `INCLUDE`, `LIB` and `PATH`
//! it got), answers the probe with `FAKE_PROBE` and writes the files it is
//! asked for. The Visual Studio and Windows SDK that an MSVC build looks
//! for are folder trees laid out as theirs, with stand-ins for
//! `vswhere.exe` and `reg.exe`.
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
[ -n "$FAKE_ENV" ] && echo "env $0 INCLUDE=$INCLUDE LIB=$LIB PATH=$PATH" >> "$FAKE_LOG"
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

/// The build script, compiled once for all the tests, with its MSVC lookup
/// (otherwise compiled on Windows only).
fn build_script() -> &'static Path {
    static SCRIPT: OnceLock<PathBuf> = OnceLock::new();
    SCRIPT.get_or_init(|| {
        let source = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../crates/mintlend-derive/build/main.rs");
        let binary = Path::new(env!("CARGO_TARGET_TMPDIR")).join("build-script-under-test");
        let status = Command::new("rustc")
            .args(["--edition", "2021", "--crate-type", "bin", "--cfg", "mintlend_msvc_stand_ins", "-o"])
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
            self.install(&format!("tools/{name}"), FAKE_TOOL);
        }
    }

    /// Writes an executable file under the package's root, and returns
    /// its path.
    fn install(&self, path: &str, text: &str) -> String {
        let path = self.root.join(path);
        fs::create_dir_all(path.parent().unwrap()).unwrap();
        fs::write(&path, text).unwrap();
        fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).unwrap();
        path.display().to_string()
    }

    /// The path of `path` under the package's root.
    fn at(&self, path: &str) -> String {
        self.root.join(path).display().to_string()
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

/// A hot source and a cold one (a parser the derive rarely reaches).
fn hot_and_cold() -> Package {
    Package::new(&[("tokens/a.cpp", "int a() { return 1; }\n"), ("syntax/items.cpp", "int items() { return 2; }\n")])
}

impl Run {
    /// The compile lines of a fake compiler, each with whether its chunk
    /// holds the cold source.
    fn compiles(&self) -> Vec<(bool, &str)> {
        let mut all = Vec::new();
        for line in self.tools.lines().filter(|l| l.contains(" -c ") || l.contains(" /c ")) {
            // The package's path has spaces: the chunk's name is found by
            // its folder.
            let name = line.split("/core-unity/").nth(1).unwrap().split(".cpp").next().unwrap();
            let chunk = fs::read_to_string(format!("{}/core-unity/{name}.cpp", self.out_dir)).unwrap();
            all.push((chunk.contains("syntax/items.cpp"), line));
        }
        all
    }
}

#[test]
fn optimisation_follows_the_class_of_the_source_and_opt_level() {
    let package = hot_and_cold();
    package.fake(&["probed-cxx", "cl", "lib.exe"]);
    // (CXX, probe output, OPT_LEVEL, the cold chunk's flag, the hot one's; one flag: one chunk for all)
    let cases: &[(&str, &str, &str, &str, &str)] = &[
        ("probed-cxx", "mintlend_probe_gcc", "0", "-O0", "-Og"),
        ("probed-cxx", "mintlend_probe_clang", "0", "-O0", "-O1"),
        ("cl", "", "0", "/Od", "/O1"),
        ("probed-cxx", "mintlend_probe_gcc", "", "-O0", "-Og"),
        ("probed-cxx", "mintlend_probe_gcc", "1", "-O1", "-O1"),
        ("probed-cxx", "mintlend_probe_clang", "2", "-O2", "-O2"),
        ("probed-cxx", "mintlend_probe_gcc", "3", "-O3", "-O3"),
        ("probed-cxx", "mintlend_probe_gcc", "s", "-Os", "-Os"),
        ("probed-cxx", "mintlend_probe_gcc", "z", "-Os", "-Os"),
        ("probed-cxx", "mintlend_probe_clang", "z", "-Oz", "-Oz"),
        ("cl", "", "1", "/O1", "/O1"),
        ("cl", "", "3", "/O2", "/O2"),
        ("cl", "", "z", "/O1", "/O1"),
    ];
    for (cxx, probe, level, cold, hot) in cases {
        // One job: the classes still compile apart when their flags differ.
        let vars =
            [("CXX", *cxx), ("FAKE_PROBE", *probe), ("OPT_LEVEL", *level), ("NUM_JOBS", "1"), ("CXXFLAGS", "-DUSER")];
        let vars = if level.is_empty() { &vars[..2] } else { &vars[..] };
        let run = package.run(vars).ok();
        let compiles = run.compiles();
        assert_eq!(compiles.len(), if cold == hot { 1 } else { 2 }, "{cxx} {level}: {}", run.tools);
        for (is_cold, line) in compiles {
            let flag = if is_cold || cold == hot { cold } else { hot };
            let words: Vec<&str> = line.split(' ').collect();
            let at = words.iter().position(|w| w == flag);
            assert!(at.is_some(), "{cxx} {level}: `{flag}` missing from {line}");
            let mut opt_flags = words.iter().filter(|w| w.starts_with("-O") || w.starts_with("/O"));
            assert!(opt_flags.next().is_some() && opt_flags.next().is_none(), "one level: {line}");
            if let Some(user) = words.iter().position(|w| *w == "-DUSER") {
                assert!(at.unwrap() < user, "CXXFLAGS come after ours: {line}");
            }
        }
    }
}

#[test]
fn a_standard_below_cxx20_stops_the_build_with_one_line() {
    let package = two_sources();
    package.fake(&["probed-cxx"]);
    let needed = "the core needs a C++20 compiler, such as g++ 12, clang++ 14 or Visual Studio 2022's cl; set CXX";
    // (CXX, CXXFLAGS, probe output, what the error says)
    let cases: &[(&str, &str, &str, &str)] = &[
        (
            "probed-cxx",
            "",
            "mintlend_probe_gcc\\nmintlend_probe_std 201703L\\n",
            "compiles C++ 201703 with the core's flags",
        ),
        ("probed-cxx", "", "mintlend_probe_msvc\\nmintlend_probe_std 201402L\\n", "compiles C++ 201402 with"),
        // The real compiler: the user's -std comes after ours and wins.
        ("c++", "-std=c++17", "", "`c++` compiles C++ 201703 with the core's flags and CXXFLAGS, not C++20"),
        ("c++", "-std=c++99", "", "`c++` cannot preprocess a small test file with the core's flags"),
    ];
    for (cxx, flags, probe, said) in cases {
        let run = package.run(&[("CXX", cxx), ("CXXFLAGS", flags), ("FAKE_PROBE", probe)]);
        assert!(!run.output.status.success(), "{cxx} {flags} {probe}");
        let stderr = run.stderr();
        assert!(stderr.contains(said) && stderr.contains(needed), "{cxx} {flags}: {stderr}");
        assert!(stderr.lines().count() < 10, "a few lines, not the core's errors: {stderr}");
        assert!(run.compiles().is_empty(), "no chunk compiled: {}", run.tools);
    }
    let fine =
        package.run(&[("CXX", "probed-cxx"), ("FAKE_PROBE", "mintlend_probe_gcc\\nmintlend_probe_std 202002L\\n")]);
    assert!(fine.output.status.success(), "{}", fine.stderr());
}

#[test]
fn lto_asked_for_in_cxxflags_is_undone_for_the_core() {
    let package = two_sources();
    // (CXXFLAGS, whether the core is built with -fno-lto after them)
    let cases: &[(&str, bool)] = &[
        ("-flto=auto", true),
        ("-O2 -flto", true),
        ("-flto=auto -fno-lto", false),
        ("-fno-lto -flto=4", true),
        ("", false),
    ];
    for (flags, undone) in cases {
        let run = package.run(&[("CXXFLAGS", flags)]).ok();
        let warned = run.stdout().contains("cargo:warning=mintlend-derive: CXXFLAGS ask for link-time optimisation");
        assert_eq!(warned, *undone, "{flags}: {}", run.stdout());
        // The objects are machine code a linker reads: the functions are
        // in the archive's symbol table.
        // GCC's LTO objects carry its intermediate code in `.gnu.lto_`
        // sections, which a linker without GCC's plugin cannot read.
        for chunk in ["chunk-0.o", "chunk-1.o"] {
            let object = format!("{}/core-objects/{chunk}", run.out_dir);
            let sections = Command::new("readelf").args(["-S", "-W", &object]).output().unwrap();
            let sections = String::from_utf8_lossy(&sections.stdout);
            assert!(sections.contains(".text"), "{flags}: {sections}");
            assert!(!sections.contains(".gnu.lto_"), "{flags}: {sections}");
        }
    }
}

#[test]
fn the_archive_is_named_after_the_version() {
    let package = two_sources();
    for (version, name) in [("0.3.1", "mintlend_core_0_3_1"), ("1.0.0-rc.2+build.5", "mintlend_core_1_0_0_rc_2_build_5")] {
        let run = package.run(&[("CARGO_PKG_VERSION", version)]).ok();
        assert!(run.stdout().contains(&format!("cargo:rustc-link-lib=static={name}\n")), "{}", run.stdout());
        assert!(Path::new(&format!("{}/lib{name}.a", run.out_dir)).exists());
    }
}

const MSVC: &str = "x86_64-pc-windows-msvc";

/// Stand-in `vswhere.exe`: logs its arguments, prints `FAKE_VS`.
const FAKE_VSWHERE: &str =
    "#!/bin/sh\necho \"vswhere $*\" >> \"$FAKE_LOG\"\n[ -n \"$FAKE_VS\" ] && echo \"$FAKE_VS\"\nexit 0\n";

/// Stand-in `reg.exe`: answers a query as `reg query` does, with `FAKE_SDK`
/// as the SDK's folder.
const FAKE_REG: &str = "#!/bin/sh\necho \"reg $*\" >> \"$FAKE_LOG\"\n[ -z \"$FAKE_SDK\" ] && exit 1\n\
printf '\\r\\nHKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Microsoft SDKs\\\\Windows\\\\v10.0\\r\\n    InstallationFolder    REG_SZ    %s\\r\\n\\r\\n' \"$FAKE_SDK\"\n";

impl Package {
    /// A Visual Studio installation at `install` (under the package's
    /// root) with these toolsets, the first the default, each with
    /// stand-in cl.exe and lib.exe for x64 hosts; returns the default
    /// toolset's folder.
    fn visual_studio(&self, install: &str, versions: &[&str]) -> String {
        let default = format!("{install}/VC/Auxiliary/Build/Microsoft.VCToolsVersion.default.txt");
        self.install(&default, &format!("{}\r\n", versions[0]));
        for version in versions {
            let tools = format!("{install}/VC/Tools/MSVC/{version}");
            for tool in ["cl.exe", "lib.exe"] {
                self.install(&format!("{tools}/bin/Hostx64/x64/{tool}"), FAKE_TOOL);
            }
            for dir in ["include", "lib/x64"] {
                fs::create_dir_all(self.root.join(&tools).join(dir)).unwrap();
            }
        }
        self.at(&format!("{install}/VC/Tools/MSVC/{}", versions[0]))
    }

    /// A Windows SDK at `root` with these versions, each with the header
    /// folders `parts`.
    fn windows_sdk(&self, root: &str, versions: &[(&str, &[&str])]) -> String {
        for (version, parts) in versions {
            for part in *parts {
                fs::create_dir_all(self.root.join(root).join("Include").join(version).join(part)).unwrap();
            }
        }
        self.at(root)
    }
}

#[test]
fn msvc_is_found_without_a_developer_prompt() {
    let package = two_sources();
    let (x86, x64) = ("Program Files (x86)", "Program Files");
    let all: &[&str] = &["ucrt", "um", "shared", "winrt"];
    let no_winrt: &[&str] = &["ucrt", "um", "shared"];
    // The default toolset (not the newest), and an older Visual Studio
    // that the folder scan must pass over.
    let install = package.at(&format!("{x64}/Microsoft Visual Studio/2022/Community"));
    let vc =
        package.visual_studio(&format!("{x64}/Microsoft Visual Studio/2022/Community"), &["14.38.33130", "14.39.0"]);
    package.visual_studio(&format!("{x86}/Microsoft Visual Studio/2019/BuildTools"), &["14.29.30133"]);
    // The registry's SDK: 10.0.10240.0 is newer than 10.0.9600.0 (not as text).
    let registry_sdk =
        package.windows_sdk("sdk from registry", &[("10.0.9600.0", no_winrt), ("10.0.10240.0", no_winrt)]);
    // The default SDK folder's newest complete version is 22621.
    let kits = package.windows_sdk(
        &format!("{x86}/Windows Kits/10"),
        &[("10.0.19041.0", all), ("10.0.22621.0", all), ("10.0.26100.0", &["ucrt"])],
    );
    let vswhere = format!("{x86}/Microsoft Visual Studio/Installer/vswhere.exe");
    package.install("windows/System32/reg.exe", FAKE_REG);
    package.fake(&["cl.exe", "lib.exe"]);

    let tools = format!("{vc}/bin/Hostx64/x64");
    let found_env = |sdk: &str, version: &str, winrt: bool| {
        let include = format!("{sdk}/Include/{version}");
        let lib = format!("{sdk}/Lib/{version}");
        let winrt = if winrt { format!(":{include}/winrt") } else { String::new() };
        format!(
            "INCLUDE={vc}/include:{include}/ucrt:{include}/um:{include}/shared{winrt} \
             LIB={vc}/lib/x64:{lib}/ucrt/x64:{lib}/um/x64 PATH={tools}:"
        )
    };
    // (what, vswhere's answer if it is installed, the registry's SDK, the
    // user's variables, whether the lookup is made, the compiler's
    // environment)
    let cases: &[(&str, Option<&str>, &str, &[(&str, &str)], bool, String)] = &[
        (
            "vswhere and the registry",
            Some(&install),
            &registry_sdk,
            &[],
            true,
            found_env(&registry_sdk, "10.0.10240.0", false),
        ),
        ("the standard folders", None, "", &[], true, found_env(&kits, "10.0.22621.0", true)),
        (
            "vswhere names no installation with the tools",
            Some("/nonexistent"),
            "",
            &[],
            true,
            found_env(&kits, "10.0.22621.0", true),
        ),
        (
            "a developer prompt: cl.exe on PATH, INCLUDE set",
            Some(&install),
            "",
            &[("INCLUDE", "/my/include")],
            false,
            "INCLUDE=/my/include LIB= PATH=".to_owned(),
        ),
        (
            "INCLUDE and LIB set, no cl.exe on PATH: both kept",
            None,
            "",
            &[("INCLUDE", "/my/include"), ("LIB", "/my/lib"), ("PATH", "/usr/bin:/bin")],
            true,
            format!("INCLUDE=/my/include LIB=/my/lib PATH={tools}:/usr/bin:/bin"),
        ),
    ];
    for (what, vswhere_finds, registry, user, looked_up, env) in cases {
        let _ = fs::remove_file(package.root.join(&vswhere));
        if vswhere_finds.is_some() {
            package.install(&vswhere, FAKE_VSWHERE);
        }
        let (program_files, program_files_x86, system_root) = (package.at(x64), package.at(x86), package.at("windows"));
        let mut vars = vec![
            ("TARGET", MSVC),
            ("HOST", MSVC),
            ("ProgramFiles", &program_files[..]),
            ("ProgramFiles(x86)", &program_files_x86[..]),
            ("SystemRoot", &system_root[..]),
            ("FAKE_VS", vswhere_finds.unwrap_or("")),
            ("FAKE_SDK", registry),
            ("FAKE_ENV", "1"),
        ];
        vars.extend_from_slice(user);
        // Every chunk compiled anew, to see each compiler's environment.
        let _ = fs::remove_dir_all(package.root.join("out/core-objects"));
        let run = package.run(&vars).ok();
        let (cl, dir) = if *looked_up {
            (format!("{tools}/cl.exe"), tools.clone())
        } else {
            ("cl.exe".to_owned(), package.at("tools"))
        };
        assert!(run.stderr().contains(&format!("with `{cl}` (MSVC")), "{what}: {}", run.stderr());
        // The environment of each run of the compiler and of the archiver
        // beside it.
        let envs: Vec<&str> = run.tools.lines().filter(|l| l.starts_with("env ")).collect();
        assert_eq!(envs.len(), 4, "{what}: the probe, two chunks, the archive: {}", run.tools);
        for (k, line) in envs.iter().enumerate() {
            let tool = if k < 3 { "cl.exe" } else { "lib.exe" };
            assert!(line.starts_with(&format!("env {dir}/{tool} {env}")), "{what}:\n{env}\nnot in\n{line}");
        }
        let asked = run.runs_of("vswhere");
        if *looked_up && vswhere_finds.is_some() {
            let args = "-latest -products * -requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath";
            assert_eq!(asked, [format!("vswhere {args} -nologo")], "{what}");
        } else {
            assert!(asked.is_empty(), "{what}: {}", run.tools);
        }
    }
}

#[test]
fn msvc_not_found_says_what_to_install() {
    let package = two_sources();
    let cases: &[(&str, &str)] = &[
        ("", "cl.exe is not on PATH and no Visual Studio or Build Tools with the C++ tools was found"),
        ("vs", "found cl.exe but no Windows SDK"),
    ];
    for (installed, said) in cases {
        if *installed == "vs" {
            package.visual_studio("Program Files/Microsoft Visual Studio/2022/BuildTools", &["14.38.33130"]);
        }
        let vars = [("TARGET", MSVC), ("HOST", MSVC), ("ProgramFiles", package.at("Program Files").leak() as &str)];
        let run = package.run(&vars);
        assert!(!run.output.status.success());
        let stderr = run.stderr();
        assert!(stderr.contains("error: could not run the C++ compiler `cl.exe`: "), "{stderr}");
        assert!(stderr.contains(said) && stderr.contains("set CXX (or HOST_CXX, CXX_<target>)"), "{stderr}");
    }
}

/// Copies the derive's package (its sources, build script and core) to
/// `dir` as version `version`.
fn copy_derive(dir: &Path, version: &str) {
    let package = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../crates/mintlend-derive");
    let mut stack = vec![PathBuf::new()];
    while let Some(relative) = stack.pop() {
        for entry in fs::read_dir(package.join(&relative)).unwrap() {
            let entry = entry.unwrap();
            let path = relative.join(entry.file_name());
            if entry.file_type().unwrap().is_dir() {
                fs::create_dir_all(dir.join(&path)).unwrap();
                stack.push(path);
            } else if path != Path::new("Cargo.toml") {
                fs::copy(entry.path(), dir.join(&path)).unwrap();
            }
        }
    }
    // The package's own manifest (so that a key such as `links`, which
    // would make cargo refuse two versions, is tested too), its
    // workspace-inherited fields given.
    let mut manifest = String::new();
    for line in fs::read_to_string(package.join("Cargo.toml")).unwrap().lines() {
        let value = match line.split_once(".workspace = true") {
            Some(("version", "")) => version,
            Some(("edition", "")) => "2021",
            Some(("license", "")) => "MIT OR Apache-2.0",
            Some(("rust-version", "")) => "1.70",
            _ => "",
        };
        manifest += &if value.is_empty() {
            line.to_owned()
        } else {
            format!("{} = \"{value}\"", line.split('.').next().unwrap())
        };
        manifest.push('\n');
    }
    fs::write(dir.join("Cargo.toml"), manifest).unwrap();
}

/// What a user's build meets: two semver-incompatible versions of the
/// derive in one graph (each proc-macro links its own core), and CXXFLAGS
/// asking for LTO, as Fedora's, Arch's and openSUSE's package builds set.
/// Built and run by cargo, as a user's crate is.
#[test]
fn two_versions_of_the_derive_build_side_by_side_with_lto_in_cxxflags() {
    let root = Path::new(env!("CARGO_TARGET_TMPDIR")).join(format!("two derives {}", std::process::id()));
    let _ = fs::remove_dir_all(&root);
    for (dir, version) in [("derive-0.8", "0.8.0"), ("derive-0.9", "0.9.0")] {
        fs::create_dir_all(root.join(dir)).unwrap();
        copy_derive(&root.join(dir), version);
    }
    let user = root.join("user");
    fs::create_dir_all(user.join("src")).unwrap();
    fs::write(
        user.join("Cargo.toml"),
        "[package]\nname = \"user\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[workspace]\n\n[dependencies]\n\
         old = { package = \"mintlend-derive\", path = \"../derive-0.8\" }\n\
         new = { package = \"mintlend-derive\", path = \"../derive-0.9\" }\n",
    )
    .unwrap();
    // The trait the derive's impls name, without the runtime crate.
    fs::write(
        user.join("src/main.rs"),
        "mod mintlend {\n    pub trait MintLend<'ml, Source: ?Sized> {\n        fn mint_lend(this: &'ml Source) -> Self;\n    }\n}\n\
         use mintlend::MintLend;\n\n\
         #[derive(Clone, Copy, old::MintLend)]\nstruct Old { n: u32 }\n\n\
         #[derive(Clone, Copy, new::MintLend)]\nstruct New { n: u32 }\n\n\
         fn main() {\n    println!(\"{} {}\", Old::mint_lend(&Old { n: 8 }).n, New::mint_lend(&New { n: 9 }).n);\n}\n",
    )
    .unwrap();
    let flags = format!("{} -flto=auto", std::env::var("CXXFLAGS").unwrap_or_default());
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let output = Command::new(cargo)
        .current_dir(&user)
        .args(["run", "--offline", "-j4", "--target-dir"])
        .arg(root.join("target"))
        .env("CXXFLAGS", flags)
        .output()
        .expect("run cargo");
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(output.status.success(), "{stderr}");
    assert_eq!(String::from_utf8_lossy(&output.stdout), "8 9\n");
    assert_eq!(stderr.matches("warning: mintlend-derive@").count(), 2, "each copy says it undid LTO: {stderr}");
    assert!(stderr.contains("CXXFLAGS ask for link-time optimisation (-flto=auto)"), "{stderr}");
    fs::remove_dir_all(&root).unwrap();
}
