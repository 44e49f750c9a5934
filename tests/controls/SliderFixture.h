#pragma once
// Shared set-up for the slider tests: a slider configured like the main window's position
// slider, shown inside a host widget so mouse events go through the real window, with its
// events, full paints and paint regions recorded.
#include "controls/Slider.h"
#include "shell/Rvdeck.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace reelvane::test {

// Records what the control paints: full paints (Paint) and the regions Qt repaints.
class RecordingSlider : public TSlider {
public:
    using TSlider::TSlider;
    int paints = 0;
    QRegion painted;
    int paintEvents = 0;

    void ResetRecord() {
        paints = 0;
        painted = QRegion();
        paintEvents = 0;
    }
    // The gesture entry points, for a control that has no window yet.
    using TSlider::MouseDown;
    using TSlider::MouseMove;
    using TSlider::MouseUp;

protected:
    void Paint() override {
        ++paints;
        TSlider::Paint();
    }
    void paintEvent(QPaintEvent* event) override {
        ++paintEvents;
        painted += event->region();
        TSlider::paintEvent(event);
    }
};

// The main window's position slider, with its own settings, enabled as after a video opened.
inline void ConfigureLikeSlider1(TSlider& slider) {
    ConfigureSlider1(slider);
    slider.setEnabled(true);
}

struct SliderHost {
    QWidget host;
    RecordingSlider* slider = nullptr;
    std::vector<std::string> log;

    SliderHost() : SliderHost([](TSlider& s) { ConfigureLikeSlider1(s); }) {}
    template <typename Configure> explicit SliderHost(Configure configure) {
        host.setPalette(ClassicPalette());
        host.resize(400, 220);
        slider = new RecordingSlider(&host);
        configure(*slider);
    }

    // Shows the host and lets the first paint happen.
    void Show() {
        host.show();
        if (!QTest::qWaitForWindowExposed(&host)) {
            ADD_FAILURE() << "slider host never exposed";
        }
        Settle();
    }
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Logs every event of the slider as text, in the order they arrive.
    void RecordEvents() {
        auto name = [](TMouseButton b) {
            return std::string(b == mbLeft ? "left" : b == mbRight ? "right" : "middle");
        };
        slider->OnValueChange = [this](TSlider* s) {
            log.push_back("change " + std::to_string(s->Value()));
        };
        slider->OnMouseDown = [this, name](TSlider*, TMouseButton b, Qt::KeyboardModifiers, int x,
                                           int y) {
            log.push_back("down " + name(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        slider->OnMouseMove = [this](TSlider*, Qt::KeyboardModifiers, int x, int y) {
            log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        };
        slider->OnMouseUp = [this, name](TSlider* s, TMouseButton b, Qt::KeyboardModifiers, int x,
                                         int y) {
            log.push_back("up " + name(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                          (s->Dragging() ? " dragging" : "") + " value " +
                          std::to_string(s->Value()));
        };
        slider->OnClick = [this](TSlider*) { log.push_back("click"); };
        slider->OnEndDrag = [this](TSlider*) { log.push_back("end drag"); };
    }
    int Count(const std::string& prefix) const {
        int count = 0;
        for (const std::string& entry : log) {
            count += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Mouse input through the host's window, at slider coordinates.
    QPoint At(int x, int y) const { return slider->mapTo(&host, QPoint(x, y)); }
    QWindow* Window() const { return host.windowHandle(); }
    void Press(Qt::MouseButton button, int x, int y) {
        QTest::mousePress(Window(), button, Qt::NoModifier, At(x, y));
    }
    void Move(int x, int y) { QTest::mouseMove(Window(), At(x, y)); }
    void Release(Qt::MouseButton button, int x, int y) {
        QTest::mouseRelease(Window(), button, Qt::NoModifier, At(x, y));
    }

    // What the control shows.
    QImage Pixels() const { return slider->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

inline QRgb Rgb(const TSlider& slider, TColor color) {
    return ToQColor(color, slider.palette()).rgb();
}

} // namespace reelvane::test
