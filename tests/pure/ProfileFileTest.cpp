#include "platform/ProfileFile.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reelvane;

namespace {

class ProfileFile : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    QString Make(const QByteArray& text, const QString& name = QStringLiteral("RVDECK.INI")) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Names in the folder, to see that no temporary file is left behind.
    QStringList Names() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// Sets back the folder's permissions so the temporary folder can be removed.
struct PermissionsGuard {
    QString path;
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
    EXPECT_EQ(TIniFile(dir_.path()).ReadString("a", "b", "def"), "def"); // a folder
}

TEST_F(ProfileFile, NamesAreCaseInsensitiveForReadingAndReplacing) {
    const QString path = Make("[VIDEO3]\nvideo = /old.avi\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Video3", "Video", "def"), "/old.avi");
    ini.WriteString("video3", "VIDEO", "/new.avi");
    EXPECT_EQ(Contents(path), "[VIDEO3]\nvideo = /new.avi\n");
}

TEST_F(ProfileFile, ReplacingKeepsCommentsForeignSectionsAndOrder) {
    const QByteArray before = "; stored videos\n"
                              "\n"
                              "[Other]\n"
                              "Video=/keep/me.avi\n"
                              "  # indented comment\n"
                              "[Video3]\n"
                              "First=1\n"
                              "Video=/old/one.avi   \n"
                              "Last=2\n"
                              "\n"
                              "[Zeta]\n"
                              "garbage line without equals\n"
                              "; trailing comment";
    const QString path = Make(before);
    TIniFile(path).WriteString("Video3", "Video", "/new/two.avi");
    QByteArray expected = before;
    expected.replace("/old/one.avi", "/new/two.avi");
    EXPECT_EQ(Contents(path), expected);
}

TEST_F(ProfileFile, NewKeyGoesAtTheEndOfItsSectionAndNewSectionAtTheEnd) {
    const QString path = Make("[Video3]\nFirst=1\n; about Video4\n[Video4]\nVideo=/x.avi");
    TIniFile ini(path);
    ini.WriteString("Video3", "Video", "/a.avi");
    EXPECT_EQ(Contents(path), "[Video3]\nFirst=1\nVideo=/a.avi\n; about Video4\n[Video4]\n"
                              "Video=/x.avi");
    ini.WriteString("Video9", "Video", "/b.avi");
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
    EXPECT_EQ(Contents(created), "[Video1]\nVideo=/v.avi\n");

    const QString dos = Make("[Video1]\r\nVideo=/v.avi\r\n", QStringLiteral("dos.ini"));
    TIniFile(dos).WriteString("Video1", "Other", "1");
    TIniFile(dos).WriteString("Video2", "Video", "/w.avi");
    EXPECT_EQ(Contents(dos), "[Video1]\r\nVideo=/v.avi\r\nOther=1\r\n[Video2]\r\nVideo=/w.avi\r\n");
    EXPECT_EQ(Names(), QStringList({"dos.ini", "new.ini"})); // no temporary file left
}

TEST_F(ProfileFile, ValuesReadBackExactly) {
    const QString path = PathOf(QStringLiteral("values.ini"));
    TIniFile ini(path);
    const QString values[] = {"/videos/sunset.avi",
                              " leading blank",
                              "trailing blank ",
                              "\"quoted\"",
                              "",
                              "a=b;c#d [x]",
                              "/vidéos/über 字.avi",
                              QString(300, QLatin1Char('p'))};
    for (const QString& value : values) {
        ini.WriteString("Video1", "Video", value);
        EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), value);
    }
    // Hand-written quotes are taken off, as the classic profile reader does.
    EXPECT_EQ(TIniFile(Make("[A]\nk=\"/x y.avi\"\n")).ReadString("A", "k", ""), "/x y.avi");
}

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
    for (const QString& value :
         {QStringLiteral("/a\n[Video2]"), QStringLiteral("/a\rb"), QString(QChar(0)) + "x"}) {
        EXPECT_THROW(TIniFile(path).WriteString("Video1", "Video", value), EIniFileError);
    }
    EXPECT_THROW(TIniFile(path).WriteString("Vid]eo", "Video", "/b.avi"), EIniFileError);
    EXPECT_THROW(TIniFile(path).WriteString("Video1", "Vi=deo", "/b.avi"), EIniFileError);
    EXPECT_EQ(Contents(path), before);
}

TEST_F(ProfileFile, ReadOnlyFileOrFolderReportsTheFullNameAndKeepsTheFile) {
    const QByteArray before = "[Video1]\nVideo=/a.avi\n";
    const QString path = Make(before);
    auto expectRefused = [&](const QString& name) {
        try {
            TIniFile(name).WriteString("Video1", "Video", "/b.avi");
            ADD_FAILURE() << "write succeeded: " << name.toStdString();
        } catch (const EIniFileError& error) {
            EXPECT_EQ(error.what(), "Unable to write to " + name.toStdString());
        }
    };
    {
        PermissionsGuard guard{path};
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        expectRefused(path);
        EXPECT_EQ(Contents(path), before);
    }
    {
        PermissionsGuard guard{dir_.path()};
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        expectRefused(path);
        expectRefused(PathOf(QStringLiteral("absent.ini")));
    }
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Names(), QStringList({"RVDECK.INI"}));
}

TEST_F(ProfileFile, WriteGoesThroughASymlinkAndKeepsPermissions) {
    const QString target = Make("[Video1]\nVideo=/a.avi\n", QStringLiteral("real.ini"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup);
    const QString link = PathOf(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(target, link));
    TIniFile(link).WriteString("Video1", "Video", "/b.avi");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), "[Video1]\nVideo=/b.avi\n");
    const int ownerGroupOther = 0x7077; // leaves out the "current user" flags
    EXPECT_EQ(int(QFileInfo(target).permissions()) & ownerGroupOther,
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    // A dangling link creates its target.
    const QString dangling = PathOf(QStringLiteral("dangling.ini"));
    ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("later.ini")), dangling));
    TIniFile(dangling).WriteString("Video2", "Video", "/c.avi");
    EXPECT_EQ(Contents(PathOf(QStringLiteral("later.ini"))), "[Video2]\nVideo=/c.avi\n");
}

// A header line without its "]" is ignored as a whole: the keys below it stay in the section
// before it, and the name is never searched for on later lines.
TEST_F(ProfileFile, UnclosedHeaderLineIsIgnored) {
    const QString path = Make("[Video1]\n[broken\nVideo=/a.avi\n[\n\nVideo2]\nOther=/b.avi\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), "/a.avi");
    EXPECT_EQ(ini.ReadString("Video1", "Other", "def"), "/b.avi");
    EXPECT_EQ(ini.ReadString("Video2", "Other", "def"), "def");
    ini.WriteString("Video1", "Video", "/c.avi");
    EXPECT_EQ(Contents(path), "[Video1]\n[broken\nVideo=/c.avi\n[\n\nVideo2]\nOther=/b.avi\n");
}

TEST_F(ProfileFile, BinaryGarbageAndEnormousLinesReadAsMissingAndStayWritable) {
    QByteArray garbage(64 * 1024, '\0');
    QRandomGenerator generator(7);
    for (char& c : garbage) {
        c = char(generator.bounded(256));
    }
    const QByteArray enormous = QByteArray(8 * 1024 * 1024, 'x') + "\n[Video1\n";
    for (const QByteArray& text : {garbage, enormous, QByteArray("[\n\n  "), QByteArray("[")}) {
        const QString path = Make(text, QStringLiteral("odd.ini"));
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), "def");
        ini.WriteString("Video1", "Video", "/after.avi");
        EXPECT_EQ(ini.ReadString("Video1", "Video", "def"), "/after.avi");
        // Nothing of the old text is lost: the new lines are inserted into it.
        EXPECT_GE(Contents(path).size(), text.size());
    }
}

} // namespace
