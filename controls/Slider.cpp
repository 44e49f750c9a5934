#include "controls/Slider.h"

#include "controls/SliderAccessible.h"
#include "controls/SliderDrawing.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <optional>

namespace reelvane {

namespace draw = slider_drawing;

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

QRect ToQRect(const TSliderRect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace

TSlider::TSlider(QWidget* parent) : QWidget(parent) {
    static const bool describedToScreenReaders = [] {
        QAccessible::installFactory(&SliderAccessibleFactory);
        return true;
    }();
    (void)describedToScreenReaders;
    resize(50, 200);
    // Every paint event is answered from the canvas, so Qt never needs to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Moves over the control raise OnMouseMove with no button held, as the classic control did.
    setMouseTracking(true);
}

TSlider::~TSlider() = default;

template <typename T> void TSlider::SetAppearance(T& field, T value) {
    if (field == value) {
        return;
    }
    field = value;
    Invalidate();
}

void TSlider::SetTrackWidth(std::int16_t value) {
    SetAppearance(trackWidth_, value);
}
void TSlider::SetTrackColor(TColor value) {
    SetAppearance(trackColor_, value);
}
void TSlider::SetThumbHeight(std::int16_t value) {
    SetAppearance(thumbHeight_, value);
}
void TSlider::SetThumbColor(TColor value) {
    SetAppearance(thumbColor_, value);
}
void TSlider::SetOrientation(TSliderOrientation value) {
    SetAppearance(orientation_, value);
}
void TSlider::SetCtl3D(bool value) {
    SetAppearance(ctl3D_, value);
}
void TSlider::SetColor(TColor value) {
    SetAppearance(color_, value);
}

void TSlider::SetValue(std::int16_t value) {
    const std::int16_t clamped = ClampSliderValue(value, minimum_, maximum_);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    if (OnValueChange && !loading_) {
        OnValueChange(this);
    }
    DrawThumb();
    if (!loading_ && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, int(value_));
        QAccessible::updateAccessibility(&event);
    }
}

void TSlider::SetMinimum(std::int16_t value) {
    if (value == minimum_) {
        return;
    }
    minimum_ = value;
    if (value_ < value) {
        SetValue(value);
    }
    Invalidate();
}

void TSlider::SetMaximum(std::int16_t value) {
    if (value == maximum_) {
        return;
    }
    maximum_ = value;
    if (value_ > value) {
        SetValue(value);
    }
    Invalidate();
}

void TSlider::BeginLoading() {
    loading_ = true;
}

void TSlider::EndLoading() {
    if (!loading_) {
        return;
    }
    loading_ = false;
    // The thumb was not drawn while loading; show it where the loaded value puts it.
    Invalidate();
}

void TSlider::Invalidate() {
    canvasStale_ = true;
    update();
}

void TSlider::Refresh() {
    Invalidate();
    repaint();
}

TSliderLayout TSlider::Layout() const {
    return {width(), height(), trackWidth_, thumbHeight_, orientation_, minimum_, maximum_};
}

QRgb TSlider::Resolve(TColor color) const {
    return ToQColor(color, palette()).rgb();
}

void TSlider::RenderCanvas() {
    if (canvas_.size() != size()) {
        canvas_ = QImage(size(), QImage::Format_RGB32);
    }
    draw::FillRect(canvas_, 0, 0, canvas_.width(), canvas_.height(), Resolve(color_));
    // The canvas now holds no thumb, so there is nothing under one to put back.
    thumbOnCanvas_ = false;
    canvasStale_ = false;
    renderingCanvas_ = true;
    Paint();
    renderingCanvas_ = false;
}

void TSlider::Paint() {
    // The save buffer is made at the first paint and reused for every thumb move. Only a full
    // repaint after a change of size, orientation or thumb height makes it anew.
    const TSliderSize buffer = ThumbBufferSize(Layout());
    if (thumbBackground_.isNull() || thumbBackground_.width() != buffer.width ||
        thumbBackground_.height() != buffer.height) {
        thumbBackground_ = QImage(buffer.width, buffer.height, QImage::Format_RGB32);
    }

    const TSliderRect track = TrackRectFor(Layout());
    const QRgb brush = Resolve(trackColor_);
    if (ctl3D_) {
        // Sunk: shadow along the top and left edges, highlight along the bottom and right.
        const QRgb shadow = Resolve(clBtnShadow);
        draw::Rectangle(canvas_, track.left, track.top, track.right, track.bottom,
                        Resolve(clBtnHighlight), brush);
        draw::Line(canvas_, track.left, track.top, track.right, track.top, shadow);
        draw::Line(canvas_, track.left, track.top, track.left, track.bottom, shadow);
    } else {
        draw::FillRect(canvas_, track.left, track.top, track.right, track.bottom, brush);
    }
    DrawThumb();
}

void TSlider::DrawThumb() {
    // Nothing is drawn while loading. Before the first paint there is no canvas yet: it is
    // made now, with the thumb, so the thumb is on the control and can be hit from the start.
    if (loading_) {
        return;
    }
    if (canvas_.isNull()) {
        MakeCanvasNow();
        return;
    }
    const QRgb brush = Resolve(isEnabled() ? thumbColor_ : clGray);
    const QRgb highlight = Resolve(clBtnHighlight);

    const TSliderRect old = thumbRect_;
    const TSliderRect r = ThumbRectFor(Layout(), value_);
    thumbRect_ = r;

    const int bufferWidth = thumbBackground_.width();
    const int bufferHeight = thumbBackground_.height();
    if (thumbOnCanvas_) {
        draw::CopyBlock(thumbBackground_, 0, 0, canvas_, old.left, old.top, bufferWidth,
                        bufferHeight);
    }
    draw::CopyBlock(canvas_, r.left, r.top, thumbBackground_, 0, 0, bufferWidth, bufferHeight);
    thumbOnCanvas_ = true;

    if (ctl3D_) {
        // Two-pixel bevel: outer ring highlight top/left and shadow bottom/right, inner ring
        // the other way round.
        const QRgb shadow = Resolve(clBtnShadow);
        draw::Rectangle(canvas_, r.left, r.top, r.right - 1, r.bottom - 1, highlight, brush);
        draw::Line(canvas_, r.left + 1, r.bottom - 3, r.left + 1, r.top + 1, shadow);
        draw::Line(canvas_, r.left + 1, r.top + 1, r.right - 2, r.top + 1, shadow);
        draw::Line(canvas_, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, shadow);
        draw::Line(canvas_, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1, shadow);
    } else {
        draw::Rectangle(canvas_, r.left, r.top, r.right, r.bottom, Resolve(clBlack), brush);
    }

    // A full repaint shows the whole canvas anyway; otherwise only the two thumb places.
    if (!renderingCanvas_) {
        if (old.IsSet()) {
            update(ToQRect(old));
        }
        update(ToQRect(r));
    }
}

void TSlider::MakeCanvasNow() {
    RenderCanvas();
    update();
}

void TSlider::paintEvent(QPaintEvent* event) {
    if (canvasStale_ || canvas_.size() != size()) {
        RenderCanvas();
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : event->region()) {
        painter.drawImage(rect.topLeft(), canvas_, rect);
    }
}

void TSlider::resizeEvent(QResizeEvent* event) {
    canvasStale_ = true;
    QWidget::resizeEvent(event);
}

void TSlider::changeEvent(QEvent* event) {
    // A disabled control takes no input, so its left release would never arrive.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        EndGesture();
    }
    // The system colours resolve through the palette, so the canvas is out of date.
    if (event->type() == QEvent::PaletteChange) {
        Invalidate();
    }
    QWidget::changeEvent(event);
}

void TSlider::hideEvent(QHideEvent* event) {
    EndGesture();
    QWidget::hideEvent(event);
}

void TSlider::EndGesture() {
    dragging_ = false;
    leftCaptured_ = false;
}

void TSlider::mousePressEvent(QMouseEvent* event) {
    const std::optional<TMouseButton> button = ButtonOf(event->button());
    if (!button) {
        return;
    }
    if (*button == mbLeft) {
        leftCaptured_ = true;
    }
    const QPoint pos = event->position().toPoint();
    MouseDown(*button, event->modifiers(), pos.x(), pos.y());
}

void TSlider::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const bool inside = rect().contains(pos);
    if (leftCaptured_ && !(event->buttons() & Qt::LeftButton)) {
        // The left release went somewhere else (another window took the mouse): the drag is
        // over, and a move with no button held must not move the thumb.
        EndGesture();
    }
    // Qt keeps delivering moves to the widget a right or middle press started on; without the
    // left capture only moves over the control count.
    if (!leftCaptured_ && !inside) {
        return;
    }
    MouseMove(event->modifiers(), pos.x(), pos.y());
}

void TSlider::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<TMouseButton> button = ButtonOf(event->button());
    if (!button) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool inside = rect().contains(pos);
    const bool captured = leftCaptured_;
    if (!captured && !inside) {
        return;
    }
    if (*button == mbLeft) {
        leftCaptured_ = false;
        if (captured && inside && OnClick) {
            OnClick(this);
        }
    }
    MouseUp(*button, event->modifiers(), pos.x(), pos.y());
}

void TSlider::MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
    // A press before the first paint still finds the thumb where the value puts it.
    if (!loading_ && canvas_.isNull()) {
        MakeCanvasNow();
    }
    // Read after the handler returned: it may have moved the thumb.
    if (button == mbLeft && thumbRect_.Contains(x, y)) {
        dragging_ = true;
        dragOrigin_ = {ToSliderCoordinate(x), ToSliderCoordinate(y)};
        dragStartValue_ = value_;
    }
}

void TSlider::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
    if (!dragging_) {
        return;
    }
    const std::optional<std::int32_t> target =
        DragValue(Layout(), dragOrigin_, dragStartValue_, x, y);
    if (target) {
        SetValue(ClampSliderValue(*target, minimum_, maximum_));
    }
}

void TSlider::MouseUp(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
    if (button == mbLeft) {
        dragging_ = false;
    }
}

} // namespace reelvane
