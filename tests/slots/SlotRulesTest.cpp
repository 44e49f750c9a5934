// The stored slots' rules: section and key names, captions, the short video name.
#include "slots/SlotRules.h"

#include <QString>
#include <gtest/gtest.h>

#include <utility>

using namespace reelvane;

namespace {

TEST(SlotRules, NamesAndCaptions) {
    EXPECT_EQ(SlotSection(1), "Video1");
    EXPECT_EQ(SlotSection(10), "Video10");
    EXPECT_EQ(SlotKey(), "Video");
    EXPECT_EQ(SlotCaption(3, "/videos/SUNSET.AVI"), "3: SUNSET.AVI");
    EXPECT_EQ(SlotCaption(10, ""), "10: ");

    // A slot's prefix grows with its number, so length alone cannot decide: "10: " and "1: x" both
    // have four characters, yet only the second holds a name.
    EXPECT_FALSE(CaptionHasName(10, "10: "));
    EXPECT_TRUE(CaptionHasName(10, "10: a"));
    EXPECT_FALSE(CaptionHasName(1, "1: "));
    EXPECT_TRUE(CaptionHasName(1, "1: x"));
}

TEST(SlotRules, ButtonNamesForAScreenReaderTellTheJobTheSlotAndTheWholeFileName) {
    EXPECT_EQ(StoreButtonName(3), "Store in slot 3");
    EXPECT_EQ(StoreButtonName(10), "Store in slot 10");
    // A path ending in "/" has no file name after its last slash, so it must be announced like an
    // empty slot.
    const std::pair<QString, QString> cases[] = {
        {"/videos/holiday.avi", "Play slot 3: holiday.avi"},
        {"/videos/A long holiday film.avi", "Play slot 3: A long holiday film.avi"}, // uncut
        {"handwritten.avi", "Play slot 3: handwritten.avi"},
        {"", "slot 3 empty"},
        {"/videos/", "slot 3 empty"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(PlayButtonName(3, path), name) << path.toStdString();
    }
}

// The limit is twelve characters, extension included: ABCDEFGHIJKLM.avi loses its M along with
// ".avi", while a name of exactly twelve stays whole. The dot in the folder "/v.1/" must not
// affect the result. Each clapper symbol takes two UTF-16 units in a QString, so twelve of them
// are 24 units, and cutting at twelve units would keep only six.
TEST(SlotRules, ShortVideoName) {
    const std::pair<QString, QString> cases[] = {
        {"/videos/sunset.avi", "sunset.avi"},
        {"/videos/ABCDEFGHIJKLM.avi", "ABCDEFGHIJKL"},
        {"/v.1/ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"", ""},
        {"/videos/", ""},
        {"/", ""},
        {"handwritten-name.avi", "handwritten-"}, // no "/" at all: the name itself
        {"/x/\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC"
         "\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3ACz.avi",
         "\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC"
         "\U0001F3AC\U0001F3AC\U0001F3AC\U0001F3AC"}, // twelve whole characters, none split
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ShortVideoName(path), name) << path.toStdString();
    }
}

} // namespace
