#pragma once
// The small pictures on the frame-step and save buttons, drawn at run time.
#include <QIcon>

namespace reelvane {

enum class FrameGlyphDirection { Back, Forward };

// A two-image glyph: a black arrow with a bar, and its greyed form for the disabled state.
QIcon FrameGlyph(FrameGlyphDirection direction);
// A small floppy-disk picture for "Save BMP".
QIcon SaveGlyph();
// The program's icon: a strip of film.
QIcon ApplicationIcon();

} // namespace reelvane
