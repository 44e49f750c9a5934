// Files named like videos that are something else, told apart by their first bytes.
#include "platform/NotAVideo.h"

#include <gtest/gtest.h>

using namespace reelvane;

TEST(NotAVideo, TheFirstBytesTellWhatTheFileIs) {
    const struct {
        // Starts that hold NUL bytes are given an explicit length, or they would end at the first
        // one. Their literals are split after the last escape because the A of AVI and the f of
        // ftyp are hex digits and would be drawn into it.
        QByteArray start;
        NotAVideo what;
    } cases[] = {
        {"", NotAVideo::Empty},
        {"This is not a video.\nJust some text\n", NotAVideo::TextFile},
        {"caf\xe9 au lait\r\n", NotAVideo::TextFile}, // Latin-1 text
        {"#EXTM3U\n#EXTINF:2.0,\nhttp://127.0.0.1:9/a.ts\n", NotAVideo::Playlist},
        {"\xEF\xBB\xBF  #EXTM3U\n", NotAVideo::Playlist}, // a byte order mark and blanks first
        {"[playlist]\nFile1=a.avi\n", NotAVideo::Playlist},
        {"<ASX version=\"3.0\">", NotAVideo::Playlist},
        {"<?xml version=\"1.0\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\">",
         NotAVideo::Playlist},
        {"<!DOCTYPE html>\n<html><body>", NotAVideo::WebPage},
        {"  <HTML><HEAD>", NotAVideo::WebPage},
        {QByteArray("RIFF\x24\x00\x00\x00"
                    "AVI LIST",
                    16),
         NotAVideo::Unknown},
        {QByteArray("\x00\x00\x00\x14"
                    "ftypqt  ",
                    12),
         NotAVideo::Unknown},
        {"text with a bell \x07 in it", NotAVideo::Unknown},
    };
    for (const auto& c : cases) {
        // Text survives a Latin-1 byte, but a control character such as the bell makes the answer
        // Unknown. An XML start counts as a playlist here because a playlist element follows it.
        EXPECT_EQ(WhatTheFileIs(c.start), c.what) << c.start.toStdString();
    }
    EXPECT_EQ(NotAVideoText(NotAVideo::Playlist), "This is a playlist, not a video.");
    EXPECT_EQ(NotAVideoText(NotAVideo::WebPage), "This is a web page, not a video.");
    EXPECT_EQ(NotAVideoText(NotAVideo::TextFile), "This is a text file, not a video.");
    // Unknown has no sentence, so a caller can test for empty text.
    EXPECT_TRUE(NotAVideoText(NotAVideo::Unknown).isEmpty());
}
