// The program's own reading of profile text held against SimpleIni's reading of the same text,
// on hand-picked texts and on many generated ones; and every edit checked the same way.
#include "platform/ProfileEdit.h"
#include "platform/ProfileReference.h"
#include "platform/ProfileScan.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace reelvane::profile;

namespace {

std::optional<QByteArray> OwnValue(const QByteArray& text, QByteArrayView section,
                                   QByteArrayView key) {
    const SectionIndex index(text);
    const std::optional<Item> entry = index.Find(section, key);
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
        const QByteArray after =
            SetValue(before, SectionIndex(before), section, key, EncodeValue(value));
        const bool oneChange = ReadsAsOneChange(before, after, section, key, value);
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

// The check refuses texts that differ by more than the one value.
TEST(ProfileReading, TheWriteCheckRefusesAnyOtherDifference) {
    const QByteArray before = "[Video1]\nVideo=/a.avi\n[Video2]\nVideo=/b.avi\n";
    EXPECT_TRUE(ReadsAsOneChange(before, "[Video1]\nVideo=/c.avi\n[Video2]\nVideo=/b.avi\n",
                                 "Video1", "Video", "/c.avi"));
    const QByteArray wrong[] = {
        "[Video1]\nVideo=/c.avi\n[Video2]\nVideo=/x.avi\n",           // another value changed
        "[Video1]\nVideo=/c.avi\n[Video2]\nVideo=/b.avi\n[Video3]\n", // a section more
        "[Video1]\nVideo=/c.avi\nVideo2]\nVideo=/b.avi\n",            // a header broken
        "[Video1]\nVideo=/a.avi\n[Video2]\nVideo=/b.avi\n",           // the value not set
        "[Video1]\nVideo=/c.avi\nk=1\n[Video2]\nVideo=/b.avi\n",      // a key more
    };
    for (const QByteArray& after : wrong) {
        EXPECT_FALSE(ReadsAsOneChange(before, after, "Video1", "Video", "/c.avi"))
            << after.toStdString();
    }
}

} // namespace
