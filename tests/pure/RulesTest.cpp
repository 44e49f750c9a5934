/*
 * Holds the playback arithmetic and the choice of settings folders to exact results. The playback
 * tests run tables of inputs through functions that need nothing but their arguments, with rows
 * placed on both sides of each rounding or clamping edge. The settings tests work on real folders
 * and on the process environment instead, so they build their trees in temporary directories.
 * Where a test changes a variable, ScopedEnv puts the old value back at the end of the scope,
 * which keeps one test from steering the next.
 */
#include "platform/SettingsPlaces.h"
#include "playback/PlaybackRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace reelvane;

namespace {

// The match is on the end of the whole path and takes ".avi" or ".AVI" but no mixed case, so
// "clip.Avi" steps by 80 like any other file. A folder called "v.avi" doesn't count, nor does a
// name with a blank after the suffix.
TEST(PlaybackRules, AviTestAndFrameStep) {
    const std::pair<QString, bool> cases[] = {
        {"/v/clip.avi", true},   {"/v/CLIP.AVI", true},      {"/v/clip.Avi", false},
        {"/v/clip.mov", false},  {"/v/clip.avi.mov", false}, {"/v/clip.mov.avi", true},
        {"/v.avi/clip", false},  {"/v.avi/", false},         {"/v/clip", false},
        {"/v/clip.avi ", false}, {"clip.avi", true},         {"", false},
    };
    for (const auto& [path, avi] : cases) {
        EXPECT_EQ(IsAviFile(path), avi) << path.toStdString();
        EXPECT_EQ(FrameStep(path), avi ? 1 : 80) << path.toStdString();
    }
}

// For AVI the position is first held to the last frame, length - 1, and then lowered by one: 50 of
// 50 becomes 49, then 48. Without that hold, a step back from the end would land on 49, the last
// frame itself. An empty file gives -1, then -2. Other files just lose 80 units, even below zero.
TEST(PlaybackRules, AStepBackFromTheEndOfAnAviFileLeavesItsLastFrame) {
    struct Case {
        const char* path;
        std::int32_t position;
        std::int32_t length;
        std::int32_t back;
    };
    const Case cases[] = {
        {"/v/clip.avi", 20, 50, 19},       {"/v/clip.avi", 49, 50, 48}, // from the last frame
        {"/v/clip.avi", 50, 50, 48},                                    // played out: past the last
        {"/v/clip.avi", 0, 50, -1},        {"/v/clip.avi", 0, 0, -2},   // the device clamps these
        {"/v/clip.mov", 2000, 2000, 1920}, {"/v/clip.mov", 500, 2000, 420},
        {"/v/clip.Avi", 50, 50, -30}, // not AVI: 80 units
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameBackPosition(c.path, c.position, c.length), c.back)
            << c.path << " " << c.position;
    }
}

// Half the difference, rounded as C++ integer division does: 100 - 103 is -3 and gives -1, where a
// right shift would give -2.
TEST(PlaybackRules, CenteredLeftTruncatesTowardZero) {
    const std::tuple<int, int, int> cases[] = {
        {360, 167, 96},  {360, 360, 0}, {100, 101, 0}, {100, 103, -1},
        {100, 200, -50}, {0, 7, -3},    {7, 0, 3},
    };
    for (auto [outer, inner, left] : cases) {
        EXPECT_EQ(CenteredLeft(outer, inner), left) << outer << " " << inner;
    }
}

// One slider step stands for 5 units of length, and the slider's values are 16 bits wide. The
// maximum is length / 5 held between 0 and 32767: 163839 still divides to 32767, while 163840
// would give 32768 and is cut.
TEST(PlaybackRules, SliderScale) {
    const std::pair<std::int32_t, std::int16_t> maxima[] = {
        {0, 0},          {4, 0},
        {5, 1},          {1000, 200},
        {163835, 32767}, {163839, 32767},
        {163840, 32767}, {2147483647, 32767},
        {-1, 0},         {-2147483647 - 1, 0},
    };
    for (auto [length, maximum] : maxima) {
        EXPECT_EQ(SliderMaximumForLength(length), maximum) << length;
    }

    EXPECT_EQ(SliderValueToPosition(0), 0);
    EXPECT_EQ(SliderValueToPosition(200), 1000);
    // 6554 * 5 is 32770, which would turn negative if the product were kept in 16 bits.
    EXPECT_EQ(SliderValueToPosition(6554), 32770); // past 16 bits, still positive
    EXPECT_EQ(SliderValueToPosition(32767), 163835);

    // Unlike the maximum, a position may give a negative value: -5 becomes -1, -4 truncates to 0,
    // and the lowest 32-bit position stops at -32768.
    const std::pair<std::int32_t, std::int16_t> values[] = {
        {0, 0},
        {4, 0},
        {1000, 200},
        {163835, 32767},
        {2147483647, 32767},
        {-4, 0},
        {-5, -1},
        {-2147483647 - 1, -32768},
    };
    for (auto [position, value] : values) {
        EXPECT_EQ(SliderValueForPosition(position), value) << position;
    }
}

// An empty path becomes the root, and a path that already ends in a slash is left alone, so
// applying the function twice does no harm.
TEST(SettingsPlaces, TrailingSlashAndDirectories) {
    EXPECT_EQ(WithTrailingSlash(""), "/");
    EXPECT_EQ(WithTrailingSlash("/"), "/");
    EXPECT_EQ(WithTrailingSlash("/home/me"), "/home/me/");
    EXPECT_EQ(WithTrailingSlash("/home/me/"), "/home/me/");

    EXPECT_EQ(ProgramDir(),
              QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/");
}

// Sets an environment variable for one test and puts back the old value.
struct ScopedEnv {
    // The name is kept as a bare pointer and read again in the destructor, so it must outlive the
    // object; the string literals used here do.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value has to be copied before setenv runs, since the pointer from getenv may
            // not survive the change.
            old_ = old;
            had_ = true;
        }
        setenv(name, value.constData(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.constData(), 1) : unsetenv(name_); }
    const char* name_;
    QByteArray old_;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // removes the first and restores the second.
    bool had_ = false;
};

// HOME points to a temporary folder throughout, so the fallback to .config never touches the real
// user's settings.
TEST(SettingsPlaces, UserSettingsDirFollowsXdgAndIsCreated) {
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    {
        QTemporaryDir config;
        ScopedEnv xdg("XDG_CONFIG_HOME", config.path().toUtf8());
        EXPECT_EQ(UserSettingsDir(), config.path() + "/reelvane/");
        // The folder exists only because the call above created it; the test makes just its
        // parent.
        EXPECT_TRUE(QFileInfo(config.path() + "/reelvane").isDir());
    }
    // An empty or relative XDG_CONFIG_HOME counts as not set, and the path is built from HOME.
    for (const QByteArray& unusable : {QByteArray(""), QByteArray("relative/dir")}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(UserSettingsDir(), home.path() + "/.config/reelvane/");
        EXPECT_TRUE(QFileInfo(home.path() + "/.config/reelvane").isDir());
    }
    // The object is here for its destructor: it remembers the outer value, and the next line then
    // removes the variable to test the truly unset case.
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserSettingsDir(), home.path() + "/.config/reelvane/");
}

// Only a copy in the bin folder of a prefix that holds the program's desktop entry is an
// installed one; it keeps its slots with the user's settings, every other copy beside itself.
TEST(SettingsPlaces, AnInstalledCopyKeepsItsSlotsWithTheUsersSettings) {
    QTemporaryDir root;
    const QString r = root.path();
    // Creates an empty file along with its parent folders; the temporary QFile closes itself at
    // the end of the statement.
    const auto make = [&](const QString& file) {
        QDir().mkpath(QFileInfo(r + file).absolutePath());
        QFile(r + file).open(QIODevice::WriteOnly);
    };
    make("/usr/share/applications/reelvane.desktop");
    QDir().mkpath(r + "/usr/bin");
    make("/home/me/.local/share/applications/reelvane.desktop");
    QDir().mkpath(r + "/home/me/.local/bin");
    make("/other/share/applications/something-else.desktop");
    QDir().mkpath(r + "/other/bin");
    QDir().mkpath(r + "/src/reelvane/build");
    // This prefix has the desktop entry, so only the folder name "programs" can rule the copy out.
    make("/stick/share/applications/reelvane.desktop");
    QDir().mkpath(r + "/stick/programs");
    QDir().mkpath(r + "/bin");

    // This folder is never created, as the test only compares paths.
    const QString user = r + "/home/me/.config/reelvane/";
    const struct {
        const char* programDir;
        bool installed;
    } cases[] = {
        {"/usr/bin/", true},
        {"/usr/bin", true},
        {"/home/me/.local/bin/", true},
        {"/other/bin/", false},          // a prefix without the program's desktop entry
        {"/src/reelvane/build/", false}, // a build folder
        {"/stick/programs/", false},     // not a bin folder
        {"/bin/", false},                // a bin folder whose prefix has no share/
    };
    for (const auto& c : cases) {
        const QString programDir = r + c.programDir;
        EXPECT_EQ(IsInstalledCopy(programDir), c.installed) << c.programDir;
        // The result ends in a slash even for "/usr/bin", which is given without one.
        EXPECT_EQ(SlotsFileDir(programDir, user).toStdString(),
                  (c.installed ? user : WithTrailingSlash(programDir)).toStdString())
            << c.programDir;
    }
}

TEST(SettingsPlaces, AnInstalledCopyAdoptsTheSlotsFileAnEarlierVersionKeptBesideIt) {
    QTemporaryDir bin, user;
    const QString earlier = bin.path() + "/RVDECK.INI", now = user.path() + "/RVDECK.INI";
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Video3]\nVideo=/films/holiday.avi\n");
    // Closing flushes the buffered text to disk, so that the adoption finds the whole file.
    file.close();

    AdoptEarlierSlotsFile(bin.path(), user.path());
    QFile adopted(now);
    ASSERT_TRUE(adopted.open(QIODevice::ReadOnly));
    EXPECT_EQ(adopted.readAll(), "[Video3]\nVideo=/films/holiday.avi\n");
    EXPECT_TRUE(QFileInfo::exists(earlier)) << "the earlier file stays";
    // A QFile that is still open can't be opened again, and the same object reads the file once
    // more below.
    adopted.close();

    // Once the user has a file of their own it is never replaced.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text differs from the adopted one, so the last comparison would show a second copy.
    file.write("[Video1]\nVideo=/films/other.avi\n");
    file.close();
    AdoptEarlierSlotsFile(bin.path(), user.path());
    ASSERT_TRUE(adopted.open(QIODevice::ReadOnly));
    EXPECT_EQ(adopted.readAll(), "[Video3]\nVideo=/films/holiday.avi\n");
}

} // namespace
