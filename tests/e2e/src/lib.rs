//! Helpers of the end-to-end tests: building the `mintlend` crate for
//! fixtures, compiling a fixture with rustc, and reading rustc's JSON
//! diagnostics (with a small JSON reader, as the workspace has no
//! dependencies).

use std::collections::BTreeMap;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::OnceLock;

/// A JSON value.
#[derive(Debug, Clone, PartialEq)]
pub enum Json {
    Null,
    Bool(bool),
    Number(f64),
    String(String),
    Array(Vec<Json>),
    Object(BTreeMap<String, Json>),
}

impl Json {
    /// Parses one JSON document.
    pub fn parse(text: &str) -> Result<Json, String> {
        let mut parser = JsonParser { bytes: text.as_bytes(), pos: 0 };
        let value = parser.value(0)?;
        parser.skip_ws();
        if parser.pos != parser.bytes.len() {
            return Err(format!("trailing characters at {}", parser.pos));
        }
        Ok(value)
    }

    /// The member `key` of an object.
    pub fn get(&self, key: &str) -> Option<&Json> {
        match self {
            Json::Object(map) => map.get(key),
            _ => None,
        }
    }

    /// The text of a string value.
    pub fn as_str(&self) -> Option<&str> {
        match self {
            Json::String(s) => Some(s),
            _ => None,
        }
    }

    /// The elements of an array (none for anything else).
    pub fn items(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            _ => &[],
        }
    }

    /// A number as an unsigned integer.
    pub fn as_usize(&self) -> Option<usize> {
        match self {
            Json::Number(n) if *n >= 0.0 && n.fract() == 0.0 => Some(*n as usize),
            _ => None,
        }
    }
}

struct JsonParser<'t> {
    bytes: &'t [u8],
    pos: usize,
}

impl JsonParser<'_> {
    fn skip_ws(&mut self) {
        while self.pos < self.bytes.len() && self.bytes[self.pos].is_ascii_whitespace() {
            self.pos += 1;
        }
    }

    fn expect(&mut self, byte: u8) -> Result<(), String> {
        self.skip_ws();
        if self.bytes.get(self.pos) == Some(&byte) {
            self.pos += 1;
            Ok(())
        } else {
            Err(format!("expected `{}` at {}", byte as char, self.pos))
        }
    }

    fn value(&mut self, depth: usize) -> Result<Json, String> {
        if depth > 256 {
            return Err("JSON nested too deeply".to_owned());
        }
        self.skip_ws();
        match self.bytes.get(self.pos) {
            Some(b'{') => {
                self.pos += 1;
                let mut map = BTreeMap::new();
                self.skip_ws();
                if self.bytes.get(self.pos) == Some(&b'}') {
                    self.pos += 1;
                    return Ok(Json::Object(map));
                }
                loop {
                    self.skip_ws();
                    let key = self.string()?;
                    self.expect(b':')?;
                    let value = self.value(depth + 1)?;
                    map.insert(key, value);
                    self.skip_ws();
                    match self.bytes.get(self.pos) {
                        Some(b',') => self.pos += 1,
                        Some(b'}') => {
                            self.pos += 1;
                            return Ok(Json::Object(map));
                        }
                        _ => return Err(format!("expected `,` or `}}` at {}", self.pos)),
                    }
                }
            }
            Some(b'[') => {
                self.pos += 1;
                let mut items = Vec::new();
                self.skip_ws();
                if self.bytes.get(self.pos) == Some(&b']') {
                    self.pos += 1;
                    return Ok(Json::Array(items));
                }
                loop {
                    items.push(self.value(depth + 1)?);
                    self.skip_ws();
                    match self.bytes.get(self.pos) {
                        Some(b',') => self.pos += 1,
                        Some(b']') => {
                            self.pos += 1;
                            return Ok(Json::Array(items));
                        }
                        _ => return Err(format!("expected `,` or `]` at {}", self.pos)),
                    }
                }
            }
            Some(b'"') => self.string().map(Json::String),
            Some(b't') => self.word("true", Json::Bool(true)),
            Some(b'f') => self.word("false", Json::Bool(false)),
            Some(b'n') => self.word("null", Json::Null),
            Some(_) => self.number(),
            None => Err("unexpected end of JSON".to_owned()),
        }
    }

    fn word(&mut self, word: &str, value: Json) -> Result<Json, String> {
        if self.bytes[self.pos..].starts_with(word.as_bytes()) {
            self.pos += word.len();
            Ok(value)
        } else {
            Err(format!("unexpected characters at {}", self.pos))
        }
    }

    fn number(&mut self) -> Result<Json, String> {
        let start = self.pos;
        while self.pos < self.bytes.len() && matches!(self.bytes[self.pos], b'-' | b'+' | b'.' | b'e' | b'E' | b'0'..=b'9') {
            self.pos += 1;
        }
        let text = std::str::from_utf8(&self.bytes[start..self.pos]).map_err(|e| e.to_string())?;
        text.parse().map(Json::Number).map_err(|_| format!("bad number `{text}` at {start}"))
    }

    fn hex4(&mut self) -> Result<u32, String> {
        let digits = self.bytes.get(self.pos..self.pos + 4).ok_or("truncated \\u escape")?;
        let text = std::str::from_utf8(digits).map_err(|e| e.to_string())?;
        self.pos += 4;
        u32::from_str_radix(text, 16).map_err(|_| format!("bad \\u escape `{text}`"))
    }

    fn string(&mut self) -> Result<String, String> {
        if self.bytes.get(self.pos) != Some(&b'"') {
            return Err(format!("expected a string at {}", self.pos));
        }
        self.pos += 1;
        let mut out = String::new();
        loop {
            let start = self.pos;
            while self.pos < self.bytes.len() && !matches!(self.bytes[self.pos], b'"' | b'\\') {
                self.pos += 1;
            }
            out.push_str(std::str::from_utf8(&self.bytes[start..self.pos]).map_err(|e| e.to_string())?);
            match self.bytes.get(self.pos) {
                Some(b'"') => {
                    self.pos += 1;
                    return Ok(out);
                }
                Some(b'\\') => {
                    let escape = *self.bytes.get(self.pos + 1).ok_or("truncated escape")?;
                    self.pos += 2;
                    match escape {
                        b'"' => out.push('"'),
                        b'\\' => out.push('\\'),
                        b'/' => out.push('/'),
                        b'b' => out.push('\u{8}'),
                        b'f' => out.push('\u{c}'),
                        b'n' => out.push('\n'),
                        b'r' => out.push('\r'),
                        b't' => out.push('\t'),
                        b'u' => {
                            let mut code = self.hex4()?;
                            if (0xD800..0xDC00).contains(&code) && self.bytes[self.pos..].starts_with(b"\\u") {
                                self.pos += 2;
                                let low = self.hex4()?;
                                code = 0x10000 + ((code - 0xD800) << 10) + (low.wrapping_sub(0xDC00) & 0x3FF);
                            }
                            out.push(char::from_u32(code).unwrap_or('\u{FFFD}'));
                        }
                        other => return Err(format!("bad escape `\\{}`", other as char)),
                    }
                }
                _ => return Err("unterminated string".to_owned()),
            }
        }
    }
}

/// One diagnostic of rustc's JSON output.
#[derive(Debug, Clone)]
pub struct Diagnostic {
    /// `error`, `warning`, …
    pub level: String,
    /// The main message.
    pub message: String,
    /// The error code (`E0277`), if rustc gives one.
    pub code: Option<String>,
    /// The messages of the notes and helps attached to it.
    pub children: Vec<String>,
    /// Line and column (1-based) of the primary span, if any.
    pub primary: Option<(usize, usize)>,
    /// rustc's rendering, for failure messages.
    pub rendered: String,
}

impl Diagnostic {
    fn from_json(value: &Json) -> Option<Diagnostic> {
        let text = |v: &Json, key: &str| v.get(key).and_then(Json::as_str).unwrap_or_default().to_owned();
        let primary = value
            .get("spans")?
            .items()
            .iter()
            .find(|span| span.get("is_primary") == Some(&Json::Bool(true)))
            .and_then(|span| Some((span.get("line_start")?.as_usize()?, span.get("column_start")?.as_usize()?)));
        Some(Diagnostic {
            level: text(value, "level"),
            message: text(value, "message"),
            code: value.get("code").and_then(|c| c.get("code")).and_then(Json::as_str).map(str::to_owned),
            children: value.get("children")?.items().iter().map(|c| text(c, "message")).collect(),
            primary,
            rendered: text(value, "rendered"),
        })
    }

    /// The main message and those of its children, one per line.
    pub fn full_text(&self) -> String {
        let mut text = self.message.clone();
        for child in &self.children {
            text.push('\n');
            text.push_str(child);
        }
        text
    }
}

/// The `mintlend` library as a fixture's `--extern`, with the directory of
/// its dependencies (the proc-macro among them).
#[derive(Debug, Clone)]
pub struct Runtime {
    /// The `mintlend` rlib.
    pub rlib: PathBuf,
    /// Its `deps` directory, for `-L dependency=`.
    pub deps: PathBuf,
}

/// Builds `mintlend` (with the derive) once per test process, in a target
/// directory of its own under `tmp` (the test's `CARGO_TARGET_TMPDIR`) so
/// that it never waits for the lock of the build that runs these tests. The
/// artifact paths come from cargo's JSON messages, so stale artifacts of
/// other builds are never picked up.
pub fn runtime(tmp: &Path) -> &'static Runtime {
    static RUNTIME: OnceLock<Runtime> = OnceLock::new();
    RUNTIME.get_or_init(|| {
        let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).join("../..");
        let target_dir = tmp.join("fixture-target");
        let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
        let output = Command::new(cargo)
            .current_dir(&workspace)
            .args(["build", "--offline", "--quiet", "--message-format=json", "-p", "mintlend", "--target-dir"])
            .arg(&target_dir)
            .output()
            .expect("run cargo build for the fixtures");
        let stdout = String::from_utf8_lossy(&output.stdout);
        assert!(
            output.status.success(),
            "building mintlend for the fixtures failed:\n{}\n{}",
            String::from_utf8_lossy(&output.stderr),
            stdout
        );
        for line in stdout.lines() {
            let Ok(message) = Json::parse(line) else { continue };
            if message.get("reason").and_then(Json::as_str) != Some("compiler-artifact") {
                continue;
            }
            if message.get("target").and_then(|t| t.get("name")).and_then(Json::as_str) != Some("mintlend") {
                continue;
            }
            let rlib = message
                .get("filenames")
                .map(Json::items)
                .unwrap_or_default()
                .iter()
                .filter_map(Json::as_str)
                .find(|f| f.ends_with(".rlib"))
                .map(PathBuf::from);
            if let Some(rlib) = rlib {
                // cargo reports the rlib copied up to `debug/`; the crates it
                // depends on stay in `debug/deps/`.
                let dir = rlib.parent().expect("rlib has a directory");
                let deps = if dir.join("deps").is_dir() { dir.join("deps") } else { dir.to_owned() };
                return Runtime { rlib, deps };
            }
        }
        panic!("cargo did not report the mintlend rlib:\n{stdout}");
    })
}

/// The result of compiling one fixture.
#[derive(Debug)]
pub struct Compiled {
    /// Whether rustc succeeded.
    pub success: bool,
    /// Its diagnostics, in order, without the closing "aborting due to" one.
    pub diagnostics: Vec<Diagnostic>,
}

impl Compiled {
    /// The diagnostics of level `error`.
    pub fn errors(&self) -> Vec<&Diagnostic> {
        self.diagnostics.iter().filter(|d| d.level == "error").collect()
    }

    /// Everything rustc printed, for failure messages.
    pub fn rendered(&self) -> String {
        self.diagnostics.iter().map(|d| d.rendered.as_str()).collect()
    }
}

/// Compiles `source` (a library crate of the 2021 edition) against the
/// runtime with rustc and JSON diagnostics, its output under `tmp`. Only
/// metadata is emitted: the derive runs and the generated code is
/// type-checked, nothing is code-generated.
pub fn compile_fixture(tmp: &Path, source: &Path) -> Compiled {
    compile_fixture_in_edition(tmp, source, "2021")
}

/// `compile_fixture` for a crate of `edition` (`"2015"`, `"2018"`, …).
pub fn compile_fixture_in_edition(tmp: &Path, source: &Path, edition: &str) -> Compiled {
    compile_fixture_with_runtime_as(tmp, source, edition, "mintlend")
}

/// `compile_fixture_in_edition` with the runtime passed under the name
/// `dependency`, as cargo passes a renamed dependency
/// (`ml = { package = "mintlend" }` gives `--extern ml=…`).
pub fn compile_fixture_with_runtime_as(tmp: &Path, source: &Path, edition: &str, dependency: &str) -> Compiled {
    let runtime = runtime(tmp);
    let stem = source.file_stem().and_then(|s| s.to_str()).unwrap_or("fixture").replace('-', "_");
    let out_dir = tmp.join("fixture-out");
    std::fs::create_dir_all(&out_dir).expect("create the fixture output directory");
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let output = Command::new(rustc)
        .args(["--edition", edition, "--crate-type", "lib", "--error-format=json", "--emit=metadata"])
        .arg("--crate-name")
        .arg(format!("fixture_{stem}"))
        .arg("--out-dir")
        .arg(&out_dir)
        .arg("--extern")
        .arg(format!("{dependency}={}", runtime.rlib.display()))
        .arg("-L")
        .arg(format!("dependency={}", runtime.deps.display()))
        .arg(source)
        .output()
        .expect("run rustc on a fixture");
    let stderr = String::from_utf8_lossy(&output.stderr);
    let diagnostics = stderr
        .lines()
        .filter_map(|line| Json::parse(line).ok())
        .filter_map(|json| Diagnostic::from_json(&json))
        .filter(|d| !d.message.starts_with("aborting due to"))
        .collect();
    Compiled { success: output.status.success(), diagnostics }
}

/// Compiles `text` as a fixture named `name`, written under `tmp`: for
/// tables of small cases that would be near-copies as files.
pub fn compile_source(tmp: &Path, name: &str, text: &str) -> Compiled {
    compile_source_in_edition(tmp, name, text, "2021")
}

/// `compile_source` for a crate of `edition`.
pub fn compile_source_in_edition(tmp: &Path, name: &str, text: &str, edition: &str) -> Compiled {
    compile_source_with_runtime_as(tmp, name, text, edition, "mintlend")
}

/// `compile_source` for a crate of `edition` that depends on the runtime
/// under the name `dependency`.
pub fn compile_source_with_runtime_as(tmp: &Path, name: &str, text: &str, edition: &str, dependency: &str) -> Compiled {
    let dir = tmp.join("fixture-sources");
    std::fs::create_dir_all(&dir).expect("create the fixture source directory");
    let path = dir.join(format!("{name}.rs"));
    std::fs::write(&path, text).expect("write a fixture source");
    compile_fixture_with_runtime_as(tmp, &path, edition, dependency)
}

/// The directory of the fixture files.
pub fn fixtures_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("fixtures")
}

#[cfg(test)]
mod tests {
    use super::Json;

    #[test]
    fn json_reader() {
        let value = Json::parse(r#"{"a": [1, -2.5e1, true, null], "s": "q\"\\\u00e9\ud83e\udd80", "o": {}}"#).unwrap();
        assert_eq!(value.get("a").unwrap().items().len(), 4);
        assert_eq!(value.get("a").unwrap().items()[1], Json::Number(-25.0));
        assert_eq!(value.get("s").unwrap().as_str(), Some("q\"\\é🦀"));
        assert_eq!(value.get("o"), Some(&Json::Object(Default::default())));
        for bad in ["", "{", "[1,]", "{\"a\" 1}", "\"open", "tru", "[1] x"] {
            assert!(Json::parse(bad).is_err(), "{bad}");
        }
    }
}
