#pragma once
// Files named like videos that are something else a user may well have: an empty file, a
// text file, a playlist (M3U, HLS, PLS, ASX, XSPF, SMIL, WPL) or a saved web page. Told apart by
// their first bytes, so that a failed open says what the file is instead of blaming the file or the
// engine.
#include <QByteArray>
#include <QString>

namespace reelvane {

enum class NotAVideo { Unknown, Empty, TextFile, Playlist, WebPage };

// What the file is, from its first bytes (a few kilobytes are plenty); Unknown for anything
// that may be a video or that these rules cannot tell.
NotAVideo WhatTheFileIs(const QByteArray& start);
// The reason the user reads: "This is a playlist, not a video." and the like; empty for
// Unknown.
QString NotAVideoText(NotAVideo what);

} // namespace reelvane
