#pragma once
// File names on Linux are bytes, not text. The program carries paths as QString; a name whose
// bytes are not valid UTF-8 (a Latin-1 "café.avi" from an old disk or archive) keeps each byte
// that is not part of a valid UTF-8 sequence as a lone low surrogate U+DC80 + (byte - 0x80),
// the way Python's "surrogateescape" does. Such a QString converts back to exactly the bytes
// it came from, so the path still names the file.
//
// Qt's own conversions (QFile::encodeName, QFileInfo, QDir) replace those bytes and lose the
// name: every place a path meets the file system or the engine goes through these functions.
#include <QByteArray>
#include <QString>
#include <filesystem>

namespace reelvane {

// The path of the file system's bytes. Valid UTF-8 decodes as usual.
QString PathFromBytes(const QByteArray& bytes);
// The file system's bytes of a path made by PathFromBytes (or of any ordinary text).
QByteArray PathToBytes(const QString& path);

std::filesystem::path FsPath(const QString& path);
QString PathFromFs(const std::filesystem::path& path);

// Whether the path carries bytes that are not UTF-8.
bool HasStrayBytes(const QString& path);

// What the path names when that is not a regular file (symbolic links followed), in words
// that finish "... is ": "a folder", "a pipe (FIFO)", "a device", "a socket", "a link to
// nothing", "missing"; empty for a regular file.
QString NotARegularFile(const QString& path);

// The path as a person reads it: each stray byte shown as the character it stands for in
// Windows-1252 (the encoding of most such names), so "caf\xE9.avi" reads "café.avi".
QString ReadableName(const QString& path);

} // namespace reelvane
