#!/bin/sh
# The header check's compiler launcher: runs the compile command given with
# -fsyntax-only, so that each header is parsed and checked, which is all
# the check needs and quicker than a full compile (by a tenth to a fifth
# here). The object file the build expects is then left empty.
set -eu
object=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then object=$argument; fi
  previous=$argument
done
"$@" -fsyntax-only
: >"$object"
