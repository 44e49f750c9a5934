#pragma once
// Reads the frame number the generated test clips carry in their pictures (see
// tests/clips/make-clips.sh): a 5x3 grid of black and white cells over the top 4/5 of the
// picture, a white and a black marker cell, then 13 bits of the frame number.
#include <QImage>

namespace reelvane::test {

// The frame number shown in `picture` (the clip's picture at any scale), or -1 when the
// picture does not carry a readable code.
int FrameNumberOf(const QImage& picture);

} // namespace reelvane::test
