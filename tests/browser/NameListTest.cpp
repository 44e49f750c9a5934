#include "browser/NameList.h"
#include "BrowserFolders.h"
#include "platform/FileNames.h"

#include <QCollator>
#include <gtest/gtest.h>

#include <algorithm>

using namespace reelvane;
using reelvane::test::Latin1;

namespace {

// The list's collation rule, done the slow way: every pair compared by the collator.
QStringList ReferenceOrder(QStringList names, const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(ReadableName(a), ReadableName(b));
        return order != 0 ? order < 0 : PathToBytes(a) < PathToBytes(b);
    });
    return names;
}

TNameList ListOf(const QStringList& names) {
    TNameList list;
    for (const QString& name : names) {
        list.Append(PathToBytes(name));
    }
    return list;
}

// Sorts in `locale` as the user's locale.
QStringList Sorted(const QStringList& names, const QLocale& locale) {
    const QLocale saved;
    QLocale::setDefault(locale);
    TNameList list = ListOf(names);
    list.Sort();
    QLocale::setDefault(saved);
    return list.Names();
}

// Names of every shape the ordering has to get right: punctuation and spaces, digits, case
// twins, prefixes of one another, and names with accents or stray bytes.
QStringList ManyNames(int count, bool withAccents) {
    static const char* const stems[] = {"clip",  "Clip",  "CLIP", "clip ", "clip-", "clip_",
                                        "clip.", "clip0", "a",    "A b",   "z~",    "(1)",
                                        "#9",    "[x]",   "x'y",  "Zz",    "zz"};
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromLatin1(stems[i % std::size(stems)]) +
                       QString::number((i * 7919) % 1009) + (i % 3 ? ".avi" : ".MOV");
        if (withAccents && i % 50 == 0) {
            name = (i % 100 ? Latin1("\xE9t\xE9") : QStringLiteral("Été")) + name;
        }
        names.append(name);
    }
    return names;
}

} // namespace

TEST(NameList, KeepsEachNamesBytesAndShowsItReadably) {
    const QByteArray latin1("caf\xE9.avi");
    TNameList list;
    list.Append(latin1);
    list.Append(QByteArray("Ann\xC3\xA9"
                           "e.mov"));
    list.Append(QByteArray());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Bytes(0), latin1);
    EXPECT_EQ(PathToBytes(list.Name(0)), latin1);
    EXPECT_EQ(list.ReadableName(0), QString::fromUtf8("café.avi"));
    EXPECT_EQ(list.Name(1), QString::fromUtf8("Année.mov"));
    EXPECT_EQ(list.Name(2), QString());
}

TEST(NameList, OrderIsTheLocalesWithoutRegardToCase) {
    const QLocale english(QLocale::English);
    const QLocale czech(QLocale::Czech);
    const struct {
        QLocale locale;
        QStringList names;
        QStringList expected;
    } cases[] = {
        {english,
         {"b.avi", "B.avi", "a b.avi", "ab.avi", "a-b.avi", "a.avi", "A.AVI", "a10.avi", "a9.avi",
          "_x.avi", "1.avi"},
         {"_x.avi", "1.avi", "a b.avi", "a-b.avi", "A.AVI", "a.avi", "a10.avi", "a9.avi", "ab.avi",
          "B.avi", "b.avi"}},
        // Accented letters sort beside their base letter; a Latin-1 name as it reads, after
        // the same name in UTF-8.
        {english,
         {"caff.avi", Latin1("caf\xE9.avi"), "cafe.avi", QString::fromUtf8("café.avi"), "cafd.avi"},
         {"cafd.avi", "cafe.avi", QString::fromUtf8("café.avi"), Latin1("caf\xE9.avi"),
          "caff.avi"}},
        // "ch" is one letter after "h" in Czech: plain ASCII, yet not in character order.
        {czech,
         {"ica.avi", "cha.avi", "hra.avi", "cesta.avi"},
         {"cesta.avi", "hra.avi", "cha.avi", "ica.avi"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sorted(c.names, c.locale), c.expected) << c.locale.name().toStdString();
        EXPECT_EQ(ReferenceOrder(c.names, c.locale), c.expected) << c.locale.name().toStdString();
    }
}

TEST(NameList, LargeListsSortedInPartsMatchTheCollator) {
    // Enough names for several parts sorted on their own threads and merged.
    const QLocale english(QLocale::English);
    for (bool withAccents : {false, true}) {
        const QStringList names = ManyNames(13000, withAccents);
        EXPECT_EQ(Sorted(names, english), ReferenceOrder(names, english))
            << (withAccents ? "with accents" : "plain ASCII");
    }
}
