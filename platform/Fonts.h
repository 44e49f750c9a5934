#pragma once
// Fonts by the names the program's design uses, mapped to installed faces. A missing face
// falls back to Qt's default; it never fails.
#include <QFont>
#include <QString>
#include <QStringList>

namespace reelvane {

enum class FontStyle { Plain = 0, Bold = 1, Underline = 2 };
inline FontStyle operator|(FontStyle a, FontStyle b) {
    return FontStyle(int(a) | int(b));
}

// `family` is a design name: "Times New Roman", "cf_Times", "MS Sans Serif", "System",
// "QuickType". `pixels` is the character height in pixels.
QFont DesignFont(const QString& family, int pixels, FontStyle style = FontStyle::Plain);

} // namespace reelvane
