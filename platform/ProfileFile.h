#pragma once
// Profile files (section headers in square brackets, then key=value lines), read and written
// one value at a time. An object stands for one access to the file: it reads the file at its
// first ReadString and answers later reads from that text, and keeps no handle open, so an
// object made for the next access sees other programs' edits. The format and its limits are
// those of platform/ProfileScan.h and platform/ProfileText.h.
//
// Names and values are paths and text as the program carries them (platform/FileNames.h): a
// byte that is not UTF-8 in the file reads as its stray-byte character and is written back as
// that same byte.
#include <QString>
#include <memory>

namespace reelvane {

class TIniFile {
public:
    explicit TIniFile(QString fileName);
    ~TIniFile();

    QString FileName() const { return fileName_; }

    // The value of `key` in `section`, or `def` when the file, the section or the key is
    // missing. Names are compared without regard to case; an existing key with an empty value
    // reads as empty. Throws EIniFileError("Unable to read " + the file's full name + the
    // reason) when a file is there but cannot be read, or is not a settings file.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Sets `key` of `section` to `value`, creating the file and the section when missing and
    // keeping everything else in the file as it was. Throws EIniFileError("Unable to write to "
    // + the file's full name, and the reason when it is not the file's or folder's permissions)
    // when the write cannot be made; the file is then unchanged.
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Removes temporary files that writes of `fileName` left behind when the program was
    // killed in the middle of one. Run at start-up, before the file is used.
    static void RemoveStaleTemporaryFiles(const QString& fileName);

private:
    struct Snapshot;
    const Snapshot& Load() const;

    QString fileName_;
    mutable std::unique_ptr<const Snapshot> snapshot_;
};

} // namespace reelvane
