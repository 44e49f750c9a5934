/*
 * Sorts a file by its first bytes, from the surest test to the loosest. Emptiness is checked
 * first, then any binary byte ends the search as Unknown, and only real text is compared with
 * known openings. Text that matches none of them is plain text.
 */
#include "platform/NotAVideo.h"

#include <initializer_list>

namespace reelvane {

namespace {

bool StartsWithAny(const QByteArray& text, std::initializer_list<const char*> starts) {
    for (const char* start : starts) {
        if (text.startsWith(start)) {
            return true;
        }
    }
    return false;
}

// Text: no control characters but line ends, tabs and form feeds (and so no NUL) in what was
// read, whatever its encoding; every video container starts with binary fields.
bool IsText(const QByteArray& start) {
    if (start.isEmpty() || start.contains('\0')) {
        return false;
    }
    for (const char c : start) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters, refusing accented UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t' && byte != '\f') {
            return false;
        }
    }
    return true;
}

} // namespace

NotAVideo WhatTheFileIs(const QByteArray& start) {
    if (start.isEmpty()) {
        return NotAVideo::Empty;
    }
    if (!IsText(start)) {
        return NotAVideo::Unknown;
    }
    // The UTF-8 byte order mark is no white space, so trimmed() would leave it in front of the
    // opening.
    QByteArray text = start.startsWith("\xEF\xBB\xBF") ? start.mid(3) : start;
    // Lower case here means the openings below must be written in lower case.
    text = text.trimmed().left(512).toLower();
    if (StartsWithAny(text, {"#extm3u", "[playlist]", "<asx", "<?wpl", "<smil"}) ||
        (text.startsWith("<?xml") &&
         (text.contains("<playlist") || text.contains("<asx") || text.contains("<smil")))) {
        return NotAVideo::Playlist;
    }
    if (StartsWithAny(text, {"<!doctype html", "<html", "<head", "<body"}) ||
        (text.startsWith("<?xml") && text.contains("<html"))) {
        return NotAVideo::WebPage;
    }
    return NotAVideo::TextFile;
}

QString NotAVideoText(NotAVideo what) {
    switch (what) {
    case NotAVideo::Empty:
        return QStringLiteral("This file is empty, not a video.");
    case NotAVideo::TextFile:
        return QStringLiteral("This is a text file, not a video.");
    case NotAVideo::Playlist:
        return QStringLiteral("This is a playlist, not a video.");
    case NotAVideo::WebPage:
        return QStringLiteral("This is a web page, not a video.");
    case NotAVideo::Unknown:
        break;
    }
    return {};
}

} // namespace reelvane
