#include "playback/PictureCaption.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace reelvane {

namespace {

constexpr int kFadeTickMs = 30;
constexpr int kPadding = 4;
constexpr int kFromTop = 6;
// The caption's text: as the window's small print in the panel, larger on a full screen.
constexpr int kPanelPixels = 12;
constexpr int kFullScreenPixels = 28;

} // namespace

TPictureCaption::TPictureCaption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PictureCaption"));
    // The wheel and clicks belong to the picture under it; the keys to the focused control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    fade_.setInterval(kFadeTickMs);
    connect(&fade_, &QTimer::timeout, this, &TPictureCaption::Fade);
}

void TPictureCaption::Present(const QString& text, QWidget* host, const QRect& area) {
    text_ = text;
    setAccessibleName(text); // what a screen reader says of it
    if (parentWidget() != host) {
        setParent(host);
    }
    QFont font = host->font();
    font.setPixelSize(host->isWindow() ? kFullScreenPixels : kPanelPixels);
    font.setBold(true);
    setFont(font);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 2 * kPadding,
                     metrics.height() + 2 * kPadding);
    QRect place(QPoint(0, 0), size);
    place.moveCenter(area.center());
    place.moveTop(area.top() + (host->isWindow() ? 4 * kFromTop : kFromTop));
    // Inside the host, even over a picture narrower than the text.
    place.moveLeft(std::clamp(place.left(), 0, std::max(0, host->width() - size.width())));
    setGeometry(place);
    strength_ = 1.0;
    shown_.start();
    fade_.start();
    show();
    raise();
    update();
}

void TPictureCaption::Withdraw() {
    fade_.stop();
    hide();
}

void TPictureCaption::Fade() {
    const qint64 since = shown_.elapsed();
    if (since >= kHoldMs + kFadeMs) {
        Withdraw();
        return;
    }
    const double strength = since <= kHoldMs ? 1.0 : 1.0 - double(since - kHoldMs) / kFadeMs;
    if (strength != strength_) {
        strength_ = strength;
        update();
    }
}

void TPictureCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(strength_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(QRectF(rect()), kPadding, kPadding);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace reelvane
