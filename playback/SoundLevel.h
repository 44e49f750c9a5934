#pragma once
// The sound level the viewer sets while watching: 0 to 100 % in even steps, and mute. The
// percentage is on a perceptual scale (the engine applies it as the cube of the fraction, as
// GStreamer's stream volume does), so each step sounds like the same change. The level starts
// at 100 % in each run and is kept nowhere: it holds for every file opened in the run.
#include <QString>

namespace reelvane {

class SoundLevel {
public:
    static constexpr int kStepPercent = 5;

    int Percent() const { return percent_; }
    bool Muted() const { return muted_; }
    // The level as a fraction 0 to 1 on the perceptual scale, muted or not.
    double Perceptual() const { return percent_ / 100.0; }

    // One step up or down, held inside 0 .. 100. A change of the level is meant to be heard:
    // it ends a mute.
    void Up(int steps = 1);
    void Down(int steps = 1) { Up(-steps); }
    void ToggleMute() { muted_ = !muted_; }

private:
    int percent_ = 100;
    bool muted_ = false;
};

// What the open file does with the level.
enum class SoundTrack {
    Plays,      // a sound track that plays (or nothing open: the level waits for a file)
    None,       // the file has no sound track
    CannotPlay, // its sound track cannot be decoded
};

// The caption shown over the picture after a change: "Volume 45%", "Muted (volume 45%)", or
// for a file whose sound does not play, why the level changes nothing now.
QString SoundCaption(const SoundLevel& level, SoundTrack track);

} // namespace reelvane
