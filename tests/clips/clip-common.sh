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

mk() { # name, ffmpeg output args...: makes the clip unless it is there
  local name=$1
  shift
  [ -s "$name" ] && return 0
  ffmpeg -loglevel error -y "$@" "$name.tmp.${name##*.}"
  mv "$name.tmp.${name##*.}" "$name"
}
