/*
 * Maps a design's font name to a list of families in order of preference, then applies the pixel
 * size and the style flags; a name it does not know gets the plain sans serif list.
 */
#include "platform/Fonts.h"

namespace reelvane {

QFont DesignFont(const QString& family, int pixels, FontStyle style) {
    QFont font;
    bool bold = int(style) & int(FontStyle::Bold);
    if (family == QLatin1String("Times New Roman") || family == QLatin1String("cf_Times")) {
        font.setFamilies(QStringList{QStringLiteral("Liberation Serif"),
                                     QStringLiteral("Times New Roman"),
                                     QStringLiteral("DejaVu Serif")});
    } else if (family == QLatin1String("System") || family == QLatin1String("QuickType")) {
        font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                     QStringLiteral("DejaVu Sans")});
        // These two names are bold whatever the style says, which is why bold is kept in a
        // variable until the families are chosen.
        bold = true;
    } else {
        font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                     QStringLiteral("DejaVu Sans")});
    }
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(int(style) & int(FontStyle::Underline));
    return font;
}

} // namespace reelvane
