#pragma once
// Temporary stand-in; replaced by the real profile file.
#include <QString>
namespace reelvane {
class TIniFile {
public:
    explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}
    QString FileName() const { return fileName_; }
    QString ReadString(const QString&, const QString&, const QString& def) const { return def; }
    void WriteString(const QString&, const QString&, const QString&) {}

private:
    QString fileName_;
};
} // namespace reelvane
