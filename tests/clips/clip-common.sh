# Shared by the clip scripts (sourced, in the folder the clips go to).
#
# The frame code as ffmpeg geq expressions, evaluated per pixel at 160x120: the top 160x96 is
# a 5x3 grid of 32x32 cells, cell 0 always white, cell 1 always black, cells 2..14 the bits
# 0..12 of the frame number (white = 1); the bottom strip a colour that changes from frame to
# frame. tests/support/FrameCode reads it back.
cell='(floor(X/32)+5*floor(Y/32))'
bit="if(eq($cell,0),255,if(eq($cell,1),0,255*mod(floor(N/pow(2,$cell-2)),2)))"
code() { # strip colour expression for one channel
  echo "if(lt(Y,96),$bit,$1)"
}
pattern="geq=r='$(code 'mod(N*37+40,256)')':g='$(code 'mod(N*91+90,256)')':b='$(code 'mod(N*53+160,256)')'"

# A clip the tools on this machine cannot make does not stop the build: its maker leaves
# NAME.failed beside it, holding the tool's own words, and the tests that need the clip are
# skipped with those words (tests/support/TestSupport: ClipNotMade). Every other clip is still
# made. A later build tries a failed clip again.
not_made() { # name, reason
  printf '%s\n' "$2" >"$1.failed"
  echo "warning: test clip $1 not made: $2" >&2
}

ffmpeg_version() {
  ffmpeg -hide_banner -version 2>/dev/null | head -1 | cut -d' ' -f3
}

# Runs a maker that writes "$name.tmp.EXT"; moves it into place, or records why not.
make_into() { # name, tool description, command...
  local name=$1 tool=$2
  shift 2
  local tmp="$name.tmp.${name##*.}" log status=0
  rm -f "$name.failed" "$tmp"
  log=$("$@" 2>&1) || status=$?
  if [ $status -eq 0 ] && [ -s "$tmp" ]; then
    mv "$tmp" "$name"
    return 0
  fi
  rm -f "$tmp"
  local how="exited with status $status"
  [ $status -gt 128 ] && how="was killed by signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null || echo '?'))"
  [ $status -eq 0 ] && how="wrote nothing"
  log=$(printf '%s' "$log" | tr '\n' ' ' | tail -c 300)
  not_made "$name" "$tool $how${log:+: $log}"
}

mk() { # name, ffmpeg output args...: makes the clip unless it is there
  local name=$1
  shift
  [ -s "$name" ] && return 0
  make_into "$name" "ffmpeg $(ffmpeg_version)" \
    timeout 300 ffmpeg -nostdin -loglevel error -y "$@" "$name.tmp.${name##*.}"
}

made_from() { # name, source...: true when every source clip was made; otherwise says why not
  local name=$1 source
  shift
  [ -s "$name" ] && return 1
  for source in "$@"; do
    if [ ! -s "$source" ]; then
      not_made "$name" "it is made from $source, which was not made: $(cat "$source.failed" 2>/dev/null || echo 'missing')"
      return 1
    fi
  done
  return 0
}

derived() { # name, source, command...: name is what the command writes reading source
  made_from "$1" "$2" || return 0
  local name=$1 source=$2
  shift 2
  make_into "$name" "$1" bash -c '"${@:3}" <"$1" >"$2"' _ "$source" "$name.tmp.${name##*.}" "$@"
}

all_made() { # stamp: touched when no clip here failed
  if compgen -G '*.failed' >/dev/null; then
    return 0
  fi
  touch "$1"
}
