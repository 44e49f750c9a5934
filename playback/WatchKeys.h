#pragma once
// The keys a viewer reaches for while watching, whichever control of the window has the
// focus: the sound level and mute, seeking a few seconds or a minute either way, and the
// first and last frame. The window takes these chords before the focused control does (see
// shell/WatchingKeys.cpp); the lists keep their plain arrows, Home and End.
#include "platform/MediaUnits.h"

#include <Qt>
#include <cstdint>
#include <optional>

namespace reelvane {

enum class WatchCommand {
    SoundDown,  // Ctrl+Down, the media Volume Down key
    SoundUp,    // Ctrl+Up, the media Volume Up key
    SoundMute,  // Ctrl+M, the media Mute key
    BackShort,  // Shift+Left: 5 s back
    OnShort,    // Shift+Right: 5 s on
    BackLong,   // Ctrl+Shift+Left: 60 s back
    OnLong,     // Ctrl+Shift+Right: 60 s on
    FirstFrame, // Ctrl+Home
    LastFrame,  // Ctrl+End
};

// The command a key press asks for, if any. The modifiers must match exactly (Alt or Meta
// with a chord is some other program's); the keypad's own flag does not count, so the keypad's
// arrows, Home and End serve as well.
std::optional<WatchCommand> WatchCommandFor(int key, Qt::KeyboardModifiers modifiers);

// Seconds a seek command moves (negative: back); 0 for the other commands.
int SeekSeconds(WatchCommand command);

// The position of the last frame of a medium of `length` units: an AVI file counts frames, so
// its last frame is length - 1; other media count time, and the device shows the last frame
// at the length itself.
std::int32_t LastFramePosition(bool countsFrames, std::int32_t length);

// Where a seek of `seconds` (negative: back) from `position` lands: the frame (or the
// millisecond) that many seconds away, held between the first and the last frame. Back is
// always toward the first frame, whichever way the video plays.
std::int32_t SeekByKeyTarget(const MediaUnits& units, std::int32_t position, std::int32_t length,
                             int seconds);

} // namespace reelvane
