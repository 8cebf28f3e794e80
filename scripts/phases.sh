# Sourced by the test scripts: `phase NAME COMMAND...` runs the command, prints how long it took, and keeps
# the line for phase_summary, which prints every phase's time together (the scripts call it on exit, so a
# failed run shows where its time went too). Returns the command's status.
phase_lines=()

phase() {
    local name=$1
    shift
    local start=$SECONDS status=0
    "$@" || status=$?
    local took=$((SECONDS - start))
    local line
    line=$(printf '%-44s %3d min %02d s' "$name" $((took / 60)) $((took % 60)))
    [ "$status" = 0 ] || line="$line (failed)"
    phase_lines+=("$line")
    echo "== $line"
    return $status
}

phase_summary() {
    [ ${#phase_lines[@]} -gt 0 ] || return 0
    echo "Time of each phase ($1):"
    printf '  %s\n' "${phase_lines[@]}"
}
