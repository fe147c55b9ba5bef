#!/usr/bin/env bash
# The command-line conventions of every program, one table row each:
# --help prints the usage with the program's options on standard output and
# exits 0; --version prints "NAME (Zor) VERSION"; an unknown option, an
# option without its value and a bad value (as --opt=value and --opt value)
# are named on standard error with a hint and exit 2, with nothing on
# standard output.
#   command_lines.sh VERSION NAME=PROGRAM...
set -uo pipefail
version="$1"
shift
declare -A programs
for pair in "$@"; do programs["${pair%%=*}"]="${pair#*=}"; done

# program | an option with a value | a value it refuses | options --help must list
table=(
  "marketd|--port|70000|--port --data-port --request-port --feed-port --bind --pipe --seed --at --speed --interval"
  "zordesk|--seconds|soon|--marketd --feed --settings --satfeed --satfeed-lib --seconds --screenshot --report --headless"
  "satsend|--drop|2|-o --channel --drop --burst --duplicate --corrupt --protect-ends --seed --end-block --serve --rate"
  "satrecv|--wait|never|--lib --tcp --wait"
  "tabledemo|--seconds|0|--seconds"
  "mdidemo|--hold|-1|--seconds --script --hold"
  "quotetable|||"
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $name $*"
  failures=$((failures + 1))
}
# run EXPECTED_CODE ARGS...: runs the program without a display, keeps its output.
run() {
  local expected="$1"
  shift
  env -u DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  local code=$?
  [ "$code" = "$expected" ] || fail "$*: exit $code, expected $expected ($(head -c 300 "$work/err"))"
}

for row in "${table[@]}"; do
  IFS='|' read -r name option refused listed <<<"$row"
  program="${programs[$name]:-}"
  if [ -z "$program" ]; then
    fail "not built"
    continue
  fi
  run 0 --help
  grep -q "^Usage: $name" "$work/out" || fail "--help: no usage line"
  for expected in $listed --help --version; do
    grep -q -- "^  $expected\b" "$work/out" || fail "--help does not list $expected"
  done
  [ -s "$work/err" ] && fail "--help wrote to standard error"

  run 0 --version
  [ "$(cat "$work/out")" = "$name (Zor) $version" ] || fail "--version printed '$(cat "$work/out")'"

  run 2 --no-such-option
  grep -q -- "unknown option --no-such-option" "$work/err" || fail "unknown option not named: $(cat "$work/err")"
  grep -q -- "Try '$name --help'" "$work/err" || fail "no hint after an unknown option"
  [ -s "$work/out" ] && fail "unknown option: output on standard output"

  [ -z "$option" ] && continue
  run 2 "$option"
  grep -q -- "option $option needs a value" "$work/err" || fail "missing value not named: $(cat "$work/err")"
  run 2 "$option=$refused"
  grep -q -- "bad value '$refused' for $option" "$work/err" || fail "$option=$refused: $(cat "$work/err")"
  run 2 "$option" "$refused"
  grep -q -- "bad value '$refused' for $option" "$work/err" || fail "$option $refused: $(cat "$work/err")"
done
[ "$failures" = 0 ] && echo "command lines: ${#table[@]} programs follow the conventions"
[ "$failures" = 0 ]
