//! The derive's property, checked through rustc: every generated item that
//! compiles without the derive (its baseline) must compile with it, and the
//! value must mint at the item's instantiation.
//!
//! Items go into a few crates, one module each, so that errors map back to
//! items by line. Each crate is checked with rustc (`--emit=metadata`, JSON
//! diagnostics) against the `mintlend` library built once by cargo; a crate
//! per rustc process lets a crate that never finishes be stopped and split
//! without losing the others. An item is judged only in a run of its crate
//! where the other items' errors cannot hide its own: failing items are
//! dropped and the crate checked again until it is clean.

pub mod generate;

use generate::{Item, Rng, PRELUDE};
use mintlend_e2e::{runtime, Json};
use std::collections::{BTreeMap, BTreeSet};
use std::fmt::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::sync::{Arc, Mutex};
use std::time::{Duration, Instant};

pub struct Config {
    pub items: usize,
    pub seed: u64,
    pub crate_items: usize,
    pub jobs: usize,
    pub timeout: Duration,
    pub examples: usize,
    pub work: PathBuf,
    pub report: PathBuf,
    pub expand: Option<PathBuf>,
}

fn env_number(name: &str) -> Option<u64> {
    let text = std::env::var(name).ok()?;
    let text = text.trim();
    match text.strip_prefix("0x") {
        Some(hex) => u64::from_str_radix(hex, 16).ok(),
        None => text.parse().ok(),
    }
}

impl Config {
    /// The settings, from `MINTLEND_PROPERTY_*` variables where set.
    pub fn from_env(default_items: usize, default_examples: usize, work: PathBuf) -> Config {
        let seed = match std::env::var("MINTLEND_PROPERTY_SEED").ok().as_deref() {
            Some("random") => std::time::SystemTime::now().duration_since(std::time::UNIX_EPOCH).map(|d| d.as_nanos() as u64).unwrap_or(1),
            _ => env_number("MINTLEND_PROPERTY_SEED").unwrap_or(0x6d69_6e74),
        };
        let parallel = std::thread::available_parallelism().map(|n| n.get()).unwrap_or(2).min(6);
        let workspace = Path::new(env!("CARGO_MANIFEST_DIR")).join("../..");
        let expand = std::env::var_os("MINTLEND_EXPAND")
            .map(PathBuf::from)
            .or_else(|| Some(workspace.join("build/release/tools/mintlend-expand")))
            .filter(|p| p.is_file());
        Config {
            items: env_number("MINTLEND_PROPERTY_ITEMS").map_or(default_items, |n| n as usize),
            seed,
            crate_items: env_number("MINTLEND_PROPERTY_CRATE_ITEMS").map_or(50, |n| (n as usize).max(1)),
            jobs: env_number("MINTLEND_PROPERTY_JOBS").map_or(parallel, |n| (n as usize).max(1)),
            timeout: Duration::from_secs(env_number("MINTLEND_PROPERTY_TIMEOUT").unwrap_or(20)),
            examples: env_number("MINTLEND_PROPERTY_EXAMPLES").map_or(default_examples, |n| n as usize),
            report: std::env::var_os("MINTLEND_PROPERTY_REPORT").map(PathBuf::from).unwrap_or_else(|| work.join("report.txt")),
            work,
            expand,
        }
    }
}

/// One error of rustc, as it maps to an item.
#[derive(Clone, Debug)]
pub struct Error {
    pub code: String,
    pub message: String,
    pub children: String,
    pub rendered: String,
    /// The line in the item's text (0 for its first), when it maps to one.
    pub line: Option<usize>,
}

#[derive(Clone, Debug)]
pub enum Outcome {
    Pass,
    Fail(Vec<Error>),
    /// rustc did not finish on the item alone.
    Timeout,
    /// An item it names fails.
    Blocked(usize),
    /// Failed with the errors it must give, each at its field.
    Expected,
}

#[derive(Clone, Copy, PartialEq)]
enum Version {
    Baseline,
    Derive,
}

struct GeneratedCrate {
    edition: &'static str,
}

/// A rustc run over some items of a crate (with the items they name).
struct Job {
    krate: usize,
    targets: Vec<usize>,
}

struct Run<'r> {
    cfg: &'r Config,
    items: &'r [Item],
    crates: &'r [GeneratedCrate],
    crate_of: Vec<usize>,
    next_job: usize,
}

enum JobResult {
    /// Errors by item; errors that map to no item.
    Checked(BTreeMap<usize, Vec<Error>>, usize),
    Timeout,
}

impl Run<'_> {
    fn closure(&self, targets: &[usize]) -> Vec<usize> {
        let mut all: BTreeSet<usize> = BTreeSet::new();
        let mut stack: Vec<usize> = targets.to_vec();
        while let Some(i) = stack.pop() {
            if all.insert(i) {
                stack.extend(self.items[i].deps.iter().copied());
            }
        }
        all.into_iter().collect()
    }

    /// Writes the job's source; returns its path and each item's lines.
    fn write(&mut self, job: &Job, version: Version) -> (PathBuf, String, Vec<(usize, usize, usize)>) {
        let id = self.next_job;
        self.next_job += 1;
        let tag = if version == Version::Baseline { "base" } else { "derive" };
        let name = format!("prop_{tag}_{id}");
        let mut text = String::from(PRELUDE);
        let mut ranges = Vec::new();
        for i in self.closure(&job.targets) {
            let start = text.lines().count() + 1;
            let item = &self.items[i];
            text.push_str(if version == Version::Baseline { &item.baseline_text } else { &item.derive_text });
            ranges.push((start, text.lines().count(), i));
        }
        let dir = self.cfg.work.join("src");
        std::fs::create_dir_all(&dir).expect("create the source directory");
        let path = dir.join(format!("{name}.rs"));
        std::fs::write(&path, text).expect("write a generated crate");
        (path, name, ranges)
    }

    /// Runs every job in parallel, at most `jobs` at a time.
    fn run_all(&mut self, jobs: &[Job], version: Version) -> Vec<JobResult> {
        // The library is built where the other end-to-end tests build it.
        let runtime = runtime(Path::new(env!("CARGO_TARGET_TMPDIR")));
        let prepared: Vec<(PathBuf, String, Vec<(usize, usize, usize)>, &'static str)> =
            jobs.iter().map(|j| {
                let (p, n, r) = self.write(j, version);
                (p, n, r, self.crates[j.krate].edition)
            }).collect();
        let queue = Arc::new(Mutex::new((0..prepared.len()).collect::<Vec<usize>>()));
        let results: Arc<Mutex<Vec<Option<JobResult>>>> = Arc::new(Mutex::new((0..prepared.len()).map(|_| None).collect()));
        let out_dir = self.cfg.work.join("out");
        std::fs::create_dir_all(&out_dir).expect("create the output directory");
        let timeout = self.cfg.timeout;
        std::thread::scope(|scope| {
            for _ in 0..self.cfg.jobs.min(prepared.len()) {
                let queue = Arc::clone(&queue);
                let results = Arc::clone(&results);
                let prepared = &prepared;
                let out_dir = &out_dir;
                scope.spawn(move || loop {
                    let Some(k) = queue.lock().unwrap().pop() else { break };
                    let (path, name, ranges, edition) = &prepared[k];
                    let result = check(path, name, ranges, edition, out_dir, runtime, timeout);
                    results.lock().unwrap()[k] = Some(result);
                });
            }
        });
        let results = Arc::try_unwrap(results).ok().expect("threads joined").into_inner().unwrap();
        results.into_iter().map(|r| r.expect("every job ran")).collect()
    }

    /// Judges `targets` with `version`: an item passes in a run of its crate
    /// that had no errors at all.
    fn judge(&mut self, targets: Vec<usize>, version: Version) -> BTreeMap<usize, Outcome> {
        let mut outcomes: BTreeMap<usize, Outcome> = BTreeMap::new();
        let mut by_crate: BTreeMap<usize, Vec<usize>> = BTreeMap::new();
        for t in targets {
            by_crate.entry(self.crate_of[t]).or_default().push(t);
        }
        let mut jobs: Vec<Job> = by_crate.into_iter().map(|(krate, targets)| Job { krate, targets }).collect();
        while !jobs.is_empty() {
            let results = self.run_all(&jobs, version);
            let mut next = Vec::new();
            for (job, result) in jobs.into_iter().zip(results) {
                let singletons = |targets: &[usize]| targets.iter().map(|&t| Job { krate: job.krate, targets: vec![t] }).collect::<Vec<_>>();
                match result {
                    JobResult::Timeout if job.targets.len() > 1 => next.extend(singletons(&job.targets)),
                    JobResult::Timeout => {
                        outcomes.insert(job.targets[0], Outcome::Timeout);
                    }
                    JobResult::Checked(errors, unmapped) => {
                        if unmapped > 0 && job.targets.len() > 1 {
                            next.extend(singletons(&job.targets));
                            continue;
                        }
                        let mut errors = errors;
                        if unmapped > 0 {
                            errors.entry(job.targets[0]).or_default().push(Error {
                                code: String::new(),
                                message: "rustc failed without an error on the item".into(),
                                children: String::new(),
                                rendered: String::new(),
                                line: None,
                            });
                        }
                        let failing: BTreeSet<usize> = job.targets.iter().copied().filter(|t| errors.contains_key(t)).collect();
                        if failing.is_empty() && errors.is_empty() {
                            for &t in &job.targets {
                                outcomes.insert(t, Outcome::Pass);
                            }
                            continue;
                        }
                        for &t in &failing {
                            outcomes.insert(t, Outcome::Fail(errors[&t].clone()));
                        }
                        // Errors only in items named by the targets: those
                        // items are judged in their own runs.
                        let failed_dependency: Vec<usize> = errors.keys().copied().filter(|i| !job.targets.contains(i)).collect();
                        let mut rest = Vec::new();
                        for &t in &job.targets {
                            if failing.contains(&t) {
                                continue;
                            }
                            let deps = self.closure(&[t]);
                            if let Some(&bad) = deps.iter().find(|d| **d != t && (failing.contains(d) || failed_dependency.contains(d))) {
                                outcomes.insert(t, Outcome::Blocked(bad));
                            } else {
                                rest.push(t);
                            }
                        }
                        if !rest.is_empty() {
                            next.push(Job { krate: job.krate, targets: rest });
                        }
                    }
                }
            }
            jobs = next;
        }
        outcomes
    }
}

/// One rustc run, stopped after `timeout`.
fn check(
    path: &Path,
    name: &str,
    ranges: &[(usize, usize, usize)],
    edition: &str,
    out_dir: &Path,
    runtime: &mintlend_e2e::Runtime,
    timeout: Duration,
) -> JobResult {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let stderr_path = out_dir.join(format!("{name}.stderr"));
    let stderr = std::fs::File::create(&stderr_path).expect("create the stderr file");
    let mut child = Command::new(rustc)
        .args(["--edition", edition, "--crate-type", "lib", "--error-format=json", "--emit=metadata", "-A", "warnings"])
        .arg("--crate-name")
        .arg(name)
        .arg("--out-dir")
        .arg(out_dir)
        .arg("--extern")
        .arg(format!("mintlend={}", runtime.rlib.display()))
        .arg("-L")
        .arg(format!("dependency={}", runtime.deps.display()))
        .arg(path)
        .stdout(Stdio::null())
        .stderr(stderr)
        .spawn()
        .expect("run rustc");
    let start = Instant::now();
    let status = loop {
        if let Some(status) = child.try_wait().expect("wait for rustc") {
            break status;
        }
        if start.elapsed() > timeout {
            let _ = child.kill();
            let _ = child.wait();
            return JobResult::Timeout;
        }
        std::thread::sleep(Duration::from_millis(10));
    };
    let text = std::fs::read_to_string(&stderr_path).unwrap_or_default();
    let file = path.to_string_lossy().into_owned();
    let mut errors: BTreeMap<usize, Vec<Error>> = BTreeMap::new();
    let mut unmapped = 0;
    let mut any_error = false;
    for line in text.lines() {
        let Ok(json) = Json::parse(line) else {
            // Not a diagnostic: rustc crashed or printed a panic.
            if !line.trim().is_empty() {
                unmapped += usize::from(!any_error);
                any_error = true;
            }
            continue;
        };
        let level = json.get("level").and_then(Json::as_str).unwrap_or_default();
        if !level.starts_with("error") {
            continue;
        }
        let message = json.get("message").and_then(Json::as_str).unwrap_or_default().to_owned();
        if message.starts_with("aborting due to") {
            continue;
        }
        any_error = true;
        let error = Error {
            code: json.get("code").and_then(|c| c.get("code")).and_then(Json::as_str).unwrap_or_default().to_owned(),
            children: json.get("children").map(Json::items).unwrap_or_default().iter().filter_map(|c| c.get("message").and_then(Json::as_str)).collect::<Vec<_>>().join("\n"),
            rendered: json.get("rendered").and_then(Json::as_str).unwrap_or_default().to_owned(),
            message,
            line: None,
        };
        let line = error_line(&json, &file);
        match line.and_then(|line| ranges.iter().find(|(s, e, _)| (*s..=*e).contains(&line))) {
            Some(&(start, _, item)) => {
                errors.entry(item).or_default().push(Error { line: line.map(|l| l - start), ..error })
            }
            None => unmapped += 1,
        }
    }
    if !status.success() && !any_error {
        unmapped += 1;
    }
    JobResult::Checked(errors, unmapped)
}

/// The line in `file` an error belongs to: its primary span there, or the
/// place in `file` a macro expansion it comes from was called, or any of
/// its spans there.
fn error_line(diagnostic: &Json, file: &str) -> Option<usize> {
    fn in_file(span: &Json, file: &str, depth: usize) -> Option<usize> {
        if span.get("file_name").and_then(Json::as_str) == Some(file) {
            return span.get("line_start")?.as_usize();
        }
        if depth > 32 {
            return None;
        }
        in_file(span.get("expansion")?.get("span")?, file, depth + 1)
    }
    let spans = diagnostic.get("spans").map(Json::items).unwrap_or_default();
    let primary = spans.iter().filter(|s| s.get("is_primary") == Some(&Json::Bool(true)));
    primary
        .filter_map(|s| in_file(s, file, 0))
        .next()
        .or_else(|| spans.iter().find_map(|s| in_file(s, file, 0)))
        .or_else(|| {
            diagnostic.get("children").map(Json::items).unwrap_or_default().iter().find_map(|c| {
                c.get("spans").map(Json::items).unwrap_or_default().iter().find_map(|s| in_file(s, file, 0))
            })
        })
}

/// The classes of failures, in the order a failing item is given its
/// main class.
const CLASSES: &[&str] = &[
    "2015 crate: the derive's error path `::core` does not resolve (E0433)",
    "2015-edition names refused by the derive",
    "binder lifetime renamed: shadows a lifetime (E0496)",
    "fn pointer or binder converted through MintLend (E0277)",
    "'static renamed inside a converted field",
    "two where clauses differ only in lifetimes (E0283)",
    "overflow evaluating a predicate (E0275)",
    "rustc does not finish",
    "?Sized dropped from the impl (E0277 size)",
    "projection copied instead of converted",
    "copy or clone form: the item's own Copy/Clone not bounded (E0308, E0507)",
    "clone mark on a field with a parameter: no Clone bound (E0308)",
    "derive refused or panicked",
    "`Self` in a field type copied instead of converted",
    "lifetime inside a type macro not renamed (E0261)",
    "generated parameter name clashes with the item's (E0403)",
    "a field that cannot be lent compiles",
    "a field that cannot be lent: the error is not the expected one at the field",
    "lifetime may not live long enough in a converted field",
];

const MISSING_EXPECTED: &str = "compiled, but a field cannot be lent";

/// An item with fields that cannot be lent must fail with exactly the
/// errors expected at those fields (rustc reports the first of several
/// fields that do not coerce, so not every field need have one).
fn judge_expected(item: &Item, outcome: Outcome) -> Outcome {
    if item.expected.is_empty() {
        return outcome;
    }
    match outcome {
        Outcome::Pass => Outcome::Fail(vec![Error {
            code: String::new(),
            message: MISSING_EXPECTED.to_owned(),
            children: String::new(),
            rendered: String::new(),
            line: None,
        }]),
        Outcome::Fail(errors) => {
            let at_field = |e: &Error| item.expected.iter().any(|(line, expect)| e.line == Some(*line) && expect.matches(&e.code, &e.message));
            if errors.iter().all(at_field) {
                Outcome::Expected
            } else {
                Outcome::Fail(errors)
            }
        }
        other => other,
    }
}

/// The class of a failure: the fault it most likely shows, from the error
/// and the item's features.
fn classify(item: &Item, error: &Error) -> String {
    let has = |f: &str| item.features.contains(f);
    let text = format!("{}\n{}\n{}", error.message, error.children, error.rendered);
    let code = error.code.as_str();
    let class = if error.message == MISSING_EXPECTED {
        CLASSES[16]
    } else if !item.expected.is_empty() && item.expected.iter().any(|(_, e)| e.matches(code, &error.message)) {
        CLASSES[17]
    } else if code == "E0433" && error.message.contains("`core`") {
        CLASSES[0]
    } else if has("2015-keyword-name") && (text.contains("proc-macro derive panicked") || text.contains("expected ")) {
        CLASSES[1]
    } else if code == "E0496" {
        CLASSES[2]
    } else if code == "E0277" && (error.message.contains("fn(") || error.message.contains("for<")) && text.contains("MintLend") {
        CLASSES[3]
    } else if text.contains("lifetime may not live long enough") && text.contains("'static") {
        CLASSES[4]
    } else if code == "E0283" {
        CLASSES[5]
    } else if code == "E0275" {
        CLASSES[6]
    } else if code == "E0277" && text.contains("size for values of type") {
        CLASSES[8]
    } else if has("Self-in-field") && matches!(code, "E0507" | "E0308" | "E0508") {
        CLASSES[13]
    } else if has("type-macro") && code == "E0261" {
        CLASSES[14]
    } else if code == "E0403" && text.contains("MLParamC") {
        CLASSES[15]
    } else if (has("projection") || has("projection-may-borrow")) && (matches!(code, "E0507" | "E0308" | "E0271" | "E0508") || (code == "E0277" && error.message.contains("as Tr>::Out:"))) && text.contains("Out") {
        CLASSES[9]
    } else if (has("clone-form") && code == "E0308") || (has("copy-form") && has("projection") && code == "E0507") {
        CLASSES[10]
    } else if has("clone-mark") && code == "E0308" && text.contains("was cloned instead") {
        CLASSES[11]
    } else if error.message == "lifetime may not live long enough" {
        CLASSES[18]
    } else if text.contains("proc-macro derive panicked") || (code.is_empty() && text.contains("derive")) {
        CLASSES[12]
    } else {
        return format!("other: {} {}", code, normalise(&error.message));
    };
    class.to_owned()
}

/// The main class of a failing item: the first of its classes in the
/// order of `CLASSES`, or the first other one.
fn main_class(classes: &BTreeSet<String>) -> String {
    CLASSES
        .iter()
        .find(|c| classes.contains(**c))
        .map(|c| (*c).to_owned())
        .or_else(|| classes.iter().next().cloned())
        .unwrap_or_default()
}

/// A message with its quoted parts elided, for grouping.
fn normalise(message: &str) -> String {
    let mut out = String::new();
    let mut quoted = false;
    for c in message.chars() {
        if c == '`' {
            quoted = !quoted;
            if quoted {
                out.push_str("`…`");
            }
        } else if !quoted {
            out.push(c);
        }
    }
    out.chars().take(100).collect()
}

pub struct Report {
    /// The figures.
    pub summary: String,
    /// The shortest failing items of each class, with errors and expansions.
    pub examples: String,
    pub failures: usize,
}

/// Generates the items, checks both versions, and writes the report.
pub fn run(cfg: &Config) -> Report {
    let started = Instant::now();
    let mut items: Vec<Item> = Vec::new();
    let mut crates: Vec<GeneratedCrate> = Vec::new();
    let mut crate_of = Vec::new();
    let crate_count = cfg.items.div_ceil(cfg.crate_items).max(1);
    for c in 0..crate_count {
        // Every fourth crate is a 2015-edition crate, for its identifiers.
        let edition_2015 = c % 4 == 3;
        let mut offers = Vec::new();
            let count = cfg.items / crate_count + usize::from(c < cfg.items % crate_count);
        for _ in 0..count {
            let index = items.len();
            let mut rng = Rng::new(cfg.seed ^ (index as u64).wrapping_mul(0x2545_F491_4F6C_DD1D));
            let item = generate::item(&mut rng, index, &offers, edition_2015);
            if let Some(offer) = item.offer.clone() {
                offers.push(offer);
            }
            crate_of.push(c);
            items.push(item);
        }
        crates.push(GeneratedCrate { edition: if edition_2015 { "2015" } else { "2021" } });
    }
    let _ = std::fs::remove_dir_all(cfg.work.join("src"));
    let mut run = Run { cfg, items: &items, crates: &crates, crate_of, next_job: 0 };
    let baseline = run.judge((0..items.len()).collect(), Version::Baseline);
    let valid: Vec<usize> = baseline.iter().filter(|(_, o)| matches!(o, Outcome::Pass)).map(|(i, _)| *i).collect();
    let baseline_seconds = started.elapsed().as_secs_f64();
    let mut derived = run.judge(valid.clone(), Version::Derive);
    for &i in &valid {
        let outcome = derived.remove(&i).expect("every valid item judged");
        derived.insert(i, judge_expected(&items[i], outcome));
    }
    // An item that names a failing item is not judged on its own errors:
    // the impl it needs may be missing.
    for &i in &valid {
        if matches!(derived[&i], Outcome::Fail(_) | Outcome::Timeout) && items[i].expected.is_empty() {
            if let Some(&bad) = run.closure(&[i]).iter().find(|&&d| d != i && !matches!(derived.get(&d), Some(Outcome::Pass))) {
                derived.insert(i, Outcome::Blocked(bad));
            }
        }
    }
    let seconds = started.elapsed().as_secs_f64();

    let mut classes: BTreeMap<String, Vec<usize>> = BTreeMap::new();
    let mut main_classes: BTreeMap<String, usize> = BTreeMap::new();
    let (mut pass, mut fail, mut blocked, mut timeout, mut expected) = (0, 0, 0, 0, 0);
    let mut expected_by_kind: BTreeMap<String, usize> = BTreeMap::new();
    let mut feature_totals: BTreeMap<&str, (usize, usize)> = BTreeMap::new();
    for &i in &valid {
        let failed = !matches!(derived[&i], Outcome::Pass | Outcome::Expected);
        for f in &items[i].features {
            let entry = feature_totals.entry(f).or_default();
            entry.1 += 1;
            entry.0 += usize::from(failed);
        }
        match &derived[&i] {
            Outcome::Pass => pass += 1,
            Outcome::Expected => {
                expected += 1;
                let mut kinds: Vec<String> = items[i].expected.iter().map(|(_, e)| format!("{e:?}")).collect();
                kinds.dedup();
                *expected_by_kind.entry(kinds.join(" + ")).or_default() += 1;
            }
            Outcome::Fail(errors) => {
                fail += 1;
                let set: BTreeSet<String> = errors.iter().map(|e| classify(&items[i], e)).collect();
                *main_classes.entry(main_class(&set)).or_default() += 1;
                for class in set {
                    classes.entry(class).or_default().push(i);
                }
            }
            Outcome::Timeout => {
                timeout += 1;
                classes.entry(CLASSES[7].into()).or_default().push(i);
                *main_classes.entry(CLASSES[7].into()).or_default() += 1;
            }
            Outcome::Blocked(_) => blocked += 1,
        }
    }

    let mut summary = String::new();
    let editions = crates.iter().filter(|c| c.edition == "2015").count();
    let _ = writeln!(
        summary,
        "derive property: seed {:#x}, {} items in {} crates ({} of edition 2015); {} compile at baseline ({:.1}% rejected); {:.1}s (baseline {:.1}s)",
        cfg.seed,
        items.len(),
        crates.len(),
        editions,
        valid.len(),
        100.0 * (items.len() - valid.len()) as f64 / items.len().max(1) as f64,
        seconds,
        baseline_seconds
    );
    let _ = writeln!(
        summary,
        "with the derive: {pass} pass, {expected} give the expected error at a field that cannot be lent, {fail} fail, {timeout} never finish, {blocked} blocked by a failing item they name ({:.1}% fail)",
        100.0 * (fail + timeout + blocked) as f64 / valid.len().max(1) as f64
    );
    for (kind, count) in &expected_by_kind {
        let _ = writeln!(summary, "  expected errors {kind}: {count}");
    }
    let _ = writeln!(summary, "failing items by class: as main class / showing it at all");
    let mut by_size: Vec<(&String, &Vec<usize>)> = classes.iter().collect();
    by_size.sort_by(|a, b| main_classes.get(b.0).cmp(&main_classes.get(a.0)).then(b.1.len().cmp(&a.1.len())).then(a.0.cmp(b.0)));
    for (class, members) in &by_size {
        let _ = writeln!(summary, "  {:5} / {:5}  {class}", main_classes.get(*class).copied().unwrap_or(0), members.len());
    }
    let _ = writeln!(summary, "failing / total items by feature:");
    for (feature, (failed, total)) in &feature_totals {
        let _ = writeln!(summary, "  {feature:30} {failed:5} / {total:5}");
    }

    let mut details = String::new();
    let _ = writeln!(details, "reproduce: MINTLEND_PROPERTY_SEED={:#x} MINTLEND_PROPERTY_ITEMS={} MINTLEND_PROPERTY_CRATE_ITEMS={}", cfg.seed, cfg.items, cfg.crate_items);
    for (class, members) in &by_size {
        let mut members: Vec<usize> = members.to_vec();
        members.sort_by_key(|&i| (items[i].derive_text.len(), i));
        for &i in members.iter().take(cfg.examples) {
            let item = &items[i];
            let _ = writeln!(details, "\n=== {class}: {} (crate {}, edition {})", item.module, run.crate_of[i], crates[run.crate_of[i]].edition);
            let _ = writeln!(details, "features: {}", item.features.iter().copied().collect::<Vec<_>>().join(", "));
            details.push_str(&item.derive_text);
            if let Outcome::Fail(errors) = &derived[&i] {
                for e in errors.iter().take(3) {
                    details.push_str(&e.rendered);
                }
                if errors.len() > 3 {
                    let _ = writeln!(details, "... and {} more errors", errors.len() - 3);
                }
            }
            if let Some(expansion) = expand(cfg, item) {
                let _ = writeln!(details, "expansion:\n{expansion}");
            }
        }
    }
    let mut all = String::new();
    for &i in &valid {
        let errors = match &derived[&i] {
            Outcome::Pass | Outcome::Expected => continue,
            Outcome::Fail(errors) => errors.clone(),
            Outcome::Timeout => vec![],
            Outcome::Blocked(dep) => {
                let _ = writeln!(all, "\n=== {} blocked by item_{dep}", items[i].module);
                continue;
            }
        };
        let set: BTreeSet<String> = errors.iter().map(|e| classify(&items[i], e)).collect();
        let _ = writeln!(all, "\n=== {}: {}", items[i].module, if errors.is_empty() { CLASSES[7].to_owned() } else { main_class(&set) });
        let _ = writeln!(all, "features: {}", items[i].features.iter().copied().collect::<Vec<_>>().join(", "));
        all.push_str(&items[i].derive_text);
        for e in &errors {
            let _ = writeln!(all, "  error[{}]: {}", e.code, e.message);
        }
    }
    let mut rejected = String::new();
    for (i, o) in &baseline {
        if let Outcome::Fail(errors) = o {
            let _ = writeln!(rejected, "\n=== baseline rejects {}\n{}", items[*i].module, items[*i].baseline_text);
            for e in errors.iter().take(2) {
                rejected.push_str(&e.rendered);
            }
        }
    }
    let _ = std::fs::create_dir_all(cfg.report.parent().unwrap_or(Path::new(".")));
    let _ = std::fs::write(&cfg.report, format!("{summary}\n{details}\n\n--- every failing item ---\n{all}\n\n--- items rejected at baseline ---\n{rejected}"));
    let _ = writeln!(summary, "full report (sources, errors, expansions): {}", cfg.report.display());
    Report { summary, examples: details, failures: fail + timeout + blocked }
}

/// What the derive writes for the item, if the expansion tool is built.
fn expand(cfg: &Config, item: &Item) -> Option<String> {
    let tool = cfg.expand.as_ref()?;
    let mut child = Command::new(tool).stdin(Stdio::piped()).stdout(Stdio::piped()).stderr(Stdio::piped()).spawn().ok()?;
    use std::io::Write as _;
    child.stdin.take()?.write_all(item.declaration.as_bytes()).ok()?;
    let output = child.wait_with_output().ok()?;
    let mut text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.push_str(&String::from_utf8_lossy(&output.stderr));
    Some(text)
}
