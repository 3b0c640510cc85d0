//! The core's sources as unity chunks: which sources, their class of
//! optimisation, how they are split by measured cost, the generated chunk
//! files, and their compilers run at most `jobs` at once, reusing a chunk
//! whose inputs and command line have not changed.
//!
//! Each chunk (OUT_DIR/core-unity/chunk-K.cpp) is a list of `#include
//! "<core>/<layer>/x.cpp"` lines, all of one class, as a chunk has one
//! command line. A chunk whose sources, headers and command line have not
//! changed since the last run is reused: the compiler's dependency file
//! lists its inputs, and a stamp beside the object holds the command line
//! that made it.

use std::fs;
use std::process::{Child, Stdio};

use crate::compiler::{opt_flag, Family};
use crate::{cat, command, escape, fail, has, keep, modified, read, replace_char, Text};

/// The core's layers, in dependency order. `tools/` is not part of the
/// library.
const LAYERS: [&str; 6] = ["tokens", "syntax", "quote", "structure", "derive", "hosts"];

/// Sources only the text hosts use (`mintlend-expand`, the tests): the
/// lexer of Rust source text, its Unicode tables, the printers and the
/// parser of whole files. Nothing that `hosts/c_abi.cpp` reaches calls
/// them, so the proc-macro is built without them (some 8% of the core's
/// compile).
const TEXT_HOST_SOURCES: [&str; 4] =
    ["syntax/file.cpp", "tokens/lexer.cpp", "tokens/print.cpp", "tokens/unicode.cpp"];

/// The class "cold": what the derive rarely reaches, the parsers of
/// expressions, items, patterns and statements, of generics (a derive
/// meets a few parameters per item) and the generic descents `Fold` and
/// `Visit`. Compiled without optimisation at cargo's default `OPT_LEVEL`
/// 0, they cost the engine little and compile in a fraction of the time.
/// Every other source is "hot". The core's compile at 2 jobs as this
/// script runs it, and the derive over 12,541 real items with the archive
/// it makes (`scripts/bench-build-variants --engine`, medians of 5 rounds,
/// a 15-core machine under a load of 1 to 2; compiler CPU s / core wall s /
/// engine against the four parsers alone):
///
/// | cold set                         | g++ 12             | clang 14           |
/// |----------------------------------|--------------------|--------------------|
/// | the four parsers                 | 2.02 / 1.03 / 1    | 2.89 / 1.47 / 1    |
/// | + fold, visit                    | 1.87 / 0.99 / 1.01 | 2.71 / 1.45 / 0.97 |
/// | + fold, visit, generics          | 1.82 / 0.96 / 0.99 | 2.47 / 1.29 / 0.96 |
/// | + those, the small derive passes | 1.71 / 0.89 / 0.97 | 2.24 / 1.34 / 0.87 |
///
/// In the derive's own run over the 2,000 types of `scripts/bench-cold-build
/// --check-types 2000` (the least of 3 rounds), the set of this list
/// against the four parsers alone: g++ 94.9 ms against 95.3 (the engine
/// 27.4 against 25.9, the token conversion the rest), clang 85.9 against
/// 83.9 (the engine 18.5 against 15.4: Fold and Visit are most of that).
/// The small derive passes (field_by_field, helper_attrs, structure, …)
/// each take under 1% of the engine's time over the corpus, but together
/// they cost Clang's engine about 10% there, and GCC's derive run over the 2,000
/// types 6% (100.4 ms against 94.6), so they stay hot.
/// `scripts/bench-opt-split` has each source's share of the engine's time;
/// retune with it.
const COLD_SOURCES: [&str; 7] = [
    "syntax/expressions.cpp",
    "syntax/fold.cpp",
    "syntax/generics.cpp",
    "syntax/items.cpp",
    "syntax/patterns.cpp",
    "syntax/statements.cpp",
    "syntax/visit.cpp",
];

/// How many unity chunks the hot class is compiled as, for the job count
/// cargo gives this script: one per job, up to `MAX_CHUNKS`. At most as
/// many compilers run at once as there are jobs, so more chunks than jobs
/// only queue, and each chunk parses the headers that its sources share
/// again. The cold chunks come on top (`plan`). At 2 jobs (`cargo build
/// -j2`) one chunk per class would leave the hot one alone on the critical
/// path; the hot class in two, the cold chunk queued behind the lighter of
/// them, balances the jobs. The core's compile at 2 jobs
/// (`scripts/bench-build-script --chunks 1,2 --jobs 2`, hot chunks forced;
/// medians of 5 rounds, this machine under a load of 4 to 11):
///
/// | compiler  | hot + cold chunks | core wall s | compiler CPU s |
/// |-----------|-------------------|-------------|----------------|
/// | g++ 12    | 1 + 1             | 1.63        | 2.15           |
/// | g++ 12    | 2 + 1             | 1.16        | 2.26           |
/// | clang 14  | 1 + 1             | 3.45        | 3.69           |
/// | clang 14  | 2 + 1             | 1.86        | 3.57           |
///
/// Measured again with today's core (`scripts/bench-build-variants`, 5
/// rounds, load 1 to 2, the four parsers cold): 1 + 1 saves g++ 5% of its
/// CPU (1.91 s against 2.02) for 44% more wall (1.45 s against 1.01), and
/// Clang nothing (2.95 s) for 79% more (2.68 s against 1.50); compiling
/// the cold sources at -Og with the rest in 2 chunks costs g++ more of both
/// (2.10 s, 1.07 s), as its -Og costs little more than -O0 on them.
fn chunk_count(jobs: usize) -> usize {
    jobs.min(MAX_CHUNKS)
}

/// Past this, smaller chunks no longer pay for their own start-up and
/// header parsing. Wall time of the core's compile in seconds by chunk
/// count (`scripts/bench-build-script --chunks`, g++ 12, a 15-core machine
/// under a load of 5 to 12, medians of 5 rounds), for the core as it was
/// with the C++ library's headers (30 sources, the cost table of then) and
/// with C headers only (32 sources, `MEASURED_COSTS`), all at -Og:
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
/// beside this one at the same time would feel. With the classes (hot
/// chunks forced, 15 jobs, 3 rounds, load 11; core wall s / compiler CPU s):
///
/// | hot chunks | 4           | 8           | 12          |
/// |------------|-------------|-------------|-------------|
/// | g++ 12     | 0.55 / 2.53 | 0.31 / 2.84 | 0.34 / 3.20 |
/// | clang 14   | 0.91 / 3.48 | 0.53 / 3.69 | 0.42 / 4.02 |
const MAX_CHUNKS: usize = 12;

/// One compiler run: a generated chunk of core sources.
pub struct Unit {
    /// The chunk, a list of `#include` lines.
    pub source: Text,
    pub object: Text,
    /// The inputs of the object, as a make rule.
    pub depfile: Text,
    /// The command line that made the object.
    stamp: Text,
    /// The core sources it includes, as the failure message lists them.
    pub members: Text,
    /// Their paths, escaped as in a make rule.
    inputs: Text,
    /// Whether its sources are of the class "cold".
    pub cold: bool,
    pub args: Vec<Text>,
    /// `args` as one line, as the stamp holds it.
    pub line: Text,
    child: Option<Child>,
    pub failed: bool,
}

/// The core's sources that the proc-macro needs (`<layer>/*.cpp` less
/// `TEXT_HOST_SOURCES`), or with `headers` its headers (`.hpp`, `.h`), in
/// a fixed order: layer, then name.
pub fn list_files(core_dir: Text, headers: bool) -> Vec<Text> {
    let mut all: Vec<Text> = Vec::new();
    for layer in &LAYERS {
        let Ok(entries) = fs::read_dir(cat(&[core_dir, "/", layer])) else { continue };
        let first = all.len();
        for entry in entries {
            let Ok(entry) = entry else { continue };
            let name = entry.file_name();
            let Some(name) = name.to_str() else { continue };
            let wanted = if headers { name.ends_with(".hpp") || name.ends_with(".h") } else { name.ends_with(".cpp") };
            let path = cat(&[layer, "/", name]);
            if wanted && (headers || !listed(&TEXT_HOST_SOURCES, path)) {
                all.push(path);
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

/// The measured cost of compiling each core source, in milliseconds of
/// compiler CPU, as a unit of its own (`#include`s and all): GCC 12 at
/// -O0 and -Og, Clang 14 at -O0 and -O1, best of 2 on a 15-core machine;
/// and the source's size then (as `source_size` counts it). A unit that
/// includes the core's headers and nothing else costs `HEADERS_COST`; in a
/// chunk, the headers are parsed once, so a source weighs what it costs
/// beyond them. Size alone misjudges sources: Clang's -O1 costs 1.2 to 1.6
/// times its -O0 on the derive's small sources, 3 to 5 on the big parsers
/// (items.cpp, expressions.cpp), whose inlining it works through.
const MEASURED_COSTS: [(&str, [u64; 4], u64); 31] = [
    ("derive/compile_error.cpp", [40, 40, 40, 60], 2022),
    ("derive/entry.cpp", [70, 80, 70, 110], 3518),
    ("derive/field_by_field.cpp", [100, 120, 90, 160], 9890),
    ("derive/field_conversion.cpp", [120, 150, 100, 200], 20137),
    ("derive/generator.cpp", [110, 130, 100, 190], 11209),
    ("derive/helper_attrs.cpp", [90, 100, 80, 160], 4063),
    ("derive/impl_params.cpp", [60, 60, 70, 90], 2014),
    ("derive/item_bounds.cpp", [110, 130, 90, 180], 12803),
    ("derive/refused_fields.cpp", [70, 80, 80, 100], 2853),
    ("derive/replace_lifetime.cpp", [80, 80, 70, 110], 3707),
    ("derive/same_named_types.cpp", [80, 90, 80, 130], 6576),
    ("derive/type_visitor.cpp", [70, 70, 70, 90], 2915),
    ("hosts/bridge.cpp", [70, 80, 60, 120], 11305),
    ("hosts/c_abi.cpp", [30, 30, 40, 50], 1442),
    ("quote/quote.cpp", [70, 80, 60, 120], 8949),
    ("structure/structure.cpp", [90, 100, 80, 130], 6641),
    ("syntax/attributes.cpp", [80, 90, 80, 130], 4081),
    ("syntax/data.cpp", [130, 150, 100, 250], 12808),
    ("syntax/expressions.cpp", [200, 250, 140, 520], 35135),
    ("syntax/fold.cpp", [180, 260, 120, 230], 5645),
    ("syntax/generics.cpp", [140, 170, 100, 320], 11036),
    ("syntax/items.cpp", [190, 240, 120, 630], 28637),
    ("syntax/paths.cpp", [150, 190, 110, 360], 13870),
    ("syntax/patterns.cpp", [140, 170, 110, 330], 15577),
    ("syntax/statements.cpp", [100, 120, 90, 250], 5519),
    ("syntax/types.cpp", [130, 160, 100, 310], 11573),
    ("syntax/visit.cpp", [140, 180, 100, 180], 3556),
    ("tokens/arena.cpp", [40, 40, 40, 70], 7258),
    ("tokens/string.cpp", [40, 40, 40, 60], 4186),
    ("tokens/token.cpp", [30, 30, 40, 40], 1161),
    ("tokens/vector.cpp", [30, 30, 30, 40], 2578),
];

/// What a unit of the core's headers alone costs, per column of
/// `MEASURED_COSTS` (its cheapest sources come out at about this).
const HEADERS_COST: [u64; 4] = [25, 25, 35, 35];

/// Milliseconds per KB of a source not in `MEASURED_COSTS`, per column:
/// the table's mid-sized sources.
const COST_PER_KB: [u64; 4] = [6, 7, 5, 15];

/// The column of `MEASURED_COSTS` for a compile by `family`, optimised or
/// not. MSVC has no column of its own: GCC's stands in.
fn cost_column(family: Family, optimised: bool) -> usize {
    let clang = matches!(family, Family::Clang | Family::ClangCl);
    usize::from(clang) * 2 + usize::from(optimised)
}

/// A source's share of the compile time, in microseconds: its measured
/// cost beyond the headers in `column`, scaled by how much the source has
/// grown or shrunk since; for a source not listed, an estimate from its
/// size.
fn compile_weight(core_dir: Text, source: Text, column: usize) -> usize {
    let size = source_size(cat(&[core_dir, "/", source]));
    let mut weight = size * COST_PER_KB[column];
    for row in &MEASURED_COSTS {
        if row.0 == source {
            let beyond_headers = row.1[column].saturating_sub(HEADERS_COST[column]).max(5);
            weight = beyond_headers * 1000 * size / row.2;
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

/// Whether `names` holds `name`.
fn listed(names: &[&str], name: &str) -> bool {
    for listed in names {
        if *listed == name {
            return true;
        }
    }
    false
}

/// The chunks of the core's sources for `jobs` compilers at once, each of
/// one class, written to OUT_DIR: one unit each, hot chunks first. The
/// classes compile apart only when their command lines differ (at
/// `OPT_LEVEL` 0). The hot class gets `chunk_count` chunks, the cold class
/// as many as its cost fills (at least one). When the cold chunks must
/// queue for a job, each is counted into the load of a hot chunk whose
/// job it follows: the first hot chunks are the lighter by that much and,
/// started first, finish first.
pub fn plan(core_dir: Text, out_dir: Text, sources: &[Text], jobs: usize, family: Family, level: Text) -> Vec<Unit> {
    let split = opt_flag(family, level, true) != opt_flag(family, level, false);
    let mut weights = Vec::new();
    let mut cold = Vec::new();
    let (mut total, mut cold_sources) = (0, 0);
    for source in sources {
        let is_cold = split && listed(&COLD_SOURCES, source);
        // A cold source is unoptimised; without a split, every source is optimised.
        let weight = compile_weight(core_dir, source, cost_column(family, !is_cold));
        cold_sources += usize::from(is_cold);
        weights.push(weight);
        cold.push(is_cold);
        total += weight;
    }
    let hot_sources = sources.len() - cold_sources;
    let hot_chunks = chunk_count(jobs).clamp(1, hot_sources.max(1)).min(hot_sources);
    let mut loads = Vec::new();
    loads.resize(hot_chunks.max(1), 0);
    let mut cold_loads = Vec::new();
    if cold_sources > 0 {
        // A job's share of the whole, and how many of them the cold class fills.
        let share = (total / loads.len()).max(1);
        let mut cold_total = 0;
        for i in 0..weights.len() {
            cold_total += if cold[i] { weights[i] } else { 0 };
        }
        cold_loads.resize(((cold_total + share / 2) / share).clamp(1, cold_sources), 0);
    }
    let mut chunk_of = Vec::new();
    chunk_of.resize(sources.len(), usize::MAX);
    split_into_chunks(&weights, &cold, true, hot_chunks, &mut cold_loads, &mut chunk_of);
    if hot_chunks + cold_loads.len() > jobs {
        let queued = cold_loads.len().min(loads.len());
        loads[..queued].copy_from_slice(&cold_loads[..queued]);
    }
    split_into_chunks(&weights, &cold, false, 0, &mut loads, &mut chunk_of);
    write_chunks(core_dir, out_dir, sources, &chunk_of, &cold, hot_chunks + cold_loads.len())
}

/// The chunk of each source of one class (`cold[i] == class`), among
/// chunks numbered from `first` whose loads so far are `loads`: the
/// heaviest source first, each into the lightest chunk so far (the first
/// of equals, so that the split is the same from run to run).
fn split_into_chunks(
    weights: &[usize],
    cold: &[bool],
    class: bool,
    first: usize,
    loads: &mut [usize],
    chunk_of: &mut [usize],
) {
    for _ in weights {
        let mut heaviest = usize::MAX;
        for i in 0..weights.len() {
            if cold[i] == class
                && chunk_of[i] == usize::MAX
                && (heaviest == usize::MAX || weights[i] > weights[heaviest])
            {
                heaviest = i;
            }
        }
        if heaviest == usize::MAX || loads.is_empty() {
            return;
        }
        let mut lightest = 0;
        for k in 1..loads.len() {
            if loads[k] < loads[lightest] {
                lightest = k;
            }
        }
        loads[lightest] += weights[heaviest];
        chunk_of[heaviest] = first + lightest;
    }
}

/// Writes each non-empty chunk's `#include` list (its sources in layer
/// order, to OUT_DIR/core-unity/chunk-K.cpp) and returns one unit per such
/// chunk, to be given its command line.
fn write_chunks(
    core_dir: Text,
    out_dir: Text,
    sources: &[Text],
    chunk_of: &[usize],
    cold: &[bool],
    count: usize,
) -> Vec<Unit> {
    // `#include "…"` takes forward slashes on every compiler.
    let include_dir = replace_char(core_dir, '\\', '/');
    check_include(include_dir);
    for dir in &[cat(&[out_dir, "/core-unity"]), cat(&[out_dir, "/core-objects"])] {
        if let Err(error) = fs::create_dir_all(dir) {
            fail(&format!("cannot create {dir}: {error}"));
        }
    }
    let mut units = Vec::new();
    for chunk in 0..count {
        let mut text = String::from("// Generated by mintlend-derive's build script: one unity chunk of the core.\n");
        let mut members = String::new();
        let mut inputs = String::new();
        let mut is_cold = false;
        for i in 0..sources.len() {
            if chunk_of[i] == chunk {
                is_cold = cold[i];
                check_include(sources[i]);
                for part in &["#include \"", include_dir, "/", sources[i], "\"\n"] {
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
            cold: is_cold,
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
pub fn compile(units: &mut [Unit], jobs: usize, msvc_headers: &str, env: &[(Text, Text)]) -> usize {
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
        if start(&mut units[next], env) {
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
fn start(unit: &mut Unit, env: &[(Text, Text)]) -> bool {
    let _ = fs::remove_file(unit.stamp);
    let mut compile = command(&unit.args, env);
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
