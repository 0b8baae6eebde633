# Sourced by the window tests, which set $korvane (the program) and $work (a scratch folder).
#   prepare_work           $work made afresh with a home of its own, so the game's files stay
#                          there; no sound device is looked for.
#   start_xvfb WxH         a virtual X server on a display it picks itself and reports once it is
#                          ready (-displayfd), so a test never drives an X server that belongs to
#                          someone else; exports DISPLAY, and fails the test when the server does
#                          not start. On exit the server is stopped, and the game too while
#                          $korvane_pid names it.
#   start_korvane ARGS...  the game in its window, started in $work; sets korvane_pid and wid.
#   wait_for_exit [WHAT]   the game ends within five seconds with status 0; WHAT names the
#                          failure when it goes on running.

fail() { echo "FAIL: $*" >&2; exit 1; }

prepare_work() {
    rm -rf "$work"
    mkdir -p "$work/home"
    export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    export SDL_AUDIODRIVER=dummy
}

start_xvfb() {
    : > "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    xvfb=$!
    korvane_pid=""
    trap stop_xvfb EXIT
    local number=""
    for _ in $(seq 100); do
        number="$(tr -dc 0-9 < "$work/display" || true)"
        [ -n "$number" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$number" ] || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log" 2>/dev/null)"
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended at once"
    export DISPLAY=":$number"
}

stop_xvfb() {
    [ -n "$korvane_pid" ] && kill "$korvane_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}

start_korvane() {
    (cd "$work" && exec "$korvane" "$@") > "$work/korvane.log" 2>&1 &
    korvane_pid=$!
    wid="$(timeout 20 xdotool search --sync --name '^Korvane$' | head -n 1 || true)"
    [ -n "$wid" ] || fail "no window"
    xdotool windowfocus --sync "$wid" || true
}

wait_for_exit() {
    for _ in $(seq 50); do kill -0 "$korvane_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$korvane_pid" 2>/dev/null && fail "${1:-still running}"
    local status=0
    wait "$korvane_pid" || status=$?
    korvane_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
}
