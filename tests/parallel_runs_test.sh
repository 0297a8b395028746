#!/bin/sh
# Runs of balanceamento-lote that share one work directory must not mix
# their lines: eight different lines balanced at once, round after round,
# must each give byte for byte the report of the same run made alone, and a
# run must wait while another operation holds the work directory; an exact
# search holds it only to load and to store.
# Usage: parallel_runs_test.sh PATH_TO_TOOL DATA_DIR [ROUNDS]
set -u
tool=$1
data=$2
rounds=${3:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scholl=$data/scholl1993
# One run a line: the line file, then the arguments after it.
line1="$data/example.txt|10 1000 --seed 7"
line2="$scholl/ARC83.IN2|3786 500 --seed 1"
line3="$scholl/TONGE70.IN2|160 500 --seed 2"
line4="$scholl/WEE-MAG.IN2|28 500 --seed 3"
line5="$scholl/HAHN.IN2|2004 500 --seed 4"
line6="$scholl/WARNECKE.IN2|54 500 --seed 5"
line7="$scholl/LUTZ3.IN2|75 --exato"
line8="$scholl/JACKSON.IN2|7 --exato"
runs=8

run() {  # run INDEX WORK_DIR OUT: runs the INDEXth line's run
  eval "line_and_args=\$line$1"
  # shellcheck disable=SC2154,SC2086
  "$tool" "${line_and_args%%|*}" ${line_and_args#*|} --work-dir "$2" >"$3" 2>"$3.err"
  echo $? >"$3.status"
}

# Each run alone, in a work directory of its own.
i=1
while [ "$i" -le $runs ]; do
  run "$i" "$scratch/alone$i" "$scratch/expected$i"
  [ "$(cat "$scratch/expected$i.status")" -eq 0 ] || fail "run $i alone failed: $(cat "$scratch/expected$i.err")"
  i=$((i + 1))
done

# All at once on one work directory.
round=1
while [ "$round" -le "$rounds" ]; do
  i=1
  while [ "$i" -le $runs ]; do
    run "$i" "$scratch/shared" "$scratch/got$i" &
    i=$((i + 1))
  done
  wait
  i=1
  while [ "$i" -le $runs ]; do
    [ "$(cat "$scratch/got$i.status")" -eq 0 ] ||
      fail "round $round, run $i exited $(cat "$scratch/got$i.status"): $(cat "$scratch/got$i.err")"
    cmp -s "$scratch/got$i" "$scratch/expected$i" || fail "round $round, run $i: another report"
    i=$((i + 1))
  done
  # The results file holds one whole report, that of some run of the round.
  found=0
  i=1
  while [ "$i" -le $runs ]; do
    cmp -s "$scratch/shared/balanceamento.txt" "$scratch/expected$i" && found=1
    i=$((i + 1))
  done
  [ "$found" -eq 1 ] || fail "round $round: the results file is no run's report"
  for column in Elementos Descricao Tempo Pred; do
    [ -e "$scratch/shared/$column.txt" ] && fail "round $round: $column.txt left behind"
  done
  round=$((round + 1))
done

# A run waits while another process holds the lock: the holder marks the
# moment it lets go, and the run must end after that mark.
lock="$scratch/shared/.balanceamento.lock"
flock "$lock" sh -c "touch '$scratch/held'; sleep 1; touch '$scratch/released'" &
holder=$!
while [ ! -e "$scratch/held" ]; do sleep 0.01; done
run 1 "$scratch/shared" "$scratch/waited"
[ -e "$scratch/released" ] || fail "a run did not wait for the operation holding the work directory"
cmp -s "$scratch/waited" "$scratch/expected1" || fail "the run that waited gave another report"
wait "$holder"

# A holder killed while it holds the lock blocks nothing.
flock "$lock" sh -c 'kill -9 $$'
run 1 "$scratch/shared" "$scratch/after"
[ "$(cat "$scratch/after.status")" -eq 0 ] || fail "a run after a killed holder failed"

# The exact methods hold the work directory only to load the line and to
# store the report: a run started while a search goes on (ARC111 for 19
# stations searches until its time limit) ends before it. Both append one
# whole line to the summary file, after its header.
summary="$scratch/resumo.csv"
"$tool" "$scholl/ARC111.IN2" --estacoes 19 --limite-tempo 5 --work-dir "$scratch/beside" --resumo "$summary" \
  >"$scratch/searching" 2>"$scratch/searching.err" &
searcher=$!
sleep 1
"$tool" "$scholl/JACKSON.IN2" 7 --exato --work-dir "$scratch/beside" --resumo "$summary" >"$scratch/beside.out" 2>&1 ||
  fail "the run beside a search failed: $(cat "$scratch/beside.out")"
kill -0 "$searcher" 2>/dev/null || fail "the run beside a search waited for the search to end"
wait "$searcher" || fail "the search beside another run failed: $(cat "$scratch/searching.err")"
cmp -s "$scratch/beside/balanceamento.txt" "$scratch/searching" ||
  fail "the results file is not the report of the run that stored last"
header="arquivo,metodo,parametro,resultado,limite_inferior,provado,segundos,status"
[ "$(sed -n 1p "$summary")" = "$header" ] || fail "the summary file has no header: $(cat "$summary")"
sed -n 2p "$summary" | grep -Eq "^$scholl/JACKSON\.IN2,exato,7,8,8,1,[0-9]+\.[0-9]{3},0\$" ||
  fail "the summary's first line is not the exact run's: $(cat "$summary")"
sed -n 3p "$summary" | grep -Eq "^$scholl/ARC111\.IN2,estacoes,19,[0-9]+\.0000,[0-9]+\.0000,0,[0-9]+\.[0-9]{3},0\$" ||
  fail "the summary's second line is not the search's: $(cat "$summary")"
[ "$(wc -l <"$summary")" -eq 3 ] || fail "the summary holds other lines: $(cat "$summary")"

[ "$failures" -eq 0 ] && echo "all parallel run checks passed ($rounds rounds of $runs runs)"
exit "$failures"
