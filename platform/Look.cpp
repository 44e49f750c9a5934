#include "platform/Look.h"

#include "platform/Colors.h"

#include <QApplication>
#include <QStyleFactory>

namespace reelvane {

void ApplyClassicLook(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
    }
    app.setPalette(ClassicPalette());
}

} // namespace reelvane
