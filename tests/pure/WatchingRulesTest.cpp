// The rules of watching: which keys ask for what, where a seek by key lands, and the sound
// level's steps and captions.
#include "playback/SoundLevel.h"
#include "playback/WatchKeys.h"

#include <gtest/gtest.h>

using namespace reelvane;

namespace {

TEST(WatchKeys, EachChordAsksForItsCommandAndOnlyThatChord) {
    using C = WatchCommand;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty when the chord is not a watching command and stays with the controls.
        std::optional<C> command;
    };
    // Apart from the keypad flag, the modifiers must match exactly: Shift+Right is a command with
    // or without that flag, but Shift+Alt+Left and Ctrl+VolumeUp ask for nothing.
    const Case cases[] = {
        {Qt::Key_Down, ctrl, C::SoundDown},
        {Qt::Key_VolumeDown, none, C::SoundDown},
        {Qt::Key_Up, ctrl, C::SoundUp},
        {Qt::Key_VolumeUp, none, C::SoundUp},
        {Qt::Key_M, ctrl, C::SoundMute},
        {Qt::Key_VolumeMute, none, C::SoundMute},
        {Qt::Key_Left, shift, C::BackShort},
        {Qt::Key_Right, shift, C::OnShort},
        {Qt::Key_Left, ctrl | shift, C::BackLong},
        {Qt::Key_Right, ctrl | shift, C::OnLong},
        {Qt::Key_Home, ctrl, C::FirstFrame},
        {Qt::Key_End, ctrl, C::LastFrame},
        // The keypad's arrows, Home and End count as the others.
        {Qt::Key_Right, shift | Qt::KeypadModifier, C::OnShort},
        {Qt::Key_End, ctrl | Qt::KeypadModifier, C::LastFrame},
        // What the controls keep: plain arrows, Home and End, letters, Alt+Down, the frame
        // steps on Ctrl+arrows; and chords with further modifiers.
        {Qt::Key_Down, none, std::nullopt},
        {Qt::Key_Left, none, std::nullopt},
        {Qt::Key_Home, none, std::nullopt},
        {Qt::Key_End, shift, std::nullopt},
        {Qt::Key_M, none, std::nullopt},
        {Qt::Key_Down, Qt::AltModifier, std::nullopt},
        {Qt::Key_Left, ctrl, std::nullopt},
        {Qt::Key_Up, ctrl | shift, std::nullopt},
        {Qt::Key_Left, shift | Qt::AltModifier, std::nullopt},
        {Qt::Key_VolumeUp, ctrl, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WatchCommandFor(c.key, c.modifiers), c.command)
            << std::hex << c.key << " " << c.modifiers.toInt();
    }
}

TEST(WatchKeys, ASeekByKeyLandsOnTheFrameThatManySecondsAwayWithinTheMedium) {
    // True means positions count frames, at a rate given as numerator and denominator: 30000 /
    // 1001 is about 29.97 a second.
    const MediaUnits frames25{true, 25, 1};
    const MediaUnits ntsc{true, 30000, 1001};
    // The rate must be ignored here: 5 s on from 1000 is 6000, where counting 25 a second would
    // give 1125.
    const MediaUnits milliseconds{false, 25, 1};
    struct Case {
        const char* name;
        MediaUnits units;
        std::int32_t position;
        std::int32_t length;
        int seconds;
        std::int32_t target;
    };
    // The target is the position plus seconds times rate, held within the medium: 100 + 5 * 25 =
    // 225. The upper end depends on the unit: 2990 + 125 = 3115 becomes frame 2999, as frames
    // count from 0, but 129000 + 5000 = 134000 becomes the full length, 130000. For an empty
    // medium the last frame would be -1, so the lower bound of 0 has to win.
    const Case cases[] = {
        {"5 s on at 25 fps", frames25, 100, 3000, 5, 225},
        {"5 s back", frames25, 200, 3000, -5, 75},
        {"60 s on", frames25, 100, 3000, 60, 1600},
        {"back past the start: the first frame", frames25, 30, 3000, -5, 0},
        {"on past the end: the last frame, length - 1", frames25, 2990, 3000, 5, 2999},
        {"played out, one past the last frame", frames25, 3000, 3000, 5, 2999},
        {"5 s at 29.97 fps: 149.85 frames, to the nearest", ntsc, 0, 9000, 5, 150},
        {"time counted in milliseconds", milliseconds, 1000, 130000, 5, 6000},
        {"milliseconds, past the end: the length", milliseconds, 129000, 130000, 5, 130000},
        {"milliseconds, back past the start", milliseconds, 59999, 130000, -60, 0},
        {"an empty medium", frames25, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeekByKeyTarget(c.units, c.position, c.length, c.seconds), c.target) << c.name;
    }
    // The sign gives the direction, and 0 marks a command that does not seek.
    EXPECT_EQ(SeekSeconds(WatchCommand::BackLong), -60);
    EXPECT_EQ(SeekSeconds(WatchCommand::OnShort), 5);
    EXPECT_EQ(SeekSeconds(WatchCommand::SoundUp), 0);
}

TEST(SoundLevel, StepsOfFivePercentFromAHundredHeldInRangeAndAChangeEndsAMute) {
    SoundLevel level;
    EXPECT_EQ(level.Percent(), 100);
    EXPECT_FALSE(level.Muted());
    // Already at the top, so the step changes nothing.
    level.Up();
    EXPECT_EQ(level.Percent(), 100);
    // The argument counts steps, not percent: 100 - 3 * 5 = 85.
    level.Down(3);
    EXPECT_EQ(level.Percent(), 85);
    EXPECT_DOUBLE_EQ(level.Perceptual(), 0.85);
    level.ToggleMute();
    EXPECT_TRUE(level.Muted());
    EXPECT_DOUBLE_EQ(level.Perceptual(), 0.85) << "mute keeps the level for later";
    // One call both ends the mute and takes its step from the level kept through it, 85 - 5 = 80.
    level.Down();
    EXPECT_FALSE(level.Muted());
    EXPECT_EQ(level.Percent(), 80);
    // A hundred steps would be 500 points down. The overshoot is dropped, not remembered, which
    // the next call shows: four steps up from 0 give 20 straight away.
    level.Down(100);
    EXPECT_EQ(level.Percent(), 0);
    level.Up(4);
    EXPECT_EQ(level.Percent(), 20);
}

TEST(SoundLevel, TheCaptionSaysTheLevelOrWhyItChangesNothing) {
    SoundLevel level;
    // Eleven steps down from the initial 100: 100 - 55 = 45.
    level.Down(11);
    // A copy with its own mute, so `level` stays unmuted for the captions below.
    SoundLevel muted = level;
    muted.ToggleMute();
    EXPECT_EQ(SoundCaption(level, SoundTrack::Plays), QStringLiteral("Volume 45%"));
    EXPECT_EQ(SoundCaption(muted, SoundTrack::Plays), QStringLiteral("Muted (volume 45%)"));
    EXPECT_EQ(SoundCaption(level, SoundTrack::None), QStringLiteral("No sound track (volume 45%)"));
    // The state of the track outranks the mute: this level is muted, yet the caption gives only
    // the reason nothing would be heard either way.
    EXPECT_EQ(SoundCaption(muted, SoundTrack::CannotPlay),
              QStringLiteral("The sound cannot be played (volume 45%)"));
}

} // namespace
