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

    EXPECT_FALSE(CaptionHasName(10, "10: "));
    EXPECT_TRUE(CaptionHasName(10, "10: a"));
    EXPECT_FALSE(CaptionHasName(1, "1: "));
    EXPECT_TRUE(CaptionHasName(1, "1: x"));
}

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
