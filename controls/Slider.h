#pragma once
// TSlider: the program's own track-bar control. It shows Value between Minimum and Maximum as a
// thumb on a straight track; the user changes it only by dragging the thumb with the left
// button, the program by SetValue. Every change of the value raises OnValueChange.
//
// The control keeps an off-screen picture of itself. A change of the value only puts back the
// saved pixels under the old thumb, saves those under the new place and draws the thumb there,
// then asks Qt to repaint just those two rectangles: no background erase, no track repaint.
#include "controls/SliderGeometry.h"
#include "platform/Colors.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace reelvane {

enum TMouseButton { mbLeft, mbRight, mbMiddle };

class TSlider : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TSlider* sender)>;
    using TMouseEvent = std::function<void(TSlider* sender, TMouseButton button,
                                           Qt::KeyboardModifiers shift, int x, int y)>;
    using TMouseMoveEvent =
        std::function<void(TSlider* sender, Qt::KeyboardModifiers shift, int x, int y)>;

    explicit TSlider(QWidget* parent = nullptr);
    ~TSlider() override;

    // Appearance: a write of a new value stores it and repaints the whole control at the next
    // paint cycle; a write of the current value does nothing.
    std::int16_t TrackWidth() const { return trackWidth_; }
    void SetTrackWidth(std::int16_t value);
    TColor TrackColor() const { return trackColor_; }
    void SetTrackColor(TColor value);
    std::int16_t ThumbHeight() const { return thumbHeight_; }
    void SetThumbHeight(std::int16_t value);
    TColor ThumbColor() const { return thumbColor_; }
    void SetThumbColor(TColor value);
    TSliderOrientation Orientation() const { return orientation_; }
    void SetOrientation(TSliderOrientation value);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    // Background around the track and thumb.
    TColor Color() const { return color_; }
    void SetColor(TColor value);

    // The value model. Value is clamped into Minimum..Maximum; a changed Value raises
    // OnValueChange and redraws the thumb at once. A new Minimum or Maximum pulls Value along
    // when it lies beyond it, then repaints the whole control at the next paint cycle.
    std::int16_t Minimum() const { return minimum_; }
    void SetMinimum(std::int16_t value);
    std::int16_t Maximum() const { return maximum_; }
    void SetMaximum(std::int16_t value);
    std::int16_t Value() const { return value_; }
    void SetValue(std::int16_t value);

    // While loading (the owner applying a stored configuration) the thumb is not drawn and no
    // OnValueChange is raised; values still store and clamp. EndLoading repaints the control.
    void BeginLoading();
    void EndLoading();
    bool Loading() const { return loading_; }

    // Whole-control repaint: at the next paint cycle, or at once.
    void Invalidate();
    void Refresh();

    // Where the thumb was last drawn (left -1 before the first time): the hit area of a press.
    // The thumb is drawn at the first paint, or earlier at a change of the value or a press.
    TSliderRect ThumbRect() const { return thumbRect_; }
    // The value whose thumb would stand under the pointer at (x, y), by the value model: what
    // dragging the thumb there would show.
    std::int16_t ValueAt(int x, int y) const { return ValueAtPointer(Layout(), x, y); }
    bool Dragging() const { return dragging_; }

    // The value in words for a screen reader (a position and a length); empty, or unset, reads
    // out the number.
    std::function<QString()> AccessibleValueText;

    // Events, called synchronously with the slider as sender.
    TNotifyEvent OnValueChange;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    // Belongs to drag-and-drop, which the slider never starts: never raised.
    TNotifyEvent OnEndDrag;

protected:
    // Draws the track into the canvas, then the thumb. Runs in a full repaint, after the
    // background has been filled with Color.
    virtual void Paint();
    // Draws the thumb for the current Value into the canvas, putting back what lay under its
    // previous place, and asks for a repaint of the old and new thumb rectangles.
    virtual void DrawThumb();

    // The drag gesture; each first raises its event.
    virtual void MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    TSliderLayout Layout() const;
    QRgb Resolve(TColor color) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    template <typename T> void SetAppearance(T& field, T value);
    void RenderCanvas();
    // Makes the canvas, thumb included, outside a paint, and asks for a full repaint.
    void MakeCanvasNow();
    void EndGesture();

    // Property storage.
    std::int16_t trackWidth_ = 10;
    TColor trackColor_ = clBtnFace;
    TSliderOrientation orientation_ = slVertical;
    std::int16_t thumbHeight_ = 20;
    TColor thumbColor_ = clBtnFace;
    std::int16_t minimum_ = 0;
    std::int16_t maximum_ = 100;
    std::int16_t value_ = 0;
    bool ctl3D_ = true;
    TColor color_ = clWindow;

    TSliderRect thumbRect_;
    bool dragging_ = false;
    TSliderPoint dragOrigin_;
    std::int16_t dragStartValue_ = 0;
    bool loading_ = false;

    QImage canvas_;
    bool canvasStale_ = true;
    bool renderingCanvas_ = false;
    // Pixels under the thumb as it stands in the canvas; valid while thumbOnCanvas_.
    QImage thumbBackground_;
    bool thumbOnCanvas_ = false;

    // The classic mouse capture: a left press keeps the mouse until the left release, and
    // OnClick needs a left press on the control first.
    bool leftCaptured_ = false;
};

} // namespace reelvane
