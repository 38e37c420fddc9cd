#!/usr/bin/env bash
# Memory that runs out, in every phase of a run: before the terminal is taken (the modes that
# need none, and the demonstration's start), while the terminal is set up, and while the
# screens run. Each run either works or ends with a reason ("Out of memory" and status 1, or
# a start that cannot go on and status 2), never with an abort or a crash signal, and the
# terminal's modes are those before it. The limits are found by sweeping the address space
# upwards from below what the loader needs, so that each phase is met whatever the build.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

[ -n "$E2E_ASAN" ] && e2e_skip "the sanitizers' shadow memory does not fit an address-space limit"
# clang links the AddressSanitizer runtime into the program itself
nm -D "$E2E_BIN" 2>/dev/null | grep -q ' __asan_init$' &&
    e2e_skip "the sanitizers' shadow memory does not fit an address-space limit"
command -v prlimit >/dev/null 2>&1 || e2e_skip "prlimit (util-linux) is not installed"

# ---- The modes without a terminal ----
# limit_run KB ARG...: the program under an address-space limit of KB; sets STATUS and ERR.
limit_run() {
    local kb=$1
    shift
    (ulimit -v "$kb" && exec "$E2E_BIN" "$@") </dev/null >/dev/null 2>"$E2E_SCRATCH/err"
    STATUS=$?
    ERR=$(tr '\n' ' ' <"$E2E_SCRATCH/err")
}
for mode in "--search black cutworm" "--check" "--help"; do
    ran_out=0 worked=0
    # Steps of 25 KB: the limits where --help runs out of memory, above what the loader needs
    # and below what the program needs, span only about 90 KB, which moves with the build.
    for kb in $(seq 3000 25 9000); do
        # shellcheck disable=SC2086
        limit_run "$kb" --data-dir "$E2E_DATA" $mode
        [ "$mode" = --help ] && limit_run "$kb" --help
        case $STATUS in
            127) continue ;;  # the loader itself found no room: the program never ran
            0) worked=$((worked + 1)) ;;
            1)
                case $ERR in
                    *"norvalix: Out of memory"*) ran_out=$((ran_out + 1)) ;;
                    *) [ "$mode" = --check ] || e2e_fail "$mode under $kb KB: status 1: $ERR" ;;
                esac
                ;;
            *) e2e_fail "$mode under $kb KB: status $STATUS: $ERR" ;;
        esac
        case $ERR in *terminate*|*Aborted*) e2e_fail "$mode under $kb KB aborted: $ERR" ;; esac
    done
    [ "$ran_out" -gt 0 ] && [ "$worked" -gt 0 ] ||
        e2e_fail "$mode: the sweep met no run that ran out of memory or none that worked"
    e2e_pass "$mode under every limit works or says \"Out of memory\" with status 1"
done

# ---- The demonstration's start ----
# Each limit ends the run before or while the terminal is set up, or lets it reach the intro.
# The clock is not sped up here: a library preloaded is one more the loader may find no room
# for, and the loader, which runs before the program, may then fail by a crash.
kb=3500
ended=0 reached=0 seen=""
while [ "$kb" -le 9000 ] && [ "$reached" = 0 ]; do
    E2E_PRELOAD="" e2e_start_wrapped "start-$kb" 'ulimit -c 0' "ulimit -v $kb"
    deadline=$((SECONDS + E2E_TIMEOUT))
    while [ ! -e "$E2E_RUN/after" ] && ! e2e_capture | grep -q "Press ENTER to continue:"; do
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "under $kb KB the start neither ended nor went on"
        sleep "$E2E_POLL"
    done
    if [ -e "$E2E_RUN/after" ]; then
        E2E_STATUS=$(cat "$E2E_RUN/status")
        seen+=" $kb:$E2E_STATUS"
        screen=$(e2e_capture | tr '\n' ' ')
        case $E2E_STATUS in
            127) ;;
            1) case $screen in
                   *"norvalix: Out of memory"*) ended=$((ended + 1)) ;;
                   *) e2e_fail "under $kb KB: status 1 without \"Out of memory\": $screen" ;;
               esac ;;
            2) case $screen in
                   *"norvalix: "*) ended=$((ended + 1)) ;;
                   *) e2e_fail "under $kb KB: status 2 without a reason: $screen" ;;
               esac ;;
            *) e2e_fail "under $kb KB the start ended with status $E2E_STATUS: $screen" ;;
        esac
        cmp -s "$E2E_RUN/before" "$E2E_RUN/after" ||
            e2e_fail "under $kb KB the terminal modes were not restored"
    else
        reached=1
    fi
    e2e_stop
    kb=$((kb + 50))
done
[ "$ended" -gt 0 ] && [ "$reached" = 1 ] ||
    e2e_fail "the sweep of the start met no start that ran out ($ended) or none that went on"
e2e_pass "each start under a limit ends with a reason and the modes restored, or goes on (KB:status$seen)"

# ---- The screens ----
# At the main menu the limit is put at what the program holds: the next allocation fails.
e2e_start_wrapped running 'ulimit -c 0'
e2e_wait_for "Press ENTER to continue:" "the intro prompt"
e2e_enter
e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"
held=$(awk '/^VmSize:/ { print $2 }' "/proc/$E2E_PID/status")
prlimit --pid "$E2E_PID" --as=$((held * 1024)) || e2e_fail "cannot limit the running program"
e2e_type 6
e2e_enter
e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu"
e2e_type 2
e2e_enter
e2e_wait_for_exit
e2e_expect_status 1
e2e_wait_for "norvalix: Out of memory" "the line on standard error"
e2e_expect_modes_restored
e2e_expect_terminal_usable
e2e_pass "memory that runs out while the screens run ends with \"Out of memory\", the terminal restored"
