/*
 * Runs TIniFile against real files in a temporary folder and compares the raw bytes afterwards,
 * since a write must change the wanted value and leave the rest of the user's file alone. Reads
 * fall back to the default when a file, section or key is absent, but files that cannot be
 * settings files raise EIniFileError. Make lays down the starting bytes, Contents reads them back,
 * and Names shows whether a write left a temporary file behind. Later tests cover encodings,
 * links, permissions, and writes that were killed or ran out of room.
 */
#include "platform/ProfileFile.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace reelvane;

namespace {

// GoogleTest builds a new fixture for each test, so each has an empty folder of its own, removed
// with its contents when the fixture goes.
class ProfileFile : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // Replaces a file of the same name, which lets loops reuse one path. The QFile is closed on
    // return, so the bytes have reached the file before a TIniFile opens it.
    QString Make(const QByteArray& text, const QString& name = QStringLiteral("RVDECK.INI")) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Names in the folder, to see that no temporary file is left behind.
    QStringList Names() const {
        // QDir hides broken links unless System is given. The list comes back sorted by name, so
        // expected lists must be written in that order.
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// Sets back the folder's permissions so the temporary folder can be removed.
struct PermissionsGuard {
    QString path;
    // Must stay below path, because members are initialised in order and this one reads path. A
    // guard is made with the path alone, before the permissions are changed.
    QFileDevice::Permissions saved = QFileInfo(path).permissions();
    ~PermissionsGuard() { QFile::setPermissions(path, saved); }
};

TEST_F(ProfileFile, MissingFileSectionOrKeyReadsTheDefault) {
    const QString missing = PathOf(QStringLiteral("none.ini"));
    EXPECT_EQ(TIniFile(missing).ReadString("Video1", "Video", "def"), "def");

    const TIniFile ini(Make("[Video1]\nOther=x\n[Video2]\nVideo=\n"));
    EXPECT_EQ(ini.ReadString("Video3", "Video", "def"), "def");          // no section
    EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), "def");          // no key
    EXPECT_EQ(ini.ReadString("Video2", "Video", "def"), "");             // empty value is a value
    // Reading treats a folder like a missing file, whereas writing to one is refused with a
    // reason.
    EXPECT_EQ(TIniFile(dir_.path()).ReadString("a", "b", "def"), "def"); // a folder
}

TEST_F(ProfileFile, NamesAreCaseInsensitiveForReadingAndReplacing) {
    const QString path = Make("[VIDEO3]\nvideo = /old.avi\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Video3", "Video", "def"), "/old.avi");
    ini.WriteString("video3", "VIDEO", "/new.avi");
    // The file's own spelling of section and key stays, and so do the blanks around the equals
    // sign. Only the value's text is exchanged.
    EXPECT_EQ(Contents(path), "[VIDEO3]\nvideo = /new.avi\n");
}

TEST_F(ProfileFile, ReplacingKeepsCommentsForeignSectionsAndOrder) {
    // Video also occurs in [Other], so a search for the key that ignored sections would change the
    // wrong line. The last line has no line break and must not gain one.
    const QByteArray before = "; stored videos\n"
                              "\n"
                              "[Other]\n"
                              "Video=/keep/me.avi\n"
                              "  # indented comment\n"
                              "[Video3]\n"
                              "First=1\n"
                              "Video=/old/one.avi   \n" // blanks after the value go with it
                              "Last=2\n"
                              "\n"
                              "[Zeta]\n"
                              "garbage line without equals\n"
                              "; trailing comment";
    const QString path = Make(before);
    TIniFile(path).WriteString("Video3", "Video", "/new/two.avi");
    QByteArray expected = before;
    expected.replace("/old/one.avi   ", "/new/two.avi");
    EXPECT_EQ(Contents(path), expected);
}

TEST_F(ProfileFile, NewKeyGoesAtTheEndOfItsSectionAndNewSectionAtTheEnd) {
    const QString path = Make("[Video3]\nFirst=1\n; about Video4\n[Video4]\nVideo=/x.avi");
    TIniFile ini(path);
    ini.WriteString("Video3", "Video", "/a.avi");
    // The key goes straight after First=1, above the comment, because a comment just before a
    // header belongs to the section that follows.
    EXPECT_EQ(Contents(path), "[Video3]\nFirst=1\nVideo=/a.avi\n; about Video4\n[Video4]\n"
                              "Video=/x.avi");
    ini.WriteString("Video9", "Video", "/b.avi");
    // The old last line had no line break. One has to be added first, or the new header would be
    // glued to the value.
    EXPECT_EQ(Contents(path), "[Video3]\nFirst=1\nVideo=/a.avi\n; about Video4\n[Video4]\n"
                              "Video=/x.avi\n[Video9]\nVideo=/b.avi\n");

    // A header on the file's last line, without a line break, gets its key below it.
    const QString bare = Make("[Video5]", QStringLiteral("bare.ini"));
    TIniFile(bare).WriteString("Video5", "Video", "/c.avi");
    EXPECT_EQ(Contents(bare), "[Video5]\nVideo=/c.avi\n");
}

TEST_F(ProfileFile, WriteCreatesTheFileAndFollowsItsLineBreaks) {
    const QString created = PathOf(QStringLiteral("new.ini"));
    TIniFile(created).WriteString("Video1", "Video", "/v.avi");
    // A file made from nothing gets plain line feeds.
    EXPECT_EQ(Contents(created), "[Video1]\nVideo=/v.avi\n");

    const QString dos = Make("[Video1]\r\nVideo=/v.avi\r\n", QStringLiteral("dos.ini"));
    TIniFile(dos).WriteString("Video1", "Other", "1");
    TIniFile(dos).WriteString("Video2", "Video", "/w.avi");
    // Both the added key and the added section take the CR LF that the file already uses.
    EXPECT_EQ(Contents(dos), "[Video1]\r\nVideo=/v.avi\r\nOther=1\r\n[Video2]\r\nVideo=/w.avi\r\n");
    EXPECT_EQ(Names(), QStringList({"dos.ini", "new.ini"})); // no temporary file left
}

TEST_F(ProfileFile, ValuesReadBackExactly) {
    const QString path = PathOf(QStringLiteral("values.ini"));
    TIniFile ini(path);
    // Blanks at the ends and quotes around a value are the hard cases. A hand-written "video =
    // /old.avi" reads back without its blank, so such values cannot simply be put after the equals
    // sign.
    const QString values[] = {"/videos/sunset.avi",
                              " leading blank",
                              "trailing blank ",
                              "\"quoted\"",
                              "",
                              "a=b;c#d [x]",
                              "/vidéos/über 字.avi",
                              QString(300, QLatin1Char('p'))};
    for (const QString& value : values) {
        // Each value overwrites the one before, so replacing is tested along with writing,
        // including a long value after shorter ones and an empty one after quotes.
        ini.WriteString("Video1", "Video", value);
        EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), value);
    }
    // Hand-written quotes are taken off, as the classic profile reader does.
    EXPECT_EQ(TIniFile(Make("[A]\nk=\"/x y.avi\"\n")).ReadString("A", "k", ""), "/x y.avi");
}

// The last occurrence wins when reading, so a write has to change that same one. Were the first
// changed instead, the new value would be hidden behind /second.avi.
TEST_F(ProfileFile, RepeatedKeyReplacesTheOneThatIsRead) {
    const QString path = Make("[Video1]\nVideo=/first.avi\n[Video1]\nVideo=/second.avi\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Video1", "Video", ""), "/second.avi");
    ini.WriteString("Video1", "Video", "/third.avi");
    EXPECT_EQ(ini.ReadString("Video1", "Video", ""), "/third.avi");
    EXPECT_EQ(Contents(path), "[Video1]\nVideo=/first.avi\n[Video1]\nVideo=/third.avi\n");
}

TEST_F(ProfileFile, UnwritableValueIsRefusedAndLeavesTheFile) {
    const QByteArray before = "[Video1]\nVideo=/a.avi\n";
    const QString path = Make(before);
    // A line break inside a value would start a new line, and "/a\n[Video2]" would open a section.
    // A NUL would make the whole file unreadable, as a later test shows.
    for (const QString& value :
         {QStringLiteral("/a\n[Video2]"), QStringLiteral("/a\rb"), QString(QChar(0)) + "x"}) {
        EXPECT_THROW(TIniFile(path).WriteString("Video1", "Video", value), EIniFileError);
    }
    // A bracket in a section name would end the header early.
    EXPECT_THROW(TIniFile(path).WriteString("Vid]eo", "Video", "/b.avi"), EIniFileError);
    // An equals sign in a key would split it in the wrong place: "Vi=deo=/b.avi" would read as key
    // Vi with the value deo=/b.avi.
    EXPECT_THROW(TIniFile(path).WriteString("Video1", "Vi=deo", "/b.avi"), EIniFileError);
    EXPECT_EQ(Contents(path), before);
}

TEST_F(ProfileFile, AWriteThatCannotBeMadeNamesTheFileAndWhyAndKeepsIt) {
    const QByteArray before = "[Video1]\nVideo=/a.avi\n";
    const QString path = Make(before);
    // Compares the whole message, so it must carry the name as the caller gave it, not the file a
    // link leads to.
    auto expectRefused = [&](const QString& name, const char* why) {
        try {
            TIniFile(name).WriteString("Video1", "Video", "/b.avi");
            ADD_FAILURE() << "write succeeded: " << name.toStdString();
        } catch (const EIniFileError& error) {
            EXPECT_EQ(error.what(), "Unable to write to " + name.toStdString() + ": " + why);
        }
    };
    {
        PermissionsGuard guard{path};
        // Renaming a finished file over another needs rights on the folder only, so a read-only
        // file has to be noticed by a check of its own.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        expectRefused(path, "it is read-only");
        EXPECT_EQ(Contents(path), before);
    }
    {
        PermissionsGuard guard{dir_.path()};
        // The folder can still be listed and entered, but no file can be made in it. That stops
        // both replacing an existing file and creating a new one.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        expectRefused(path, "its folder is read-only");
        expectRefused(PathOf(QStringLiteral("absent.ini")), "its folder is read-only");
    }
    // Both guards have ended by now, so the folder can be written again and the checks see its
    // final state.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Names(), QStringList({"RVDECK.INI"}));

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    expectRefused(PathOf(QStringLiteral("folder.ini")), "it is a directory");
    // The folder named in the link's target is missing too, so the target cannot be created. A
    // dangling link into an existing folder is written through instead, as the next test shows.
    ASSERT_TRUE(
        QFile::link(PathOf(QStringLiteral("gone/x.ini")), PathOf(QStringLiteral("dangling.ini"))));
    expectRefused(PathOf(QStringLiteral("dangling.ini")), "it is a link to nothing");
    // The link names itself, so following it never ends.
    ASSERT_TRUE(
        QFile::link(PathOf(QStringLiteral("loop.ini")), PathOf(QStringLiteral("loop.ini"))));
    expectRefused(PathOf(QStringLiteral("loop.ini")), "it is a link that leads round in a loop");
    expectRefused(PathOf(QStringLiteral("no-folder/x.ini")), "its folder does not exist");
}

TEST_F(ProfileFile, WriteGoesThroughASymlinkAndKeepsPermissions) {
    const QString target = Make("[Video1]\nVideo=/a.avi\n", QStringLiteral("real.ini"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup);
    const QString link = PathOf(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(target, link));
    TIniFile(link).WriteString("Video1", "Video", "/b.avi");
    // Replacing the link itself would leave the real file with its old value and cut the two
    // apart.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), "[Video1]\nVideo=/b.avi\n");
    // Qt also reports what the current user may do, in flags of their own. Left in, they would
    // make the comparison with the three flags set above fail.
    const int ownerGroupOther = 0x7077; // leaves out the "current user" flags
    EXPECT_EQ(int(QFileInfo(target).permissions()) & ownerGroupOther,
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    // A dangling link creates its target.
    const QString dangling = PathOf(QStringLiteral("dangling.ini"));
    // Here the folder of the target exists and only the file is missing, so the write can create
    // it.
    ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("later.ini")), dangling));
    TIniFile(dangling).WriteString("Video2", "Video", "/c.avi");
    EXPECT_EQ(Contents(PathOf(QStringLiteral("later.ini"))), "[Video2]\nVideo=/c.avi\n");
}

// A header line without its "]" is ignored as a whole: the keys below it stay in the section
// before it, and the name is never searched for on later lines.
TEST_F(ProfileFile, UnclosedHeaderLineIsIgnored) {
    // The lone "[" and the later "Video2]" would form a header if the closing bracket were looked
    // for across line breaks. Other must therefore belong to Video1.
    const QString path = Make("[Video1]\n[broken\nVideo=/a.avi\n[\n\nVideo2]\nOther=/b.avi\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), "/a.avi");
    EXPECT_EQ(ini.ReadString("Video1", "Other", "def"), "/b.avi");
    EXPECT_EQ(ini.ReadString("Video2", "Other", "def"), "def");
    // Writing has to find its sections by the same rule as reading, or the key would be added
    // again elsewhere and not replaced.
    ini.WriteString("Video1", "Video", "/c.avi");
    EXPECT_EQ(Contents(path), "[Video1]\n[broken\nVideo=/c.avi\n[\n\nVideo2]\nOther=/b.avi\n");
}

TEST_F(ProfileFile, FilesThatAreNoSettingsFilesAreRefusedWithTheReasonAndKeptWhole) {
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed gives the same garbage on each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char& c : garbage) {
        c = char(generator.bounded(256));
    }
    struct Row {
        const char* what;
        QByteArray bytes;
        // Only a part of the message. For the garbage row it stops before the line number, which
        // depends on where the first NUL falls.
        const char* reason;
    };
    // Rows with NUL bytes give their length, as a literal would otherwise end at the first one.
    // The 7-byte UTF-16 row has a mark, two whole characters and half of a third. In the 6-byte
    // row U+D800, the first half of a pair, is followed by "[". The last row is one byte over the
    // limit.
    const Row rows[] = {
        {"binary garbage", garbage, "it holds a NUL character on line"},
        {"a NUL in a line", QByteArray("[Video1]\nVideo=/a.avi\nVi\0deo=/b.avi\n", 35),
         "it holds a NUL character on line 3, so it is not a settings file"},
        {"zero-filled by a crash", QByteArray(4096, '\0'), "NUL character on line 1,"},
        {"UTF-16 cut in a character", QByteArray("\xFF\xFE[\0V\0]", 7), "not valid UTF-16"},
        {"UTF-16 with half a pair", QByteArray("\xFF\xFE\x00\xD8[\0", 6), "not valid UTF-16"},
        {"too large", QByteArray(profile::kMaxSettingsFileBytes + 1, 'x'),
         "too large for a settings file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = Make(row.bytes);
        auto expectRefused = [&](const char* what, const std::function<void()>& access) {
            try {
                access();
                ADD_FAILURE() << "not refused";
            } catch (const EIniFileError& error) {
                const std::string message = error.what();
                // Searching backwards from position 0 can match only at the start, so the message
                // must begin with the action and the path.
                EXPECT_EQ(message.rfind(what + path.toStdString() + ": ", 0), 0u) << message;
                EXPECT_NE(message.find(row.reason), std::string::npos) << message;
            }
        };
        // Reading must fail as well. Giving back the default, as for a missing file, would make a
        // damaged file look like an empty one.
        expectRefused("Unable to read ", [&] { TIniFile(path).ReadString("Video1", "Video", ""); });
        expectRefused("Unable to write to ",
                      [&] { TIniFile(path).WriteString("Video1", "Video", "/c.avi"); });
        // Checked after both attempts, so neither the read nor the write may touch a byte.
        EXPECT_EQ(Contents(path), row.bytes);
        EXPECT_EQ(Names(), QStringList({"RVDECK.INI"}));
    }
}

TEST_F(ProfileFile, OddButTextFilesStayReadableAndWritable) {
    // A line of 1 MiB without an equals sign, then a header that is never closed. [Video1 must not
    // count as the section, so the write below has to add a proper one.
    const QByteArray longLine = QByteArray(1024 * 1024, 'x') + "\n[Video1\n";
    // Control characters and a byte that is not UTF-8 are accepted as text, unlike a NUL. Most of
    // these texts end without a line break, which the write has to supply before its new section.
    for (const QByteArray& text :
         {longLine, QByteArray("[\n\n  "), QByteArray("["), QByteArray("\x1A\x01\x7F\xFF", 4)}) {
        const QString path = Make(text, QStringLiteral("odd.ini"));
        EXPECT_EQ(TIniFile(path).ReadString("Video1", "Video", "def"), "def");
        TIniFile(path).WriteString("Video1", "Video", "/after.avi");
        EXPECT_EQ(TIniFile(path).ReadString("Video1", "Video", "def"), "/after.avi");
        EXPECT_TRUE(Contents(path).startsWith(text)); // the new lines go after the old text
    }
}

// UTF-16 text in the byte order of its mark.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Goes by UTF-16 units, so a character beyond U+FFFF is written as its two halves in order:
    // U+1F3AC becomes D83C, then DFAC. The byte order applies within each unit only.
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

TEST_F(ProfileFile, Utf16FilesAreReadAndWrittenInTheirOwnEncoding) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // The CR LF breaks, the accents and the pair for U+1F3AC all have to survive a write that
        // touches a different line.
        const QString before =
            QStringLiteral("; Vidéos préférées\r\n[Video1]\r\nVideo=/films/été.avi"
                           "\r\n[Other]\r\nName=日本 \U0001F3AC\r\n");
        const QString path = Make(Utf16(before, bigEndian));
        EXPECT_EQ(TIniFile(path).ReadString("Video1", "Video", ""), "/films/été.avi");
        EXPECT_EQ(TIniFile(path).ReadString("Other", "Name", ""), "日本 \U0001F3AC");

        TIniFile(path).WriteString("Video1", "Video", "/films/hiver 字.avi");
        TIniFile(path).WriteString("Video2", "Video", "/b.avi");
        // The expected text gets the same edits and is then encoded whole. A value added as UTF-8
        // in the middle of the file would not match.
        QString after = before;
        after.replace("/films/été.avi", "/films/hiver 字.avi");
        after += "[Video2]\r\nVideo=/b.avi\r\n";
        EXPECT_EQ(Contents(path), Utf16(after, bigEndian));

        // A name whose bytes are not UTF-8 has no UTF-16 form.
        try {
            // In a UTF-8 file such a value is stored as its raw byte, as the next test shows, but
            // UTF-16 has no place for it. Refusing is the only way not to change the name.
            TIniFile(path).WriteString("Video3", "Video", PathFromBytes("/caf\xE9.avi"));
            ADD_FAILURE() << "written";
        } catch (const EIniFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + path.toStdString() +
                                                     ": the value cannot be written in this "
                                                     "UTF-16 file");
        }
        EXPECT_EQ(Contents(path), Utf16(after, bigEndian));
    }
    // A second U+FEFF after the mark is a character of the text and stays.
    const QString marked = QStringLiteral("\uFEFF[Video1]\nVideo=/a.avi\n");
    const QString path = Make(Utf16(marked, false), QStringLiteral("marked.ini"));
    TIniFile(path).WriteString("Video1", "Video", "/b.avi");
    EXPECT_EQ(Contents(path), Utf16(QStringLiteral("\uFEFF[Video1]\nVideo=/b.avi\n"), false));
}

TEST_F(ProfileFile, BytesThatAreNotUtf8AreKeptExactlyInFileNamesAndValues) {
    const QByteArray folder = PathToBytes(dir_.path()) + "/r\xE9pertoire";
    // The folder is made by its raw name, with a lone 0xE9 in it, so the path handling of TIniFile
    // is checked against a name it did not create.
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QString file = PathFromBytes(folder + "/RVDECK.INI");
    const QString value = PathFromBytes("/vid\xE9os/caf\xE9.avi");
    TIniFile(file).WriteString("Video1", "Video", value);
    EXPECT_EQ(TIniFile(file).ReadString("Video1", "Video", ""), value);

    // Reads through the system calls with the raw name, so no conversion of Qt's can hide a wrong
    // byte in the name or the content.
    const int fd = ::open((folder + "/RVDECK.INI").constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The expected content is 32 bytes, so the buffer leaves room for unexpected extra bytes to
    // show.
    char bytes[64] = {};
    const ssize_t length = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    EXPECT_EQ(QByteArray(bytes, int(length)),
              QByteArray("[Video1]\nVideo=/vid\xE9os/caf\xE9.avi\n"));
}

// A temporary file is known by the settings file's name, ".reelvane-" and six more characters.
// Eight characters, none at all, or another file's name in front must not match.
TEST_F(ProfileFile, TemporaryFilesOfAKilledWriteAreRemovedButNotALiveOneOrOthers) {
    Make("[Video1]\nVideo=/a.avi\n");
    Make("[Video1]\nVid", QStringLiteral("RVDECK.INI.reelvane-Ab12Cd")); // the killed write's
    const QString live = Make("[", QStringLiteral("RVDECK.INI.reelvane-Live01"));
    const int liveFd = ::open(PathToBytes(live).constData(), O_RDONLY);
    // A lock taken with flock belongs to this opening of the file, so another opening meets it
    // even within the same process. That lets one test play both the writer and the cleaner.
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0); // a writer at work holds its file locked
    for (const char* other : {"RVDECK.INI.reelvane-toolong7", "OTHER.INI.reelvane-Ab12Cd",
                              "RVDECK.INI.bak", "RVDECK.INI.reelvane-"}) {
        Make("keep", QString::fromLatin1(other));
    }
    // Has to run before liveFd is closed, because closing it gives up the lock and Live01 would
    // then look abandoned like Ab12Cd.
    TIniFile::RemoveStaleTemporaryFiles(PathOf(QStringLiteral("RVDECK.INI")));
    ::close(liveFd);
    EXPECT_EQ(Names(), QStringList({"OTHER.INI.reelvane-Ab12Cd", "RVDECK.INI", "RVDECK.INI.bak",
                                    "RVDECK.INI.reelvane-", "RVDECK.INI.reelvane-Live01",
                                    "RVDECK.INI.reelvane-toolong7"}));
}

// The process may write no file larger than a few bytes: the temporary file is made and then
// cannot be filled, as on a full disk.
TEST_F(ProfileFile, AWriteThatFailsHalfwayLeavesTheFileAsItWasAndNoTemporaryFile) {
    const QByteArray before = "[Video1]\nVideo=/" + QByteArray(3000, 'a') + "\n";
    // Written before the limit is lowered, since the file itself is larger than the 1024 bytes
    // allowed afterwards.
    const QString path = Make(before);
    // The signal's default action ends the process. When it is ignored, the write that goes past
    // the limit fails with EFBIG, which TIniFile can report.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down. The hard one stays, so the process may raise the soft limit
    // again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        TIniFile(path).WriteString("Video2", "Video", "/b.avi");
        ADD_FAILURE() << "written";
    } catch (const EIniFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + path.toStdString() + ": " + std::strerror(EFBIG));
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    // The write failed while filling the temporary file, so the old file must still be whole and
    // the unfinished one gone.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Names(), QStringList({"RVDECK.INI"}));
}

} // namespace
