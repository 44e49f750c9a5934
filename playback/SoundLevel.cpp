/*
 * Steps the level within its bounds and words it for the caption, where a track that does not play
 * takes precedence over mute.
 */
#include "playback/SoundLevel.h"

#include <algorithm>

namespace reelvane {

void SoundLevel::Up(int steps) {
    // From 10, three steps down give -5, held at 0. The mute ends even when the bound leaves the
    // level unchanged.
    percent_ = std::clamp(percent_ + steps * kStepPercent, 0, 100);
    muted_ = false;
}

QString SoundCaption(const SoundLevel& level, SoundTrack track) {
    const QString volume = QStringLiteral("volume %1%").arg(level.Percent());
    switch (track) {
    case SoundTrack::None:
        return QStringLiteral("No sound track (%1)").arg(volume);
    case SoundTrack::CannotPlay:
        return QStringLiteral("The sound cannot be played (%1)").arg(volume);
    case SoundTrack::Plays:
        break;
    }
    if (level.Muted()) {
        return QStringLiteral("Muted (%1)").arg(volume);
    }
    return QStringLiteral("Volume %1%").arg(level.Percent());
}

} // namespace reelvane
