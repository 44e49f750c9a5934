#pragma once
// Profile files (section headers in square brackets, then key=value lines), read and written
// one value at a time. Every call opens the file and lets it go again; no handle is kept
// between calls, so other programs' edits are seen by the next read.
#include <QString>

namespace reelvane {

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    QString FileName() const { return fileName_; }

    // The value of `key` in `section`, or `def` when the file, the section or the key is
    // missing or the file cannot be read. Names are compared without regard to case; an
    // existing key with an empty value reads as empty.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Sets `key` of `section` to `value`, creating the file and the section when missing and
    // keeping everything else in the file as it was. Throws EIniFileError("Unable to write to "
    // + the file's full name) when the write cannot be made; the file is then unchanged.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString fileName_;
};

} // namespace reelvane
