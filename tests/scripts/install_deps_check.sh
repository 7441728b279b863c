#!/usr/bin/env bash
# The install script names real Debian packages only, and on a machine that
# has them all it returns at once: no package lists updated, nothing
# installed. A name that dpkg never reports installed (a virtual package, a
# name no archive has) would make every run update and install.
#   install_deps_check.sh SOURCE_DIR
# Exit status 77 (skipped) where there is no dpkg, or where real packages are
# merely missing (the second half needs them all).
set -euo pipefail
root=$1
script=$root/scripts/install-deps.sh
command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null || {
  echo "SKIP: no dpkg on this machine"
  exit 77
}

# The names as the script lists them.
packages=()
eval "$(sed -n '/^packages=(/,/^)/p' "$script")"
[ ${#packages[@]} -gt 10 ] || { echo "the package list of $script was not found"; exit 1; }

failed=0 missing=()
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    continue
  fi
  if apt-cache show --no-all-versions "$p" 2>/dev/null | grep -qx "Package: $p"; then
    missing+=("$p")
  else
    echo "not a real package: $p ($(apt-cache policy "$p" 2>&1 | tr -s ' \n' ' '))"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: real packages not installed here: ${missing[*]}"
  exit 77
fi

# Everything is there: the script must not reach apt-get (nor sudo), which
# stand-ins on the PATH record.
stubs=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-check.XXXXXX")
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done
start=$(date +%s%N)
rc=0
PATH="$stubs:$PATH" bash "$script" || rc=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
if [ -e "$stubs/called" ]; then
  echo "with every package installed the script still ran:"
  cat "$stubs/called"
  exit 1
fi
[ "$rc" -eq 0 ] || { echo "install-deps.sh ended with $rc with every package there"; exit 1; }
echo "${#packages[@]} real packages, all installed; the script returned in $took ms"
