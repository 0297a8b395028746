# Names the step a script is in, so that when a command fails under set -e
# the script ends by saying which step failed and where to look. Sourced by
# the run and test scripts.
current_step=""
step() { current_step=$1; }
step_done() { current_step=""; }
report_failed_step() {
  status=$?
  if [ "$status" -ne 0 ] && [ -n "$current_step" ]; then
    echo "" >&2
    echo "$0: falhou o passo \"$current_step\" (status $status)." >&2
    echo "A causa está na mensagem logo acima; corrija-a e rode o mesmo comando de novo." >&2
  fi
}
trap report_failed_step EXIT
