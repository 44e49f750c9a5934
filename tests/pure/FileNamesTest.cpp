/*
 * Checks that file names survive the trip from raw bytes to QString and back, even when the bytes
 * are not valid UTF-8, and that such names still read sensibly to a person. A table of names runs
 * through both conversions and through std::filesystem paths, and one such name is then used on a
 * real file. The last test builds one entry of each kind in a temporary folder and checks the
 * words that describe it.
 */
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

namespace reelvane {
namespace {

struct NameCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* what;
    QByteArray bytes;
    QString readable;
    // True when the bytes are not valid UTF-8 throughout, which includes overlong forms and
    // encoded surrogates.
    bool stray;
};

class FileNameBytes : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, RoundTripsExactlyAndReadsAsAPersonWould) {
    const NameCase& c = GetParam();
    const QString path = PathFromBytes(c.bytes);
    EXPECT_EQ(PathToBytes(path), c.bytes);
    EXPECT_EQ(HasStrayBytes(path), c.stray);
    // Stray bytes are shown as Windows-1252: 0x80 reads as the euro sign and 0x96 as a dash. The
    // truncated 0xC3 reads as a capital A with tilde.
    EXPECT_EQ(ReadableName(path), c.readable);
    EXPECT_EQ(PathFromFs(FsPath(path)), path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytes,
    ::testing::Values(
        NameCase{"ascii", "/v/clip.avi", QStringLiteral("/v/clip.avi"), false},
        NameCase{"utf8", "/v/caf\xC3\xA9.avi", QStringLiteral("/v/caf\u00E9.avi"), false},
        NameCase{"emoji", "/v/\xF0\x9F\x8E\xAC.mov", QStringLiteral("/v/\U0001F3AC.mov"), false},
        NameCase{"latin1", "/v/caf\xE9.avi", QStringLiteral("/v/caf\u00E9.avi"), true},
        NameCase{"cp1252", "/v/\x80\x96x.avi", QStringLiteral("/v/\u20AC\u2013x.avi"), true},
        NameCase{"truncated", "/v/a\xC3", QStringLiteral("/v/a\u00C3"), true},
        NameCase{"overlong", "/\xC0\xAF.avi", QStringLiteral("/\u00C0\u00AF.avi"), true},
        NameCase{"surrogate", "/\xED\xB2\x80", QStringLiteral("/\u00ED\u00B2\u20AC"), true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FileNameBytes, AStrayByteNamesTheFileOnDisk) {
    const QByteArray dir = QByteArray(::testing::TempDir().c_str());
    // The hyphen ends the hex escape here. A letter from a to f in its place would be taken as
    // another digit of it.
    const QString path = PathFromBytes(dir + "/caf\xE9-names-test.avi");
    std::ofstream(FsPath(path)) << "x";
    EXPECT_TRUE(std::filesystem::is_regular_file(FsPath(path)));
    EXPECT_EQ(PathToBytes(path), dir + "/caf\xE9-names-test.avi");
    std::filesystem::remove(FsPath(path));
}

TEST(NotARegularFile, SaysWhatAPathNamesWhenItIsNotAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    const std::filesystem::path root = FsPath(base);
    std::ofstream(root / "clip.avi") << "x";
    std::filesystem::create_directory(root / "folder.avi");
    // A link to /dev/null stands in for a device, because making a device node would need special
    // rights, while a pipe can be made directly.
    ASSERT_EQ(mkfifo((root / "pipe.avi").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", root / "device.avi");
    std::filesystem::create_symlink(root / "nowhere.avi", root / "gone.avi");
    std::filesystem::create_symlink(root / "clip.avi", root / "link.avi");
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"clip.avi", ""},           {"link.avi", ""}, // a link is followed
        {"folder.avi", "a folder"}, {"pipe.avi", "a pipe (FIFO)"},
        {"device.avi", "a device"}, {"gone.avi", "a link to nothing"},
        {"missing.avi", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer means a regular file, reached directly or through a link. A link whose
        // target is gone is told apart from a name that does not exist.
        EXPECT_EQ(NotARegularFile(base + '/' + c.name), QString::fromLatin1(c.kind));
    }
}

} // namespace
} // namespace reelvane
