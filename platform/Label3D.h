#pragma once
// A label with engraved (recessed) text: the caption drawn in the highlight colour one pixel
// right and down, then in the shadow colour one pixel left and up, then in the font colour.
#include <QLabel>

namespace reelvane {

class TRzLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace reelvane
