#!/usr/bin/env bash
# mintlend-expand as a user calls it: modes, outputs and exit statuses.
set -u
expand=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT_PATTERN COMMAND...
check() {
  local name=$1 want_status=$2 pattern=$3
  shift 3
  local out status
  out=$("$@" 2>"$work/stderr")
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -qE -- "$pattern" <<<"$out$(cat "$work/stderr")"; then
    echo "FAIL $name: status $status (want $want_status)"
    echo "  stdout: $out"
    echo "  stderr: $(cat "$work/stderr")"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

printf 'struct S { a: u8 }\n' >"$work/s.rs"
printf 'union U { a: u8 }\n' >"$work/u.rs"
printf 'struct S { a: "x }\n' >"$work/lex.rs"
printf '#[derive(Debug, MintLend)]\nstruct A<T> { t: T }\nstruct B;\nmod m {\n    #[derive(mintlend::MintLend)]\n    union U { a: u8 }\n}\n' >"$work/all.rs"
printf 'struct B;\n' >"$work/none.rs"
printf 'fn f( {}\n' >"$work/bad.rs"

check "one item from a file" 0 "^impl < 'ml, > mintlend :: MintLend < 'ml, S < >> for S < > where \{ fn mint_lend\(this : & 'ml Self\) -> Self \{ \* this \} \}$" \
  "$expand" "$work/s.rs"
check "one item from stdin" 0 "for S < >" sh -c "\"$expand\" < \"$work/s.rs\""
check "spans" 0 "S@1:7 < *@site" "$expand" --spans "$work/s.rs"
check "spans of a compile error: the leading :: mixed-site" 0 '^:@mixed~1:8 :@mixed~1:8 core@1:8 :@1:8 :@1:8 compile_error@1:8 !@1:8 \{@1:8 ' \
  sh -c "echo \"struct S<'a, 'b>(&'a &'b u8);\" | \"$expand\" --spans"
check "parse error is compile-error output" 0 'compile_error! \{ "expected' sh -c "echo 'fn f() {}' | \"$expand\""
check "union aborts with 101" 101 "unexpected unsupported untagged union" "$expand" "$work/u.rs"
check "lex error exits 2 with line:column" 2 "1:14: unterminated" "$expand" "$work/lex.rs"
check "unreadable file exits 2" 2 "cannot read" "$expand" "$work/missing.rs"
check "unknown option exits 2" 2 "." "$expand" --frobnicate
check "all: only deriving items, nested too" 0 "^// A 2:7" "$expand" --all "$work/all.rs"
check "all: union shown as aborted" 0 "// aborted: .*untagged union" "$expand" --all "$work/all.rs"
check "all: nothing to expand" 0 "^$" "$expand" --all "$work/none.rs"
check "all: parse error exits 2" 2 "bad.rs:1:" "$expand" --all "$work/bad.rs"
batch_in='{"id":1,"src":"struct A;"}
{"id":"b","src":"union U{a:u8}"}
{"id":[3],"src":"struct \"x"}'
check "batch answers in order" 0 '^\{"id":1,"ok":"impl .*\{"id":"b","panic":".*untagged union.*\{"id":\[3\],"lex_error":"1:7: ' \
  sh -c "printf '%s\n' '$batch_in' | \"$expand\" --batch | tr -d '\n'"
mixed_in='{"id":1.50,"src":"struct A;"}
{"id":"\u0041","src":"struct B;"}
{"id":{"b":1,"a":2},"src":"struct C;"}'
check "batch: ids written back as JSON, in order" 0 '^\{"id":1\.5,"ok":"impl .* for A .*\{"id":"A","ok":"impl .* for B .*\{"id":\{"a":2,"b":1\},"ok":"impl .* for C ' \
  sh -c "printf '%s\n' '$mixed_in' | \"$expand\" --batch | tr -d '\n'"
check "batch: a line without src is a wrong call" 2 "." sh -c "echo '{\"id\":1}' | \"$expand\" --batch"

# Editions: lexing in every mode, and the whole file's parse with --all.
printf '#[a(k#x)]\nstruct K;\n' >"$work/prefix.rs"
printf 'struct G { a: [u8; m!(#"x"#)] }\n' >"$work/guarded.rs"
printf 'fn try() {}\n#[derive(MintLend)]\nstruct D<T> { dyn: T }\n' >"$work/e2015.rs"
check "edition 2018: no reserved prefixes" 0 "for K < >" "$expand" --edition 2018 "$work/prefix.rs"
check "edition 2021: reserved prefix is a lex error" 2 "prefix.rs:1:4: prefix \`k\` is unknown" "$expand" "$work/prefix.rs"
check "edition 2024: guarded string is a lex error" 2 "guarded.rs:1:22: invalid string literal" "$expand" --edition=2024 "$work/guarded.rs"
check "edition 2021: no guarded strings" 0 "for G < >" "$expand" --edition 2021 "$work/guarded.rs"
check "all in 2015: keywords of 2018 are names" 0 "^// D 3:7" "$expand" --all --edition 2015 "$work/e2015.rs"
check "all in 2021: a 2015 name is a parse error" 2 "e2015.rs:1:3: expected identifier, found keyword \`try\`" "$expand" --all "$work/e2015.rs"
check "unknown edition exits 2" 2 "unknown edition 2019" "$expand" --edition 2019 "$work/s.rs"
check "edition without a value exits 2" 2 "needs a value" "$expand" --edition
edition_in='{"id":1,"src":"#[a(k#x)] struct A;","edition":"2018"}
{"id":2,"src":"#[a(k#x)] struct A;"}'
check "batch: an edition per line" 0 '^\{"id":1,"ok":"impl .*\{"id":2,"lex_error":"1:4: prefix' \
  sh -c "printf '%s\n' '$edition_in' | \"$expand\" --batch | tr -d '\n'"
check "batch: an unknown edition is a wrong call" 2 "edition" sh -c "echo '{\"id\":1,\"src\":\"struct A;\",\"edition\":\"2016\"}' | \"$expand\" --batch"

if "$expand" --all "$work/all.rs" 2>/dev/null | grep -q '// B '; then
  echo "FAIL all: an item without the derive was expanded"
  failures=$((failures + 1))
else
  passed=$((passed + 1))
fi

echo "expand cli: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
