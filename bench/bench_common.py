"""What the benchmark scripts under scripts/ share: running a command, the
copy of an older revision to compare against, and the build of
mintlend-expand with the proc-macro's optimisation."""

import os
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent

# What --baseline compares with when given no revision: the last commit whose
# core was built on the C++ standard library, before the work to halve a
# user's cold build and the memory of a large derive.
DEFAULT_BASELINE = "924354c4a65e0f6235ecf4a9c4d0f6a712c3c3fc"


def run(cmd, cwd=None, env=None, check=True, stdin=None):
    """Runs a command with its output captured; on failure prints its tail and exits."""
    result = subprocess.run([str(c) for c in cmd], cwd=cwd, env=env, stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and result.returncode != 0:
        sys.stderr.write(f"command failed ({result.returncode}) in {cwd or os.getcwd()}: {' '.join(map(str, cmd))}\n")
        sys.stderr.write(result.stdout[-4000:] + result.stderr[-8000:])
        sys.exit(1)
    return result


def baseline_source(rev):
    """The tree at git revision `rev`, unpacked (and kept) by scripts/baseline-source:
    (path of the copy, full commit id)."""
    src = Path(run([REPO / "scripts" / "baseline-source", rev]).stdout.strip())
    return src, (src / ".baseline-commit").read_text().strip()


def build_expand_tool(source, build_dir):
    """mintlend-expand of the tree at `source`, built in `build_dir` as
    scripts/bench-engine builds the core (Release, BENCH_CXX_FLAGS or
    -O2 -DNDEBUG, no test hooks), with BENCH_BUILD_JOBS (default 6) jobs."""
    flags = os.environ.get("BENCH_CXX_FLAGS", "-O2 -DNDEBUG")
    run(["cmake", "-S", source, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         f"-DCMAKE_CXX_FLAGS_RELEASE={flags}", "-DMINTLEND_TESTS=OFF", "-DMINTLEND_TEST_HOOKS=OFF"])
    run(["ninja", "-C", build_dir, "-j", os.environ.get("BENCH_BUILD_JOBS", "6"), "mintlend-expand"])
    return Path(build_dir) / "tools" / "mintlend-expand"
