#pragma once
// How stored slots are named in the settings file and shown in the window.
#include <QString>

namespace reelvane {

// The settings-file section of slot `n`: "Video" + n ("Video1" ... "Video10").
QString SlotSection(int n);
// The one key of every slot section: "Video".
QString SlotKey();
// The start of slot `n`'s caption: n + ": ".
QString SlotCaptionPrefix(int n);

// The file-name part of `path` (after its last "/"), cut to its first 12 characters. Empty
// for an empty path or one ending in "/". A path without any "/" (only written by hand into
// the settings file) is taken as a file name: its first 12 characters. Characters are whole
// Unicode code points, so a cut never splits one.
QString ShortVideoName(const QString& path);

// The caption of slot `n` holding `path`: the prefix, then the short name.
QString SlotCaption(int n, const QString& path);

// What a screen reader calls slot `n`'s buttons: "Store in slot 3"; "Play slot 3: " and the
// whole file name of `path` (not the short caption), or "slot 3 empty" when it names no file.
QString StoreButtonName(int n);
QString PlayButtonName(int n, const QString& path);

// Whether `caption` has at least one character after slot `n`'s prefix, that is whether the
// slot holds a video to play.
bool CaptionHasName(int n, const QString& caption);

} // namespace reelvane
