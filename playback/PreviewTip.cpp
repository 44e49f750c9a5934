/*
 * Stacks a picture label over a text label in a frameless window that borrows the tooltip's
 * palette and font. Each Present fills both labels, fits the window to them, then works out its
 * place from that new size before moving and showing it.
 */
#include "playback/PreviewTip.h"

#include "platform/PreviewCache.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace reelvane {

namespace {

constexpr int kMargin = 3;

} // namespace

TPreviewTip::TPreviewTip(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SliderPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setFont(QToolTip::font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(2);
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(image_);
    layout->addWidget(text_);
}

void TPreviewTip::Present(const QImage& picture, const QString& text, QPoint above, QPoint below) {
    picture_ = picture;
    if (picture.isNull()) {
        QPixmap empty(kPreviewBox);
        empty.fill(Qt::black); // the picture is on its way
        image_->setPixmap(empty);
    } else {
        image_->setPixmap(QPixmap::fromImage(picture));
    }
    text_->setText(text);
    setAccessibleName(QStringLiteral("Preview of ") + text);
    // Has to come after both labels are set and before size() is read, or the placement would use
    // the previous content's size.
    adjustSize();
    QRect place(QPoint(0, 0), size());
    place.moveCenter(above);
    // moveCenter settled the horizontal place; this replaces only the vertical one, so the bottom
    // edge lands on the point.
    place.moveBottom(above.y());
    // A point outside every screen gives null, and the place is then left unadjusted.
    if (const QScreen* screen = QGuiApplication::screenAt(above)) {
        const QRect room = screen->availableGeometry();
        if (place.top() < room.top()) {
            place.moveTop(below.y()); // a window at the top of the screen: under the slider
        }
        // QRect::right() is the last pixel inside, hence the + 1: on a screen spanning 0 to 1919,
        // a window 200 wide has its left edge at 1720 at most. The inner max keeps the clamp's
        // bounds in order when the window is wider than the screen, which then lines up the left
        // edges.
        place.moveLeft(std::clamp(place.left(), room.left(),
                                  std::max(room.left(), room.right() + 1 - place.width())));
    }
    move(place.topLeft());
    show();
    raise();
}

QString TPreviewTip::Text() const {
    return text_->text();
}

} // namespace reelvane
