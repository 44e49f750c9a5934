/*
 * Works as a scope guard around an open during which events keep running: the constructor sets the
 * cursor, an application-wide event filter and a poll timer, and the destructor takes the filter
 * and cursor back. Each tick decides from the device's state and the elapsed time whether to show,
 * refresh or hide a label looked up by name in the area. The filter turns key and close events
 * into calls on the device. Guarded pointers are tested before use, since those events can delete
 * what they point to.
 */
#include "playback/OpeningIndication.h"

#include "platform/Fonts.h"
#include "platform/MediaPlayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

namespace reelvane {

namespace {

const char* const kNoteName = "LabelOpening";
constexpr int kPollMs = 100;

} // namespace

QString OpeningNoteText(std::optional<double> progress) {
    QString text = QStringLiteral("Opening\u2026");
    if (progress) {
        // Rounded down, so 0.999 reads 99% and 100% appears only at 1.0.
        text += QStringLiteral(" %1%").arg(int(std::floor(*progress * 100)));
    }
    return text + QStringLiteral("  (Esc to cancel)");
}

OpeningIndication::OpeningIndication(TMediaPlayer& device, QWidget& window, QWidget& area)
    : device_(&device), window_(&window), area_(&area) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
    clock_.start();
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &OpeningIndication::Update);
    poll_.start();
}

OpeningIndication::~OpeningIndication() {
    qApp->removeEventFilter(this);
    // Override cursors stack, so overlapping indications each take back one.
    QApplication::restoreOverrideCursor();
    if (area_) {
        if (auto* note = area_->findChild<QLabel*>(QLatin1String(kNoteName))) {
            note->hide();
        }
    }
}

QLabel* OpeningIndication::Note() {
    auto* note = area_->findChild<QLabel*>(QLatin1String(kNoteName));
    if (note == nullptr) {
        // One note for the area, shared by an open and the open that supersedes it.
        note = new QLabel(area_);
        note->setObjectName(QLatin1String(kNoteName));
        note->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13));
        note->setFrameShape(QFrame::Box);
        note->setMargin(4);
        note->setAutoFillBackground(true);
    }
    return note;
}

void OpeningIndication::Update() {
    if (!area_ || !device_) {
        return;
    }
    // Checked on 100 ms ticks, the 250 ms delay usually ends at the third, near 300 ms.
    const bool show = device_->IsOpening() && clock_.elapsed() >= kNoteDelayMs;
    if (!show) {
        if (auto* note = area_->findChild<QLabel*>(QLatin1String(kNoteName))) {
            note->hide();
        }
        return;
    }
    QLabel* note = Note();
    const QString text = OpeningNoteText(device_->OpenProgress());
    // An unchanged visible note is left alone, sparing a layout on every tick.
    if (note->text() != text || !note->isVisible()) {
        note->setText(text);
        note->adjustSize();
        note->move((area_->width() - note->width()) / 2, (area_->height() - note->height()) / 2);
        note->raise();
        note->show();
    }
}

bool OpeningIndication::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_ && device_ && device_->IsOpening()) {
        // The window is going: so is the open it was waiting for, without a word.
        device_->Close();
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && device_ &&
        device_->IsOpening() && window_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees key presses for the whole application; Escape in another window passes
        // on. Returning true keeps a handled Escape from the focused control.
        if (widget != nullptr && widget->window() == window_) {
            device_->CancelOpen();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace reelvane
