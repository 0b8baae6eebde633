# Sourced by the window tests. start_xvfb WIDTHxHEIGHT starts a virtual X server on a display it
# picks itself and reports once it is ready (-displayfd), so a test never drives an X server
# that belongs to someone else, and exports DISPLAY; it fails the test when the server does not
# start. On exit the server is stopped, and the game too when $korvane_pid names it. The caller
# sets $work (a scratch folder) and defines fail.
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
