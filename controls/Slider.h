#pragma once
// Temporary stand-in; replaced by the real control.
#include "platform/Colors.h"

#include <QWidget>
#include <cstdint>
#include <functional>

namespace reelvane {

enum TSliderOrientation { slHoriz = 0, slVertical = 1 };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

class TSlider : public QWidget {
    Q_OBJECT
public:
    explicit TSlider(QWidget* parent = nullptr) : QWidget(parent) {}
    std::int16_t Value() const { return value_; }
    void SetValue(std::int16_t v) {
        if (v < min_)
            v = min_;
        else if (v > max_)
            v = max_;
        if (v == value_)
            return;
        value_ = v;
        if (OnValueChange)
            OnValueChange(this);
    }
    std::int16_t Minimum() const { return min_; }
    std::int16_t Maximum() const { return max_; }
    void SetMinimum(std::int16_t m) { min_ = m; }
    void SetMaximum(std::int16_t m) {
        max_ = m;
        if (value_ > m)
            SetValue(m);
    }
    void SetTrackWidth(std::int16_t) {}
    void SetTrackColor(TColor) {}
    void SetThumbHeight(std::int16_t) {}
    void SetThumbColor(TColor) {}
    void SetOrientation(TSliderOrientation) {}
    void SetCtl3D(bool) {}
    void SetColor(TColor) {}
    void BeginLoading() {}
    void EndLoading() {}
    std::function<void(TSlider*)> OnValueChange;
    std::function<void(TSlider*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    std::function<void(TSlider*, TMouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;
    std::function<void(TSlider*, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(TSlider*)> OnClick;
    std::function<void(TSlider*)> OnEndDrag;

private:
    std::int16_t value_ = 0, min_ = 0, max_ = 100;
};

} // namespace reelvane
