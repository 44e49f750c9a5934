// The program's own reading of profile text held against SimpleIni's reading of the same text,
// on hand-picked texts and on many generated ones; and every edit checked the same way.
#include "platform/ProfileEdit.h"
#include "platform/ProfileReference.h"
#include "platform/ProfileScan.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace reelvane::profile;

namespace {

// The program's reading, by both ways it finds an entry: the index of a read and the placement
// of a write.
std::optional<QByteArray> OwnValue(const QByteArray& text, QByteArrayView section,
                                   QByteArrayView key) {
    const std::optional<Item> entry = SectionIndex(text).Find(section, key);
    const std::optional<Item> placed = Locate(text, section, key).entry;
    EXPECT_EQ(entry.has_value(), placed.has_value());
    if (entry && placed) {
        EXPECT_EQ(entry->value.begin, placed->value.begin);
    }
    if (!entry) {
        return std::nullopt;
    }
    return Unquoted(QByteArrayView(text).sliced(entry->value.begin, entry->value.size()))
        .toByteArray();
}

const QByteArray kSections[] = {"Video1", "video1", "Video2", "", "A b", "[x"};
const QByteArray kKeys[] = {"Video", "VIDEO", "k", "a b"};

// Compares every name pair of the tables above; returns how many the two readings disagree on.
int Disagreements(const QByteArray& text) {
    const ReferenceReading reference(text);
    EXPECT_TRUE(reference.Loaded());
    int disagreements = 0;
    for (const QByteArray& section : kSections) {
        for (const QByteArray& key : kKeys) {
            const auto own = OwnValue(text, section, key);
            const auto theirs = reference.Value(section, key);
            if (own != theirs) {
                ADD_FAILURE() << "text: " << testing::PrintToString(text.toStdString()) << "\n["
                              << section.toStdString() << "] " << key.toStdString() << ": ours "
                              << (own ? own->toStdString() : "(none)") << ", SimpleIni "
                              << (theirs ? theirs->toStdString() : "(none)");
                ++disagreements;
            }
        }
    }
    return disagreements;
}

// Texts of lines built from the pieces the reading rules care about: headers, entries,
// comments and loose pieces, with blanks, quotes and line breaks of every kind around them.
QByteArray GeneratedText(QRandomGenerator& generator) {
    static const QByteArray names[] = {"Video1", "video1", "Video2", "VIDEO", "k",
                                       "a b",    "[x",     "",       "\xE9"};
    static const QByteArray blanks[] = {"", "", " ", "\t", "  "};
    static const QByteArray values[] = {"/v.avi", "",     "\"",  "\"\"", "\"q\"",
                                        "a=b",    "<<<E", "[x]", ";c",   "\xE9"};
    static const QByteArray breaks[] = {"\n", "\n", "\r\n", "\r", "\n\n"};
    static const QByteArray pieces[] = {"[", "]", "=", ";", "#", "\"", " ", "\n", "x"};
    auto pick = [&](const auto& list) { return list[generator.bounded(int(std::size(list)))]; };

    QByteArray text = generator.bounded(10) == 0 ? "\xEF\xBB\xBF" : "";
    const int lines = generator.bounded(10);
    for (int i = 0; i < lines; ++i) {
        switch (generator.bounded(5)) {
        case 0:
        case 1:
            text += pick(blanks) + '[' + pick(blanks) + pick(names) + pick(blanks) +
                    (generator.bounded(5) ? "]" : "") + (generator.bounded(4) ? "" : " x");
            break;
        case 2:
        case 3:
            text += pick(blanks) + pick(names) + pick(blanks) + '=' + pick(blanks) + pick(values) +
                    pick(blanks);
            break;
        default:
            for (int n = generator.bounded(6); n > 0; --n) {
                text += pick(pieces);
            }
            break;
        }
        text += pick(breaks);
    }
    return text;
}

TEST(ProfileReading, HandPickedTextsReadAsSimpleIniReadsThem) {
    const QByteArray texts[] = {
        "",
        "\xEF\xBB\xBF[Video1]\nVideo=/bom.avi\n",
        "Video=/before/any/header.avi\n[Video1]\nVideo = /spaced.avi \n",
        "[ Video1 ]\r\nVIDEO=\"/quoted .avi\"\r\n[video1]\rk=1\r",
        "; comment\n# comment\n  ; indented\n[Video1]\nVideo=a\nVideo=b\n[VIDEO1]\nvideo=c\n",
        "[Video1] trailing text\nVideo=\"\n[Video2]\nVideo=\"\"\n[]\nk=empty section\n",
        "[Video1\nVideo=/unclosed.avi\n[\n\nVideo2]\nk=x\n",
        "[Video1]\n=no key\nno equals\n  Video\t=\t/tabs.avi\t\n",
        "[A b]\na b = c d \n[x]\n[[x]\nk=v\n",
        "[Video1]\nVideo=<<<END\nline\nEND\n",
    };
    for (const QByteArray& text : texts) {
        EXPECT_EQ(Disagreements(text), 0);
    }
}

TEST(ProfileReading, GeneratedTextsReadAsSimpleIniReadsThem) {
    QRandomGenerator generator(2024);
    int disagreements = 0;
    for (int i = 0; i < 4000 && disagreements < 5; ++i) {
        disagreements += Disagreements(GeneratedText(generator));
    }
}

// Every edit reads, to SimpleIni, as exactly the one value changed.
TEST(ProfileReading, EveryEditReadsBackAndChangesNothingElse) {
    QRandomGenerator generator(99);
    const QByteArray values[] = {"/v.avi", "", " lead", "trail ", "\"q\"", "\"", "a=b;[c]"};
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 5; ++i) {
        const QByteArray before = GeneratedText(generator);
        const QByteArray section = i % 2 ? "Video1" : "vIDEO2";
        const QByteArray key = i % 3 ? "Video" : "k";
        const QByteArray value = values[generator.bounded(int(std::size(values)))];
        const Placement placement = Locate(before, section, key);
        const Edit edit = SetValue(before, placement, section, key, EncodeValue(value));
        const QByteArray after = Applied(before, edit);
        const std::optional<Item> written =
            CheckOneChange(before, placement, after, edit, section, key, value);
        // The entry the check hands back is the one a fresh reading of the text finds.
        const std::optional<Item> fresh = SectionIndex(after).Find(section, key);
        const bool oneChange = written && fresh && written->value.begin == fresh->value.begin &&
                               written->value.end == fresh->value.end;
        const ReferenceReading was(before);
        const ReferenceReading is(after);
        bool othersKept = true;
        for (const QByteArray& otherSection : kSections) {
            for (const QByteArray& otherKey : kKeys) {
                if (!(SameName(otherSection, section) && SameName(otherKey, key))) {
                    othersKept = othersKept && was.Value(otherSection, otherKey) ==
                                                   is.Value(otherSection, otherKey);
                }
            }
        }
        if (!oneChange || !othersKept || is.Value(section, key) != value) {
            ++failures;
            ADD_FAILURE() << "before: " << testing::PrintToString(before.toStdString())
                          << "\nafter: " << testing::PrintToString(after.toStdString())
                          << "\nchecked as one change: " << oneChange;
        }
    }
}

// The check refuses an edit that changes more than the one value.
TEST(ProfileReading, TheWriteCheckRefusesAnyOtherDifference) {
    const QByteArray before = "[Video1]\nVideo=/a.avi\nk=1\n[Video2]\nVideo=/b.avi";
    const Placement placement = Locate(before, "Video1", "Video");
    auto check = [&](qsizetype at, qsizetype removed, const QByteArray& inserted) {
        const Edit edit{at, removed, inserted};
        return CheckOneChange(before, placement, Applied(before, edit), edit, "Video1", "Video",
                              "/c.avi")
            .has_value();
    };
    const qsizetype value = before.indexOf("/a.avi");
    EXPECT_TRUE(check(value, 6, "/c.avi"));
    EXPECT_TRUE(check(value, 6, "\"/c.avi\""));       // quotes the reader takes off
    EXPECT_FALSE(check(value, 6, "/d.avi"));          // not the value asked for
    EXPECT_FALSE(check(value, 6, "/c.avi\nk=2"));     // and another value changed
    EXPECT_FALSE(check(value, 6, "/c.avi\nother=1")); // and a key more
    EXPECT_FALSE(check(before.indexOf("k=1"), 0, "Video=/c.avi\n[x]\n")); // a section more
    EXPECT_FALSE(check(before.indexOf("[Video2]"), 1, ""));               // a header broken
    EXPECT_FALSE(check(before.indexOf("/b.avi"), 6, "/c.avi")); // the other section's value

    // The first of two entries changed: the reader still takes the second.
    const QByteArray twice = "[Video1]\nVideo=/a.avi\nVideo=/z.avi\n";
    const Edit first{twice.indexOf("/a.avi"), 6, "/c.avi"};
    EXPECT_FALSE(CheckOneChange(twice, Locate(twice, "Video1", "Video"), Applied(twice, first),
                                first, "Video1", "Video", "/c.avi"));
}

} // namespace
