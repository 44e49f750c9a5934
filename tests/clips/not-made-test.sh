#!/usr/bin/env bash
# A clip the local ffmpeg cannot make: the clip script records the tool's failure and goes on,
# clips made from it say so too, the build's stamp is not touched, and a test that needs the
# clip is skipped with the tool's words (never passed).
#   not-made-test.sh CLIPS-SOURCE-DIR DEVICE-TESTS-BINARY
set -euo pipefail
here=$1 device_tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# An ffmpeg that dies as Debian 12's 5.1.9 does on an rpza encode, and runs otherwise.
mkdir "$work/bin"
cat >"$work/bin/ffmpeg" <<'FAKE'
#!/usr/bin/env bash
for arg in "$@"; do
  if [ "$arg" = rpza ]; then
    echo "malloc_consolidate(): invalid chunk size" >&2
    kill -ABRT $$
  fi
done
exec /usr/bin/ffmpeg "$@"
FAKE
chmod +x "$work/bin/ffmpeg"

mkdir -p "$work/clips/matrix"
(
  cd "$work/clips/matrix"
  PATH="$work/bin:$PATH"
  . "$here/clip-common.sh"
  mk mov-rpza.mov -f lavfi -i testsrc=size=160x120:rate=25:duration=0.2 -c:v rpza
  mk good.avi -f lavfi -i testsrc=size=160x120:rate=25:duration=0.2 -c:v mjpeg
  derived cut.mov mov-rpza.mov head -c 100
  all_made .matrix-stamp
) 2>"$work/warnings" || fail "the clip script stopped on a clip it could not make"

cd "$work/clips/matrix"
[ -s good.avi ] || fail "the clip after the failure was not made"
[ ! -e mov-rpza.mov ] && [ ! -e mov-rpza.mov.tmp.mov ] || fail "a failed clip left a file"
grep -q 'ffmpeg .* was killed by signal 6 (ABRT): malloc_consolidate(): invalid chunk size' \
  mov-rpza.mov.failed || fail "the failure does not name the tool's: $(cat mov-rpza.mov.failed)"
grep -q 'made from mov-rpza.mov, which was not made: ffmpeg' cut.mov.failed ||
  fail "a clip made from a failed one does not say why: $(cat cut.mov.failed)"
[ ! -e .matrix-stamp ] || fail "the stamp was touched although a clip is missing"
grep -q 'test clip mov-rpza.mov not made' "$work/warnings" || fail "the build log says nothing"

# The matrix row of that clip is a skip that names the failure.
output=$(REELVANE_TEST_CLIPS_DIR="$work/clips" QT_QPA_PLATFORM=offscreen "$device_tests" \
  --gtest_filter='Clips/CodecMatrix.*/mov_rpza_mov' 2>&1) || fail "the row did not pass as a skip: $output"
grep -q '\[  SKIPPED \] 1 test' <<<"$output" || fail "the row was not skipped: $output"
grep -q 'matrix/mov-rpza.mov could not be made here: ffmpeg .*malloc_consolidate' <<<"$output" ||
  fail "the skip does not name the tool's failure: $output"
echo "ok"
