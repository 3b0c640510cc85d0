//! MSVC without a developer prompt. Rust users on Windows never open one:
//! rustc finds the MSVC linker itself. With no `CXX`, on a Windows host
//! building for an MSVC target, when `cl.exe` is not on `PATH` or `INCLUDE`
//! is unset, this finds what a developer prompt would have set up, as the
//! `cc` crate does:
//!
//! - the newest Visual Studio or Build Tools with the C++ tools, from
//!   `vswhere.exe` (`-latest -products * -requires
//!   Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property
//!   installationPath`), else from the standard install folders
//!   (`%ProgramFiles%` and `%ProgramFiles(x86)%`, `Microsoft Visual
//!   Studio\<year>\<edition>`); in it the default tools version
//!   (`VC\Auxiliary\Build\Microsoft.VCToolsVersion.default.txt`), and so
//!   `VC\Tools\MSVC\<version>\bin\Host<host>\<target>\cl.exe`, `lib.exe`,
//!   its `include` and `lib\<target>`;
//! - the Windows SDK's folder from the registry
//!   (`HKLM\SOFTWARE\Microsoft\Microsoft SDKs\Windows\v10.0`,
//!   `InstallationFolder`, read with `reg query`, which needs no FFI), else
//!   `%ProgramFiles(x86)%\Windows Kits\10`; in it the newest version under
//!   `Include` that has `ucrt`, `um` and `shared`.
//!
//! The compiler and archiver then run with `INCLUDE`, `LIB` and `PATH` set
//! for them alone; an `INCLUDE` or `LIB` the user set is kept as it is.
//! The environment comes in as a function and the filesystem through the
//! folders it names, so that stand-ins (a `vswhere` script, a folder tree
//! laid out as Visual Studio's and the SDK's, a `reg` script) test it on
//! any host.

use std::fs;
use std::process::{Command, Stdio};

use crate::{cat, has, join_with, keep, last_part, read, words, Text};

/// What the compiler's environment should be.
pub enum Lookup {
    /// Nothing to add: not a Windows host, or a developer prompt set it up.
    FromEnvironment,
    Found(Found),
    /// Not found; why, as the start of a hint that ends in "set CXX".
    Missing(Text),
}

pub struct Found {
    pub cl: Text,
    pub lib: Text,
    /// `INCLUDE`, `LIB` and `PATH` for the compiler and archiver.
    pub env: Vec<(Text, Text)>,
}

/// The lookup for a build on `host` for `target`, the environment read
/// through `var`.
pub fn tools_for(host: &str, target: &str, var: fn(&str) -> Option<Text>) -> Lookup {
    if !has(host, "windows") {
        return Lookup::FromEnvironment;
    }
    let include = var("INCLUDE");
    let path = var("PATH").unwrap_or("");
    if include.is_some() && on_path(path, "cl.exe") {
        return Lookup::FromEnvironment;
    }
    let Some(arch) = target_arch(target) else {
        return Lookup::Missing("the target's architecture has no MSVC tools folder; ");
    };
    let program_files_x86 = var("ProgramFiles(x86)");
    let program_files = var("ProgramFiles");
    let hosts = host_archs(host);

    let mut vc = None;
    if let Some(root) = program_files_x86.or(program_files) {
        if let Some(install) = vswhere(root) {
            vc = vc_tools(install, hosts, arch);
        }
    }
    // Else the standard folders, `<year>\<edition>`, the newest year first.
    for root in [program_files, program_files_x86] {
        let Some(root) = root else { continue };
        if vc.is_some() {
            break;
        }
        for year in subdirs(join_path(root, &["Microsoft Visual Studio"])) {
            for edition in subdirs(year) {
                if vc.is_none() {
                    vc = vc_tools(edition, hosts, arch);
                }
            }
        }
    }
    let Some(vc) = vc else {
        return Lookup::Missing(
            "cl.exe is not on PATH and no Visual Studio or Build Tools with the C++ tools was found (by vswhere.exe or in \
             the standard install folders); install the Build Tools with the C++ workload, or ",
        );
    };

    let mut sdk_root = registry_sdk_root(var("SystemRoot"));
    if sdk_root.is_none() {
        sdk_root = program_files_x86.map(|root| join_path(root, &["Windows Kits", "10"]));
    }
    let Some(sdk) = sdk_root.and_then(newest_sdk) else {
        return Lookup::Missing(
            "found cl.exe but no Windows SDK (by the registry or in Windows Kits\\10) with Include\\<version>\\ucrt, um \
             and shared; install the Windows SDK, or ",
        );
    };

    let sep = if cfg!(windows) { ";" } else { ":" };
    let mut env = Vec::new();
    if include.is_none() {
        let mut dirs = vec![vc.include];
        for part in ["ucrt", "um", "shared", "winrt"] {
            let dir = join_path(sdk.include, &[part]);
            if part != "winrt" || is_dir(dir) {
                dirs.push(dir);
            }
        }
        env.push(("INCLUDE", join_with(&dirs, sep)));
    }
    if var("LIB").is_none() {
        let dirs = [vc.lib, join_path(sdk.lib, &["ucrt", arch]), join_path(sdk.lib, &["um", arch])];
        env.push(("LIB", join_with(&dirs, sep)));
    }
    let mut dirs = vec![vc.bin];
    if vc.host_bin != vc.bin {
        dirs.push(vc.host_bin);
    }
    if !path.is_empty() {
        dirs.push(path);
    }
    env.push(("PATH", join_with(&dirs, sep)));
    Lookup::Found(Found { cl: join_path(vc.bin, &["cl.exe"]), lib: join_path(vc.bin, &["lib.exe"]), env })
}

/// A variable of the script's environment, when set and UTF-8: the `var`
/// of a real build.
pub fn process_var(name: &str) -> Option<Text> {
    Some(keep(std::env::var(name).ok()?))
}

/// The MSVC tools folder of a target (`x64`, `x86`, `arm64`, `arm`).
fn target_arch(target: &str) -> Option<Text> {
    let arch = words(keep(target.replacen('-', " ", 1)));
    match arch.first().copied() {
        Some("x86_64") => Some("x64"),
        Some("i586" | "i686") => Some("x86"),
        Some("aarch64" | "arm64ec") => Some("arm64"),
        Some("arm" | "thumbv7a") => Some("arm"),
        _ => None,
    }
}

/// The host folders to try (`Host<arch>`), the host's own first: an arm64
/// host runs x64 and x86 tools too.
fn host_archs(host: &str) -> &'static [&'static str] {
    match target_arch(host) {
        Some("x86") => &["x86"],
        Some("arm64") => &["arm64", "x64", "x86"],
        _ => &["x64", "x86"],
    }
}

/// Whether a folder of the `PATH` list holds `program`.
fn on_path(path: &str, program: &str) -> bool {
    let sep = if cfg!(windows) { b';' } else { b':' };
    let bytes = path.as_bytes();
    let mut start = 0;
    for end in 0..=bytes.len() {
        if end == bytes.len() || bytes[end] == sep {
            if start < end && is_file(join_path(&path[start..end], &[program])) {
                return true;
            }
            start = end + 1;
        }
    }
    false
}

/// The newest installation with the C++ tools, as `vswhere.exe` in the
/// Visual Studio Installer's folder reports it.
fn vswhere(program_files: &str) -> Option<Text> {
    let program = join_path(program_files, &["Microsoft Visual Studio", "Installer", "vswhere.exe"]);
    if !is_file(program) {
        return None;
    }
    let args = [
        "-latest",
        "-products",
        "*",
        "-requires",
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64",
        "-property",
        "installationPath",
        "-nologo",
    ];
    first_line(output_of(program, &args)?)
}

/// What `program` prints when it succeeds.
fn output_of(program: &str, args: &[&str]) -> Option<Text> {
    let output = Command::new(program).args(args).stdin(Stdio::null()).stderr(Stdio::null()).output().ok()?;
    if !output.status.success() {
        return None;
    }
    Some(keep(String::from_utf8_lossy(&output.stdout).into_owned()))
}

/// The first line of `text` that is not blank, trimmed.
fn first_line(text: Text) -> Option<Text> {
    for line in text.lines() {
        let line = line.trim();
        if !line.is_empty() {
            return Some(line);
        }
    }
    None
}

/// An MSVC toolset's folders.
struct Vc {
    /// Where cl.exe and lib.exe for the target are.
    bin: Text,
    /// The host's own tools, whose DLLs a cross compiler loads.
    host_bin: Text,
    include: Text,
    lib: Text,
}

/// The default toolset of an installation (else its newest), with a
/// compiler that runs on one of `hosts` and targets `arch`.
fn vc_tools(install: &str, hosts: &[&str], arch: Text) -> Option<Vc> {
    let default = join_path(install, &["VC", "Auxiliary", "Build", "Microsoft.VCToolsVersion.default.txt"]);
    let msvc = join_path(install, &["VC", "Tools", "MSVC"]);
    let version = match first_line(keep(String::from_utf8_lossy(&read(default)).into_owned())) {
        Some(version) => join_path(msvc, &[version]),
        None => *subdirs(msvc).first()?,
    };
    for host in hosts {
        let host_dir = cat(&["Host", host]);
        let bin = join_path(version, &["bin", host_dir, arch]);
        if is_file(join_path(bin, &["cl.exe"])) {
            return Some(Vc {
                bin,
                host_bin: join_path(version, &["bin", host_dir, host]),
                include: join_path(version, &["include"]),
                lib: join_path(version, &["lib", arch]),
            });
        }
    }
    None
}

/// The Windows 10 (and 11) SDK's folder as the registry holds it, read by
/// `reg.exe` (32-bit view, where the SDK's installer writes it).
fn registry_sdk_root(system_root: Option<Text>) -> Option<Text> {
    let program = match system_root {
        Some(root) => join_path(root, &["System32", "reg.exe"]),
        None => "reg.exe",
    };
    let key = r"HKLM\SOFTWARE\Microsoft\Microsoft SDKs\Windows\v10.0";
    let output = output_of(program, &["query", key, "/v", "InstallationFolder", "/reg:32"])?;
    registry_value(output, "InstallationFolder")
}

/// The value of `name` in `reg query`'s output: a line
/// `    name    REG_SZ    value`, the value to the end of the line (it may
/// hold spaces).
fn registry_value(output: Text, name: &str) -> Option<Text> {
    for line in output.lines() {
        let line = line.trim();
        let Some(rest) = line.strip_prefix(name) else { continue };
        let rest = rest.trim_start();
        let Some(rest) = rest.strip_prefix("REG_SZ").or_else(|| rest.strip_prefix("REG_EXPAND_SZ")) else { continue };
        let value = rest.trim();
        if !value.is_empty() {
            return Some(value);
        }
    }
    None
}

/// A Windows SDK version's folders.
struct Sdk {
    /// `Include\<version>`.
    include: Text,
    /// `Lib\<version>`.
    lib: Text,
}

/// The newest SDK version under `root` whose headers are all there.
fn newest_sdk(root: Text) -> Option<Sdk> {
    for include in subdirs(join_path(root, &["Include"])) {
        if is_dir(join_path(include, &["ucrt"]))
            && is_dir(join_path(include, &["um"]))
            && is_dir(join_path(include, &["shared"]))
        {
            let version = last_part(include);
            return Some(Sdk { include, lib: join_path(root, &["Lib", version]) });
        }
    }
    None
}

/// The folders in `dir`, newest version first (`2022` before `2019`,
/// `10.0.22621.0` before `10.0.9600.0`).
fn subdirs(dir: Text) -> Vec<Text> {
    let mut all: Vec<Text> = Vec::new();
    let Ok(entries) = fs::read_dir(dir) else { return all };
    for entry in entries {
        let Ok(entry) = entry else { continue };
        let Ok(name) = entry.file_name().into_string() else { continue };
        let path = join_path(dir, &[&name]);
        if is_dir(path) {
            all.push(path);
        }
    }
    // A handful of names: an insertion sort compiles to far less than the
    // library's sort.
    for i in 1..all.len() {
        let mut j = i;
        while j > 0 && newer(last_part(all[j]), last_part(all[j - 1])) {
            all.swap(j - 1, j);
            j -= 1;
        }
    }
    all
}

/// Whether version `a` is newer than `b`: dotted numbers compared number by
/// number, other text byte by byte.
fn newer(a: &str, b: &str) -> bool {
    let (a, b) = (a.as_bytes(), b.as_bytes());
    let (mut i, mut j) = (0, 0);
    while i < a.len() && j < b.len() {
        if a[i].is_ascii_digit() && b[j].is_ascii_digit() {
            let (start_a, start_b) = (i, j);
            while i < a.len() && a[i].is_ascii_digit() {
                i += 1;
            }
            while j < b.len() && b[j].is_ascii_digit() {
                j += 1;
            }
            // Longer digit runs are larger numbers, once leading zeros go.
            let (mut x, mut y) = (&a[start_a..i], &b[start_b..j]);
            while x.len() > 1 && x[0] == b'0' {
                x = &x[1..];
            }
            while y.len() > 1 && y[0] == b'0' {
                y = &y[1..];
            }
            if x.len() != y.len() {
                return x.len() > y.len();
            }
            if x != y {
                return x > y;
            }
        } else {
            if a[i] != b[j] {
                return a[i] > b[j];
            }
            i += 1;
            j += 1;
        }
    }
    a.len() - i > b.len() - j
}

/// `base` and `parts` joined with the separator `base` uses: `\` for a
/// Windows path, `/` for one written with slashes only (as on the hosts
/// where stand-ins test this).
fn join_path(base: &str, parts: &[&str]) -> Text {
    let sep = if has(base, "/") && !has(base, "\\") { "/" } else { "\\" };
    let mut path = String::from(base);
    while path.ends_with('/') || path.ends_with('\\') {
        path.pop();
    }
    for part in parts {
        path.push_str(sep);
        path.push_str(part);
    }
    keep(path)
}

fn is_file(path: &str) -> bool {
    fs::metadata(path).map(|meta| meta.is_file()).unwrap_or(false)
}

fn is_dir(path: &str) -> bool {
    fs::metadata(path).map(|meta| meta.is_dir()).unwrap_or(false)
}
