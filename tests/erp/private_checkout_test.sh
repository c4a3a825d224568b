#!/usr/bin/env bash
# A checkout inside a private (0700) folder: its cluster starts, takes the ERP database, answers,
# stops and is removed, with the scripts called as the README calls them. Run as root it checks
# root and an ordinary account; otherwise the calling account.
# Usage: tests/erp/private_checkout_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "${1:?usage: private_checkout_test.sh SOURCE_DIR}" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

who="" base="" copy=""
run() { if [ -n "$who" ]; then runuser -u "$who" -- "$@"; else "$@"; fi; }
# Whatever happens, the cluster and the copy go.
cleanup() {
    [ -n "$base" ] || return 0
    run "$copy/scripts/pg" remove >/dev/null 2>&1 || true
    rm -rf "$base"
    base=""
}
trap cleanup EXIT

# Runs the checks as the account $1 ("" for the caller) in a fresh private folder.
check_as() {
    who=$1
    base=$(mktemp -d)
    chmod 700 "$base"
    copy=$base/checkout
    mkdir "$copy"
    cp -R "$src/scripts" "$src/erp" "$copy/"
    if [ -n "$who" ]; then chown -R "$who:" "$base"; fi

    local conninfo status
    conninfo=$(run "$copy/scripts/pg" start | tail -n 1) || fail "${who:-caller}: pg start"
    [[ "$conninfo" == host=* ]] || fail "${who:-caller}: pg start printed '$conninfo'"
    [ "$(cat "$copy/build/pg/conninfo")" = "$conninfo" ] || fail "conninfo file differs"
    [ "$(run "$copy/scripts/pg" conninfo)" = "$conninfo" ] || fail "pg conninfo differs"
    run "$copy/scripts/pg" status >/dev/null || fail "${who:-caller}: not running after start"

    local db
    db=$(run "$copy/scripts/erpdb" create korva_private --demo | tail -n 1) \
        || fail "${who:-caller}: erpdb create"
    [ "$(run psql "$db" -X -At -c "SELECT dummy FROM dual")" = X ] || fail "no answer from $db"
    # The string printed is the application's login, not the superuser's.
    [ "$(run psql "$db" -X -At -c "SELECT current_user")" = korva ] || fail "$db is not korva's"
    run "$copy/scripts/erpdb" drop korva_private >/dev/null || fail "erpdb drop"

    run "$copy/scripts/pg" stop >/dev/null
    status=0
    run "$copy/scripts/pg" status >/dev/null || status=$?
    [ "$status" -eq 3 ] || fail "${who:-caller}: pg status after stop gave $status"
    run "$copy/scripts/pg" remove >/dev/null
    [ ! -e "$copy/build/pg/conninfo" ] || fail "conninfo left after remove"
    echo "ok: ${who:-$(id -un)} in $base"
    cleanup
}

check_as ""
if [ "$(id -u)" -eq 0 ]; then
    check_as nobody
fi
