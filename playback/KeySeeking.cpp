// Seeking by key: a few seconds or a minute either way, the first and the last frame. Each lands
// on an exact frame. A playing video plays on from there; a standing one stands there, as after
// a frame step. Back is always toward the first frame, also while the video plays backwards.
#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "playback/PlaybackRules.h"
#include "shell/Rvdeck.h"

namespace reelvane {

void TFormLauncher::SeekByKey(int seconds) {
    if (!MediaPlayer1->IsOpen()) {
        return; // nothing open, or a file still being prepared: nothing to seek in yet
    }
    KeySeekTo(SeekByKeyTarget(MediaPlayer1->Units(), MediaPlayer1->Position(),
                              MediaPlayer1->Length(), seconds));
}

void TFormLauncher::SeekToFirstFrame() {
    if (MediaPlayer1->IsOpen()) {
        KeySeekTo(0);
    }
}

void TFormLauncher::SeekToLastFrame() {
    if (MediaPlayer1->IsOpen()) {
        KeySeekTo(LastFramePosition(MediaPlayer1->Units().countsFrames, MediaPlayer1->Length()));
    }
}

void TFormLauncher::KeySeekTo(std::int32_t position) {
    MediaPlayer1->SeekPlaying(position);
    if (Timer1->isActive()) {
        return; // tracking: the slider follows at the next tick
    }
    // A standing video has no tick to move the slider: it shows the new place now. The device
    // stands exactly there already; the slider's own seek would round it to five units.
    SliderFollowsKeySeek = true;
    Slider1->SetValue(SliderValueForPosition(MediaPlayer1->Position()));
    SliderFollowsKeySeek = false;
}

} // namespace reelvane
