# The expectations of the shell-script tests (Wine end to end, the
# packages). Source it; end the test with checks_done, which prints the
# counts and fails when a check failed.
passed=0
failed=0

# check NAME GOT WANT: one expectation.
check() {
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
        echo "ok   $1"
    else
        failed=$((failed + 1))
        echo "FAIL $1"
        echo "     got:  $2"
        echo "     want: $3"
    fi
}
section() { echo "== [${SECONDS}s] $1"; }
checks_done() {
    echo "$passed passed, $failed failed"
    echo "(${SECONDS}s)"
    [ "$failed" -eq 0 ]
}
