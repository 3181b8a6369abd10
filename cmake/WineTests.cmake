# The tests driving the Windows programs under Wine (the windows-tests preset): how a program of
# another platform is started, and the one Wine server the tests share.

# launcher_command(<variable> <command>...): the words that start a program under test, with
# COLLECTION_LAUNCHER_ENVIRONMENT set for them; empty when <command> is. The programs are
# started with execv, which needs the launcher's full path: Debian keeps wine64 in
# /usr/lib/wine, outside PATH.
function(launcher_command variable)
    set(command ${ARGN})
    if(command)
        list(POP_FRONT command launcherProgram)
        find_program(launcherPath ${launcherProgram} HINTS /usr/lib/wine REQUIRED NO_CACHE)
        set(command ${launcherPath} ${command})
        if(COLLECTION_LAUNCHER_ENVIRONMENT)
            find_program(envPath env REQUIRED NO_CACHE)
            set(command ${envPath} ${COLLECTION_LAUNCHER_ENVIRONMENT} ${command})
        endif()
    endif()
    set(${variable} ${command} PARENT_SCOPE)
endfunction()

# add_wine_server_fixture(<fixture> <wine> <program>): the tests <fixture>_start and
# <fixture>_stop, which set up and end the fixture <fixture>: one Wine server kept for the whole
# run, in the prefix that COLLECTION_LAUNCHER_ENVIRONMENT names, with Wine's services started by
# a first run of <program> (a Windows program that reads nothing) under <wine>. And the test
# <fixture>_start_recovers, of how a start recovers.
#
# Debian's Wine server ends as soon as its last program does, and each new server starts Wine's
# service processes, which keep the standard error of the program that started them open, so a
# test's pipe would never close: hence one server for the run. The first start also makes the
# prefix (a few seconds); cmake/wine_server.sh says how a start that fails is recovered.
function(add_wine_server_fixture fixture wine program)
    find_program(winePath ${wine} HINTS /usr/lib/wine REQUIRED NO_CACHE)
    find_program(wineserverPath wineserver HINTS /usr/lib/wine REQUIRED NO_CACHE)
    find_program(bashPath bash REQUIRED NO_CACHE)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine_server.sh)
    add_test(NAME ${fixture}_start COMMAND ${bashPath} ${script} start ${wineserverPath} ${winePath} ${program})
    add_test(NAME ${fixture}_stop COMMAND ${bashPath} ${script} stop ${wineserverPath})
    set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 600)
    set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture})
    set_tests_properties(${fixture}_start ${fixture}_stop PROPERTIES ENVIRONMENT "${COLLECTION_LAUNCHER_ENVIRONMENT}")

    # The start recovers, in a prefix of its own: given the half-made prefix that a start cut off
    # halfway used to leave (its Windows folder missing, and marked as up to date, so that Wine
    # never completes it and no program finds kernel32.dll) and a server still running for it,
    # it ends that server, makes the prefix anew and runs a program in it.
    add_test(NAME ${fixture}_start_recovers COMMAND ${bashPath} -c [[
        script=$1 wineserver=$2 wine=$3 program=$4
        rm -rf "$WINEPREFIX" "$WINEPREFIX.new"
        mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c"
        ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
        inf=/usr/share/wine/wine.inf
        [ ! -f "$inf" ] || stat -c %Y "$inf" >"$WINEPREFIX/.update-timestamp"
        "$wineserver" -p60 </dev/null >/dev/null 2>&1 || { echo "cannot start the stray server"; exit 1; }
        status=0
        bash "$script" start "$wineserver" "$wine" "$program" || status=1
        [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] || { echo "no kernel32.dll"; status=1; }
        bash "$script" stop "$wineserver"
        rm -rf "$WINEPREFIX"
        exit $status
        ]] sh ${script} ${wineserverPath} ${winePath} ${program})
    set_tests_properties(${fixture}_start_recovers PROPERTIES TIMEOUT 600
        ENVIRONMENT "${COLLECTION_LAUNCHER_ENVIRONMENT};WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/${fixture}-recovery")
endfunction()
