#!/usr/bin/env bash
# The one Wine server that the tests of the Windows programs share, and the prefix it runs in.
#
#   wine_server.sh start WINESERVER WINE PROGRAM    WINEPREFIX names the prefix
#   wine_server.sh stop WINESERVER
#
# start makes sure the prefix works, starts a server that is kept for the whole run, and starts
# Wine's service processes by a first run of PROGRAM (a Windows program that reads nothing), its
# output going nowhere: the services keep open the standard error of the program that started
# them, so a test's pipe would never close. stop ends the server and waits until it is gone.
#
# A start that fails is tried again, each time after the prefix's server (and any left from a
# start that was cut off) has been ended. A prefix is made in a folder beside its place and moved
# there only once a program has run in it, so a start cut off halfway never leaves a half-made
# prefix where the next run would take it for a whole one. A prefix in place in which PROGRAM
# cannot run (made by an older start, or damaged since) is removed and made anew.
set -u

attempts=3

ended_server() {  # PREFIX: ends the server of PREFIX, if one runs, and waits until it is gone
    [ -d "$1" ] || return 0
    WINEPREFIX=$1 timeout 30 "$wineserver" -k >/dev/null 2>&1
    WINEPREFIX=$1 timeout 30 "$wineserver" -w >/dev/null 2>&1 ||
        WINEPREFIX=$1 timeout 30 "$wineserver" -k9 >/dev/null 2>&1
    return 0
}

ran_program() {  # PREFIX: runs PROGRAM once in PREFIX
    WINEPREFIX=$1 timeout 60 "$wine" "$program" </dev/null >/dev/null 2>&1
}

made_prefix() {  # makes the prefix beside its place, tries it, and moves it into place
    rm -rf "$aside"
    echo "making the Wine prefix in $aside"
    # Without Mono and Gecko, which no test needs: Wine would only say that they are missing.
    if ! WINEPREFIX=$aside WINEDLLOVERRIDES="mscoree,mshtml=" timeout 120 "$wine" wineboot --init \
        </dev/null >"$log" 2>&1; then
        echo "wineboot failed:"
        tail -n 5 "$log"
        ended_server "$aside"
        return 1
    fi
    # The server writes the registry as it ends.
    WINEPREFIX=$aside timeout 60 "$wineserver" -w >/dev/null 2>&1
    if ! ran_program "$aside"; then
        echo "the new prefix does not run $program"
        ended_server "$aside"
        return 1
    fi
    ended_server "$aside"
    rm -rf "$prefix" && mv "$aside" "$prefix" && echo "moved into place: $prefix"
}

started() {  # starts the shared server in the prefix and Wine's services with it
    if ! WINEPREFIX=$prefix "$wineserver" -p60 </dev/null >/dev/null 2>&1; then
        echo "cannot start a Wine server for $prefix"
        return 1
    fi
    if ! ran_program "$prefix"; then
        echo "cannot run $program under Wine in $prefix: the prefix will be made anew"
        ended_server "$prefix"
        rm -rf "$prefix"
        return 1
    fi
}

case ${1:-} in
start)
    [ $# -eq 4 ] || { echo "usage: $0 start WINESERVER WINE PROGRAM" >&2; exit 2; }
    wineserver=$2 wine=$3 program=$4
    ;;
stop)
    [ $# -eq 2 ] || { echo "usage: $0 stop WINESERVER" >&2; exit 2; }
    wineserver=$2
    ;;
*)
    echo "usage: $0 start|stop ..." >&2
    exit 2
    ;;
esac
prefix=${WINEPREFIX:?WINEPREFIX names the prefix}
prefix=${prefix%/}
aside=$prefix.new

if [ "$1" = stop ]; then
    ended_server "$prefix"
    exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in $(seq "$attempts"); do
    ended_server "$prefix"
    ended_server "$aside"
    if [ -d "$prefix" ] || made_prefix; then
        started && exit 0
    fi
    echo "Wine start $attempt of $attempts failed"
done
rm -rf "$aside"
echo "cannot start Wine in $prefix" >&2
exit 1
