#!/usr/bin/env bash
# A long fuzz run that survives its findings: zelvo_fuzz runs in batches;
# when a damaged input crashes or hangs the process, the input, its log and
# the stacks are kept under FINDINGS/input-SEED-N/ and the run goes on with
# the next input. Creations slower than the limit are listed in
# FINDINGS/slow.txt (rebuild one with --seed S --first N --inputs 1 --keep).
#
#   tests/fuzz/fuzz-long.sh BIN SEED COUNT FINDINGS [zelvo_fuzz options...]
#
# e.g. tests/fuzz/fuzz-long.sh build-asan/bin/zelvo_fuzz 7 5000 /tmp/fuzz-findings
set -uo pipefail
[ $# -ge 4 ] || { echo "usage: ${0##*/} BIN SEED COUNT FINDINGS [options...]" >&2; exit 2; }
bin=$1 seed=$2 count=$3 findings=$4
shift 4
mkdir -p "$findings"
work=$findings/work log=$findings/batch.log
next=0 failures=0 opened=0 refused=0 started=$SECONDS
while [ "$next" -lt "$count" ]; do
  n=$(( count - next < 250 ? count - next : 250 ))
  rm -rf "$work"
  "$bin" --seed "$seed" --first "$next" --inputs "$n" --out "$work" "$@" > "$log" 2>&1
  status=$?
  if grep -q '^fuzz: .* inputs in ' "$log"; then
    # The batch ran to its end; creations over the time limit are listed.
    slow=$(grep '^fuzz: FAIL: slow creation' "$log")
    if [ -n "$slow" ]; then
      echo "$slow" | tee -a "$findings/slow.txt"
      failures=$(( failures + $(echo "$slow" | wc -l) ))
    fi
    [ $status -eq 0 ] || [ -n "$slow" ] || { cat "$log" >&2; exit 1; }
    next=$(( next + n ))
  else
    last=$(sed -n 's/^fuzz: input \([0-9]*\) .*/\1/p' "$log" | tail -1)
    if [ -z "$last" ]; then
      cat "$log" >&2
      echo "${0##*/}: zelvo_fuzz failed before its first input" >&2
      exit 1
    fi
    input=$(sed -n 's/^fuzz: input .* at \(.*\)$/\1/p' "$log" | tail -1)
    keep=$findings/input-$seed-$last
    mkdir -p "$keep"
    cp "$log" "$keep/log.txt"
    [ -f "$input" ] && cp "$input" "$keep/"
    failures=$(( failures + 1 ))
    echo "${0##*/}: input $last failed: $(grep -m1 -E 'HANG|ERROR: AddressSanitizer|runtime error' "$log" || tail -1 "$log")"
    next=$(( last + 1 ))
  fi
  read -r o r < <(sed -n 's/^fuzz: .* inputs in .*: \([0-9]*\) opened, \([0-9]*\) refused.*/\1 \2/p' "$log" | tail -1)
  opened=$(( opened + ${o:-0} )) refused=$(( refused + ${r:-0} ))
done
rm -rf "$work" "$log"
echo "${0##*/}: seed $seed, $count inputs in $(( SECONDS - started )) s ($opened opened, $refused refused in finished batches), $failures failed; findings in $findings"
[ "$failures" -eq 0 ]
