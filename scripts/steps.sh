# Names the step a script is in, so that when a command fails under set -e
# the script ends by saying which step failed and where to look; and prints
# how long each step took, so the slow ones show. Sourced by the run and
# test scripts.
current_step=""
step_started=$(date +%s)
script_started=$step_started
step_time() {
  if [ -n "$current_step" ]; then
    now=$(date +%s)
    echo "-- passo \"$current_step\": $((now - step_started)) s (total $((now - script_started)) s)"
  fi
}
step() { step_time; current_step=$1; step_started=$(date +%s); }
step_done() { step_time; current_step=""; }
report_failed_step() {
  status=$?
  if [ "$status" -ne 0 ] && [ -n "$current_step" ]; then
    echo "" >&2
    echo "$0: falhou o passo \"$current_step\" (status $status)." >&2
    echo "A causa está na mensagem logo acima; corrija-a e rode o mesmo comando de novo." >&2
  fi
}
trap report_failed_step EXIT
