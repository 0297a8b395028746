#!/bin/sh
# End-to-end checks of balanceamento-lote: exact report bytes, exit statuses
# and messages, and file permissions. Permission cases run as an unprivileged
# user, since root reads and writes any file whatever its mode.
# Usage: batch_tool_test.sh PATH_TO_TOOL DATA_DIR
# With LOCPATH naming a directory that holds a compiled pt_BR.UTF-8 locale,
# the system's reasons are checked in Portuguese too.
set -u
# The system's reasons in English, whatever the caller's locale.
export LC_ALL=C
tool=$1
data=$2
scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS STDERR_TEXT -- ARGS...: runs the tool with its own work
# directory and checks the exit status and the message.
expect() {
  want_status=$1 want_message=$2
  shift 3
  "$tool" "$@" --work-dir "$scratch/work" >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$* exited $status, expected $want_status"
  if [ -n "$want_message" ]; then
    [ "$(cat "$scratch/err")" = "$want_message" ] || fail "$*: message '$(cat "$scratch/err")'"
  fi
}

# The worked example balanced into its two-station report, on standard
# output and in the results file alike.
expect 0 "" -- "$data/example.txt" 10 1000 --seed 7
cmp -s "$scratch/out" "$data/example_report.txt" || fail "report differs from the expected bytes"
cmp -s "$scratch/work/balanceamento.txt" "$data/example_report.txt" || fail "results file differs"
[ -e "$scratch/work/Elementos.txt" ] && fail "column files left after a completed run"
expect 0 "" -- "$data/example.txt" 10 1000
cmp -s "$scratch/out" "$data/example_report.txt" || fail "clock-seeded run differs"

# Parameters, as the windows check them.
expect 2 "Insuficiência de parâmetros para realizar balanceamento." -- "$data/example.txt" "" 100
expect 2 "Insuficiência de parâmetros para realizar balanceamento." -- "$data/example.txt" 10 ""
expect 3 "Parâmetro inválido!" -- "$data/example.txt" 0 100
expect 3 "Parâmetro inválido!" -- "$data/example.txt" 10 0.5
expect 3 "Parâmetro inválido!" -- "$data/example.txt" 1e-50 3

# Failures leave the last report in place. A file that cannot be read gets
# a second line: the file and the system's reason.
expect 4 "Impossível abrir arquivo!
$scratch/missing.txt: No such file or directory" -- "$scratch/missing.txt" 10 5
expect 6 "Aviso: Tempo de ciclo inválido!!!" -- "$data/example.txt" 5.9 5
printf '1\tA\t1\t2\n2\tB\t1\t1\n\n' >"$scratch/cycle.txt"
expect 17 "Há um ciclo de precedência entre os processos 1 e 2." -- "$scratch/cycle.txt" 10 5
expect 4 "Impossível abrir arquivo!
$scratch/work/balanceamento.txt: Operation not permitted" -- "$scratch/work/balanceamento.txt" 10 5
cmp -s "$scratch/work/balanceamento.txt" "$data/example_report.txt" || fail "a failed run changed the results file"

# The exact method: the report format on standard output and in the
# results file, and one line on standard error.
scholl=$data/scholl1993
expect 0 "Mínimo provado: 8 estações." -- "$scholl/JACKSON.IN2" 7 --exato
grep -c '^Estacao ' "$scratch/out" | grep -qx 8 || fail "--exato: not 8 stations in the report"
cmp -s "$scratch/out" "$scratch/work/balanceamento.txt" || fail "--exato: results file differs from the output"
grep -q "Tempo da estacao = 7.0000" "$scratch/out" || fail "--exato: station times missing"
expect 0 "Mínimo provado: 2 estações." -- "$data/example.txt" 10 --exato --limite-tempo 30
expect 0 "Mínimo provado: 2 estações." -- "$data/example.txt" 10 500 --exato
# ARC111 at 11570: the bounds say 13, the minimum is 13, and the search
# takes most of a second to find an assignment with 13.
expect 0 "Melhor solução encontrada: 14 estações; limite inferior: 13." -- "$scholl/ARC111.IN2" 11570 --exato --limite-tempo 0.1
grep -c '^Estacao ' "$scratch/out" | grep -qx 14 || fail "--exato stopped by its limit: no full report"
expect 6 "Aviso: Tempo de ciclo inválido!!!" -- "$scholl/JACKSON.IN2" 6 --exato
# Longer than the classic program's 200 tasks: SCHOLL's 297, at its published
# minimum (a cycle time whose proof takes a tenth of a second, not seconds as
# most of them do under the sanitizers).
expect 0 "Mínimo provado: 46 estações." -- "$scholl/SCHOLL.IN2" 1548 --exato
printf '1\tA\t-1\t-\n2\tB\t4\t1\n\n' >"$scratch/negative.txt"
expect 8 "O método exato requer tempos não negativos com no máximo seis casas decimais." -- "$scratch/negative.txt" 10 --exato
# The shortest cycle time for a number of stations.
expect 0 "Menor tempo de ciclo provado: 10.0000 (2 estações)." -- "$data/example.txt" --estacoes 2
grep -c '^Estacao ' "$scratch/out" | grep -qx 2 || fail "--estacoes 2: not 2 stations in the report"
cmp -s "$scratch/out" "$scratch/work/balanceamento.txt" || fail "--estacoes: results file differs from the output"
expect 0 "Menor tempo de ciclo provado: 6.0000 (9 estações)." -- "$data/example.txt" --estacoes 9
expect 0 "Menor tempo de ciclo provado: 7.0000 (8 estações)." -- "$scholl/JACKSON.IN2" --estacoes 8
printf '1\tA\t1.25\t-\n2\tB\t1.25\t1\n\n' >"$scratch/decimal.txt"
expect 0 "Menor tempo de ciclo provado: 2.5000 (1 estações)." -- "$scratch/decimal.txt" --estacoes 1
for bad in 0 -1 2.5 abc ""; do
  expect 3 "Parâmetro inválido!" -- "$data/example.txt" --estacoes "$bad"
done
expect 17 "Há um ciclo de precedência entre os processos 1 e 2." -- "$scratch/cycle.txt" --estacoes 2
expect 8 "O método exato requer tempos não negativos com no máximo seis casas decimais." -- "$scratch/negative.txt" --estacoes 2
for bad in "10 --estacoes 2" "--estacoes 2 --exato" "--estacoes 2 --seed 1"; do
  # shellcheck disable=SC2086
  "$tool" "$data/example.txt" $bad --work-dir "$scratch/work" >/dev/null 2>&1
  [ $? -eq 1 ] || fail "'$bad' should be a usage error"
done

# The classic method reads .IN2 files too.
expect 0 "" -- "$scholl/LUTZ2.IN2" 15 10 --seed 3
grep -q '^Estacao 34:' "$scratch/out" || fail ".IN2 with the classic method: fewer than 34 stations"
for bad in "--limite-tempo 5" "--exato --limite-tempo 0" "--exato --limite-tempo abc" "--exato --seed 1"; do
  # shellcheck disable=SC2086
  "$tool" "$data/example.txt" 10 $bad --work-dir "$scratch/work" >/dev/null 2>&1
  [ $? -eq 1 ] || fail "'$bad' should be a usage error"
done

# --restricoes: every form keeps the rules; a rule that the line
# contradicts, and rules that no assignment keeps, fail before any report.
printf '# linha de exemplo\nestacao 5 3\nseparados 1 2\n' >"$scratch/regras.restricoes"
for form in "10 100 --seed 2" "10 --exato" "--estacoes 3"; do
  # shellcheck disable=SC2086
  expect 0 "" -- "$data/example.txt" $form --restricoes "$scratch/regras.restricoes"
  awk '/^Estacao/ { s = $2 } /Processo 5\t/ { print s } /Processo [12]\t/ { print "1/2 " s }' "$scratch/out" \
    >"$scratch/where"
  [ "$(grep -v / "$scratch/where")" = "3:" ] || fail "--restricoes $form: task 5 not in station 3"
  [ "$(grep / "$scratch/where" | sort -u | wc -l)" -eq 2 ] || fail "--restricoes $form: tasks 1 and 2 share a station"
done
"$tool" "$data/example.txt" 10 --exato --restricoes "$scratch/regras.restricoes" --work-dir "$scratch/work" \
  --relatorio-pdf "$scratch/regras.pdf" --planilha "$scratch/regras.xlsx" >/dev/null 2>&1 ||
  fail "--restricoes --relatorio-pdf --planilha failed"
/usr/bin/python3 - "$scratch/regras.xlsx" <<'PYTHON' || fail "--restricoes --planilha: no sheet of the rules"
import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
rows = list(book["Restrições"].iter_rows(values_only=True))
assert rows[:3] == [("Linha", "Regra", "Mantida"), (2, "estacao 5 3", "sim"), (3, "separados 1 2", "sim")], rows
assert rows[4][1] == "Todas as regras de regras.restricoes são mantidas pelo balanceamento.", rows
PYTHON
pdftotext "$scratch/regras.pdf" - | tr -s ' \n' ' ' >"$scratch/regras.txt"
for text in "Restrições da linha" "As 2 regras de regras.restricoes, todas mantidas" "2 estacao 5 3" "3 separados 1 2"; do
  grep -qF "$text" "$scratch/regras.txt" || fail "--restricoes --relatorio-pdf: no '$text' in $(cat "$scratch/regras.txt")"
done
cp "$scratch/work/balanceamento.txt" "$scratch/kept"
printf 'juntos 1 9\n' >"$scratch/erradas.restricoes"
expect 19 "erradas.restricoes, linha 1: o processo 9 não existe na linha." -- "$data/example.txt" 10 --exato \
  --restricoes "$scratch/erradas.restricoes"
printf 'separados 1 2 3\n' >"$scratch/tres.restricoes"
expect 20 "Nenhuma atribuição em 2 estações mantém as restrições da linha (tres.restricoes)." -- "$data/example.txt" \
  --estacoes 2 --restricoes "$scratch/tres.restricoes"
[ ! -s "$scratch/out" ] || fail "rules not kept: a report was printed"
cmp -s "$scratch/work/balanceamento.txt" "$scratch/kept" || fail "failed runs with rules changed the results file"
expect 4 "Impossível abrir arquivo!
$scratch/nenhuma.restricoes: No such file or directory" -- "$data/example.txt" 10 5 \
  --restricoes "$scratch/nenhuma.restricoes"

# --modelos: every form balances the demand-weighted mean times and gives
# each model's station times after the report; a models file with a fault,
# or one that does not fit the line, fails before any report.
printf 'processo;Sedan;Hatch\ndemanda;3;1\n1;5;5\n2;4;4\n3;6;2\n4;2;7\n5;2;2\n' >"$scratch/mix.modelos"
for form in "10 100 --seed 2" "10 --exato" "--estacoes 2"; do
  # shellcheck disable=SC2086
  expect 0 "" -- "$data/example.txt" $form --modelos "$scratch/mix.modelos"
  grep -q "^	Processo 4	Tempo = 3.2500$" "$scratch/out" || fail "--modelos $form: task 4 without its mean time"
  [ "$(sed -n '/^Tempos das estacoes por modelo:$/,$p' "$scratch/out")" = "Tempos das estacoes por modelo:
Estacao	Sedan	Hatch
1	11.0000	7.0000
2	8.0000	13.0000
Demanda	3	1" ] || fail "--modelos $form: table '$(cat "$scratch/out")'"
  cmp -s "$scratch/out" "$scratch/work/balanceamento.txt" || fail "--modelos $form: results file differs"
done
# The PDF report has a page per model and the workbook a sheet per model.
"$tool" "$data/example.txt" 10 --exato --modelos "$scratch/mix.modelos" --work-dir "$scratch/work" \
  --relatorio-pdf "$scratch/modelos.pdf" --planilha "$scratch/modelos.xlsx" >/dev/null 2>&1 ||
  fail "--modelos --relatorio-pdf --planilha failed"
/usr/bin/python3 - "$scratch/modelos.xlsx" <<'PYTHON' || fail "--modelos --planilha: no sheet per model"
import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames[-2:] == ["Modelo Sedan", "Modelo Hatch"], book.sheetnames
rows = list(book["Modelo Hatch"].iter_rows(values_only=True))
assert [r[1] for r in rows[1:3]] == [7, 13], rows
PYTHON
pdftotext "$scratch/modelos.pdf" - | tr -s ' \n' ' ' >"$scratch/modelos.txt"
for text in "Modelo Sedan" "Carga das estações: Hatch" "Estações acima do tempo de ciclo 1 (estação 2)"; do
  grep -qF "$text" "$scratch/modelos.txt" || fail "--modelos --relatorio-pdf: no '$text' in $(cat "$scratch/modelos.txt")"
done
# --cada-modelo: each model within the cycle time, not only the mean (the
# mean fits two stations; Hatch needs a third).
for form in "10 100 --seed 2" "10 --exato"; do
  # shellcheck disable=SC2086
  expect 0 "" -- "$data/example.txt" $form --modelos "$scratch/mix.modelos" --cada-modelo
  sed -n '/^Tempos das estacoes por modelo:$/,$p' "$scratch/out" | awk -F '\t' '
    /^[0-9]/ { for (i = 2; i <= NF; ++i) if ($i > 10) bad = 1; ++rows }
    END { exit bad || rows != 3 }' || fail "--cada-modelo $form: a model above the cycle time: $(cat "$scratch/out")"
done
[ "$(cat "$scratch/err")" = "Mínimo provado: 3 estações." ] || fail "--cada-modelo --exato: '$(cat "$scratch/err")'"
expect 1 "O menor tempo de ciclo com cada modelo dentro do tempo de ciclo ainda não é oferecido; sem --cada-modelo, \
ele é provado para a média dos modelos." -- "$data/example.txt" --estacoes 2 --modelos "$scratch/mix.modelos" \
  --cada-modelo
expect 1 "" -- "$data/example.txt" 10 5 --cada-modelo
cp "$scratch/work/balanceamento.txt" "$scratch/kept"
printf 'processo;Sedan\ndemanda;0\n' >"$scratch/zero.modelos"
expect 21 "zero.modelos, linha 2: a demanda do modelo Sedan não é um número positivo: \"0\"." -- \
  "$data/example.txt" 10 5 --modelos "$scratch/zero.modelos"
printf 'processo;Sedan\ndemanda;1\n1;5\n2;4\n3;6\n4;2\n' >"$scratch/short.modelos"
expect 21 "short.modelos: o processo 5 da linha não está no arquivo." -- "$data/example.txt" --estacoes 2 \
  --modelos "$scratch/short.modelos"
cmp -s "$scratch/work/balanceamento.txt" "$scratch/kept" || fail "failed runs with models changed the results file"

# Usage.
"$tool" >/dev/null 2>&1; [ $? -eq 1 ] || fail "no arguments should exit 1"
"$tool" --help >/dev/null 2>&1 || fail "--help should exit 0"

# Permissions, as an unprivileged user.
as_user() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
fi
mkdir "$scratch/userwork" "$scratch/locked"
cp "$data/example.txt" "$scratch/readonly.txt"
cp "$data/example.txt" "$scratch/unreadable.txt"
chmod 444 "$scratch/readonly.txt"
chmod 000 "$scratch/unreadable.txt"
chmod 555 "$scratch/locked"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$scratch/userwork"

as_user "$tool" "$scratch/readonly.txt" 10 100 --seed 1 --work-dir "$scratch/userwork" >"$scratch/out" 2>"$scratch/err" \
  || fail "a write-protected line file could not be balanced: $(cat "$scratch/err")"
cmp -s "$scratch/out" "$data/example_report.txt" || fail "write-protected line file: wrong report"
as_user "$tool" "$scratch/unreadable.txt" 10 100 --work-dir "$scratch/userwork" >/dev/null 2>"$scratch/err"
[ $? -eq 4 ] || fail "an unreadable line file should exit 4"
[ "$(cat "$scratch/err")" = "Impossível abrir arquivo!
$scratch/unreadable.txt: Permission denied" ] || fail "unreadable line file: message '$(cat "$scratch/err")'"
# The reason in the user's language. (Run as this user: the compiled
# locale may lie in a directory the unprivileged user cannot read.)
if [ -n "${LOCPATH:-}" ] && [ -d "$LOCPATH/pt_BR.UTF-8" ] && [ -f /usr/share/locale/pt_BR/LC_MESSAGES/libc.mo ]; then
  LC_ALL=pt_BR.UTF-8 "$tool" "$scratch/missing.txt" 10 100 --work-dir "$scratch/work" >/dev/null 2>"$scratch/err"
  [ "$(sed -n 2p "$scratch/err")" = "$scratch/missing.txt: Arquivo ou diretório inexistente" ] \
    || fail "missing line file in Portuguese: '$(cat "$scratch/err")'"
else
  echo "SKIP: no pt_BR locale or translation here; the reason in Portuguese is not checked"
fi
as_user "$tool" "$data/example.txt" 10 100 --work-dir "$scratch/locked" >/dev/null 2>"$scratch/err"
[ $? -eq 4 ] || fail "a read-only work directory should exit 4"
[ "$(head -n 1 "$scratch/err")" = "Impossível abrir arquivo!" ] || fail "read-only work directory: message"
grep -q "^$scratch/locked: " "$scratch/err" || fail "read-only work directory: the cause is not named"
# A work directory that cannot be created.
"$tool" "$data/example.txt" 10 100 --work-dir "$data/example.txt/trabalho" >/dev/null 2>"$scratch/err"
[ $? -eq 4 ] || fail "an uncreatable work directory should exit 4"
grep -q "^$data/example.txt/trabalho: Not a directory" "$scratch/err" || fail "uncreatable work directory: $(cat "$scratch/err")"

# A summary file that cannot be written fails a run that balanced: the
# results file's status, with the file named (the report is printed first).
"$tool" "$data/example.txt" 10 100 --seed 1 --work-dir "$scratch/work" --resumo "$data/example.txt/resumo.csv" \
  >"$scratch/out" 2>"$scratch/err"
[ $? -eq 7 ] || fail "an unwritable summary file should exit 7"
cmp -s "$scratch/out" "$data/example_report.txt" || fail "unwritable summary file: the report was not printed"
[ "$(cat "$scratch/err")" = "Impossível abrir arquivo!
$data/example.txt/resumo.csv: Not a directory" ] || fail "unwritable summary file: message '$(cat "$scratch/err")'"

# --planilha: the stations as a .csv file for a Portuguese-language
# spreadsheet, after each method; other names are refused.
bom=$(printf '\357\273\277')
titles="${bom}Estação;Processo;Descrição;Tempo;Tempo da estação;Tempo ocioso;Parte do ciclo (%)"
for method in "10 100 --seed 1" "10 --exato" "--estacoes 2"; do
  # shellcheck disable=SC2086
  "$tool" "$data/example.txt" $method --work-dir "$scratch/work" --planilha "$scratch/estacoes.csv" >/dev/null 2>&1 ||
    fail "--planilha with $method failed"
  [ "$(head -n 1 "$scratch/estacoes.csv" | tr -d '\r')" = "$titles" ] || fail "--planilha with $method: titles"
  [ "$(grep -c '^[12];[1-5];[A-E];[0-9],0000;10,0000;0,0000;100,00' "$scratch/estacoes.csv")" -eq 5 ] ||
    fail "--planilha with $method: $(cat "$scratch/estacoes.csv")"
  rm -f "$scratch/estacoes.csv"
done
# The workbook, read back: the stations, the figures and the line's tasks.
"$tool" "$data/example.txt" 10 --exato --work-dir "$scratch/work" --planilha "$scratch/linha.xlsx" >/dev/null 2>&1 ||
  fail "--planilha .xlsx failed"
/usr/bin/python3 - "$scratch/linha.xlsx" <<'PYTHON' || fail "--planilha .xlsx: the workbook does not read back"
import sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["Estações", "Indicadores", "Processos"], book.sheetnames
rows = list(book["Estações"].iter_rows(values_only=True))
assert rows[0] == ("Estação", "Processo", "Descrição", "Tempo", "Tempo da estação", "Tempo ocioso",
                   "Parte do ciclo (%)"), rows[0]
assert len(rows) == 6 and sorted(r[1] for r in rows[1:]) == [1, 2, 3, 4, 5], rows
assert all(r[4] == 10 and r[5] == 0 and r[6] == 100 for r in rows[1:]), rows
figures = dict(book["Indicadores"].iter_rows(min_row=2, values_only=True))
assert figures["Estações usadas"] == 2 and figures["Limite inferior provado"] == 2, figures
assert figures["Tempo de ciclo"] == 10 and figures["Soma dos tempos"] == 20, figures
tasks = list(book["Processos"].iter_rows(min_row=2, values_only=True))
assert tasks == [(1, "A", 5, "-"), (2, "B", 4, "-"), (3, "C", 6, "-"), (4, "D", 3, "1"), (5, "E", 2, "2,3")], tasks
PYTHON
expect 1 "" -- "$data/example.txt" 10 100 --planilha "$scratch/estacoes.ods"

# --relatorio-pdf: the windows' report, drawn without a display; standard
# error holds only the tool's own line.
"$tool" "$data/example.txt" 10 --exato --work-dir "$scratch/work" --relatorio-pdf "$scratch/relatorio.pdf" \
  >/dev/null 2>"$scratch/err" || fail "--relatorio-pdf failed"
[ "$(cat "$scratch/err")" = "Mínimo provado: 2 estações." ] || fail "--relatorio-pdf: stderr '$(cat "$scratch/err")'"
pdftotext "$scratch/relatorio.pdf" - | tr -s ' \n' ' ' >"$scratch/relatorio.txt"
for text in "Linha de montagem: example.txt" "Método exato. Mínimo provado: 2 estações." "Estações usadas" \
  "Diagrama de precedência"; do
  grep -qF "$text" "$scratch/relatorio.txt" || fail "--relatorio-pdf: no '$text' in $(cat "$scratch/relatorio.txt")"
done
[ ! -e "$scratch/estacoes.ods" ] || fail "--planilha wrote a file it does not know"

[ "$failures" -eq 0 ] && echo "all batch tool checks passed"
exit "$failures"
