/*
 * Maps a key with its modifiers to a command through a fixed table, and supplies the arithmetic
 * for seeks: a command's signed seconds, the last position that can be shown, and a target held
 * between 0 and that position.
 */
#include "playback/WatchKeys.h"

#include <algorithm>
#include <cstdlib>

namespace reelvane {

namespace {

constexpr int kShortSeekSeconds = 5;
constexpr int kLongSeekSeconds = 60;

struct Binding {
    int key;
    Qt::KeyboardModifiers modifiers;
    WatchCommand command;
};

// VLC's Ctrl+Up and Ctrl+Down for the level; Shift and Ctrl+Shift with the arrows for the
// seeks, beside Ctrl with the arrows for the frame steps.
const Binding kBindings[] = {
    {Qt::Key_Down, Qt::ControlModifier, WatchCommand::SoundDown},
    {Qt::Key_VolumeDown, Qt::NoModifier, WatchCommand::SoundDown},
    {Qt::Key_Up, Qt::ControlModifier, WatchCommand::SoundUp},
    {Qt::Key_VolumeUp, Qt::NoModifier, WatchCommand::SoundUp},
    {Qt::Key_M, Qt::ControlModifier, WatchCommand::SoundMute},
    {Qt::Key_VolumeMute, Qt::NoModifier, WatchCommand::SoundMute},
    {Qt::Key_Left, Qt::ShiftModifier, WatchCommand::BackShort},
    {Qt::Key_Right, Qt::ShiftModifier, WatchCommand::OnShort},
    {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, WatchCommand::BackLong},
    {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, WatchCommand::OnLong},
    {Qt::Key_Home, Qt::ControlModifier, WatchCommand::FirstFrame},
    {Qt::Key_End, Qt::ControlModifier, WatchCommand::LastFrame},
};

} // namespace

std::optional<WatchCommand> WatchCommandFor(int key, Qt::KeyboardModifiers modifiers) {
    // Qt sets KeypadModifier for keys on the number pad, so it is removed to let those arrows
    // match too. The remaining modifiers must match exactly: Ctrl+Shift+Left does not fall into
    // the Shift+Left row, and since no chord appears twice the order of the rows does not matter.
    const Qt::KeyboardModifiers chord = modifiers & ~Qt::KeypadModifier;
    for (const Binding& binding : kBindings) {
        if (binding.key == key && binding.modifiers == chord) {
            return binding.command;
        }
    }
    return std::nullopt;
}

int SeekSeconds(WatchCommand command) {
    switch (command) {
    case WatchCommand::BackShort:
        return -kShortSeekSeconds;
    case WatchCommand::OnShort:
        return kShortSeekSeconds;
    case WatchCommand::BackLong:
        return -kLongSeekSeconds;
    case WatchCommand::OnLong:
        return kLongSeekSeconds;
    default:
        // Zero marks a command that is not a seek by time.
        return 0;
    }
}

std::int32_t LastFramePosition(bool countsFrames, std::int32_t length) {
    // Frames count from 0, so 50 frames end at 49, while a time medium ends at its length. The
    // floor keeps an empty medium at 0 instead of -1, which also keeps the clamp's bounds in
    // SeekByKeyTarget ordered.
    return std::max<std::int32_t>(0, countsFrames ? length - 1 : length);
}

std::int32_t SeekByKeyTarget(const MediaUnits& units, std::int32_t position, std::int32_t length,
                             int seconds) {
    // The distance in the medium's own units, the same either way.
    const std::int64_t distance = units.FromNs(std::int64_t(std::abs(seconds)) * 1'000'000'000);
    // Summed in 64 bits so a position near the 32-bit limit cannot wrap; the clamp then brings the
    // result back into range. In milliseconds, 5 seconds back from 3000 gives -2000, which becomes
    // 0.
    const std::int64_t target = std::int64_t(position) + (seconds < 0 ? -distance : distance);
    return std::int32_t(
        std::clamp<std::int64_t>(target, 0, LastFramePosition(units.countsFrames, length)));
}

} // namespace reelvane
