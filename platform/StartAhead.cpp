#include "platform/StartAhead.h"

#include "platform/gst/Engine.h"

#include <QEvent>
#include <QFontDatabase>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>

namespace reelvane {

TStartAhead::TStartAhead() : fontconfig_([] { FcInit(); }) {}

TStartAhead::~TStartAhead() {
    for (std::thread* thread : {&fontDatabase_, &fontconfig_, &engine_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}

void TStartAhead::ApplicationMade() {
    // After fontconfig's own set-up, which Qt's filling would otherwise begin a second time.
    fontDatabase_ = std::thread([this] {
        fontconfig_.join();
        QFontDatabase::families();
    });
}

void TStartAhead::PrepareEngineAfterPaint(QWidget* window) {
    window->installEventFilter(this);
}

bool TStartAhead::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !engine_.joinable()) {
        watched->removeEventFilter(this);
        // Once this paint is done and on screen.
        QTimer::singleShot(0, this,
                           [this] { engine_ = std::thread([] { gst::PrepareEngine(); }); });
    }
    return false;
}

} // namespace reelvane
