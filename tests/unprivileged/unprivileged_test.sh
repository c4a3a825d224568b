#!/usr/bin/env bash
# The serial-port and printing tests as an ordinary account: run as root, it copies the test
# programs into a folder of the account's own (nobody unless KORVA_TEST_ACCOUNT says) and runs
# them there as that account, with an ordinary PATH, HOME and TMPDIR, against the suite's
# cluster. Run as an ordinary account, there is nothing to add: the suite already runs so.
# Usage: tests/unprivileged/unprivileged_test.sh PROGRAM...
set -euo pipefail
[ $# -gt 0 ] || { echo "uso: unprivileged_test.sh PROGRAMA..." >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the suite already runs as the ordinary account $(id -un)"
    exit 77
fi
account=${KORVA_TEST_ACCOUNT:-nobody}
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
mkdir "$base/bin" "$base/tmp" "$base/log"
for p in "$@"; do cp "$p" "$base/bin/"; done
chown -R "$account:" "$base"
chmod 700 "$base"

# The cluster's connection string, read here: the account may not enter the build folder.
pg=${KORVA_PG:-}
if [ -z "$pg" ] && [ -n "${KORVA_PG_DIR:-}" ] && [ -f "$KORVA_PG_DIR/conninfo" ]; then
    pg=$(cat "$KORVA_PG_DIR/conninfo")
fi
environment=(HOME="$base" TMPDIR="$base/tmp" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8
    KORVA_PG="$pg")
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && environment+=("$v=${!v}")
done

# The programs run side by side, each into its own log.
pids=()
for p in "$@"; do
    name=$(basename "$p")
    (cd "$base" && runuser -u "$account" -- env -i "${environment[@]}" "$base/bin/$name" \
        --gtest_brief=1 >"$base/log/$name" 2>&1) &
    pids+=($!)
done
status=0 i=0
for p in "$@"; do
    name=$(basename "$p")
    if wait "${pids[$i]}"; then
        echo "ok: $name as $account"
    else
        echo "FAIL: $name as $account" >&2
        cat "$base/log/$name" >&2
        status=1
    fi
    i=$((i + 1))
done
exit $status
