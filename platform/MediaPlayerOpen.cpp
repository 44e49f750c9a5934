// TMediaPlayer's open: the local-file check, then the engine prepares the file on its own
// threads while Open runs an event loop, so the window goes on; the prepared engine is then
// taken over. Closing is in MediaPlayer.cpp.
#include "platform/MediaPlayer.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/MediaUnits.h"
#include "platform/gst/Engine.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace reelvane {

namespace {

// The device reads local files only: anything but an absolute path to an existing regular
// file is refused before the engine sees it. The checks read the name's own bytes.
void CheckLocalFile(const QString& path) {
    const std::string shown = ReadableName(path).toStdString();
    if (path.isEmpty() || !FsPath(path).is_absolute() || path.contains(QLatin1String("://"))) {
        throw EMCIDeviceError("Only a local file given by its full path can be opened: \"" + shown +
                              "\"");
    }
    const QString kind = NotARegularFile(path);
    if (kind == QLatin1String("missing")) {
        throw EMCIDeviceError("The file does not exist: \"" + shown + "\"");
    }
    if (!kind.isEmpty()) {
        throw EMCIDeviceError("Not a regular file: \"" + shown + "\" is " + kind.toStdString());
    }
}

} // namespace

// An open in progress. Open's own frame holds it as well as the device, so that an open
// whose device was destroyed meanwhile can still find out what became of it.
struct TMediaPlayer::PendingOpen {
    enum class Outcome { Preparing, Prepared, Failed, Cancelled, Superseded };

    std::unique_ptr<gst::Engine> engine;
    QEventLoop* loop = nullptr; // the loop Open runs while the engine prepares
    Outcome outcome = Outcome::Preparing;
    QString message;

    // The engine's answer counts only while nothing else has decided.
    void Answer(Outcome answer, const QString& text = {}) {
        if (outcome == Outcome::Preparing) {
            outcome = answer;
            message = text;
            Wake();
        }
    }
    // The user or the device gives the open up, whatever the engine has said so far.
    void GiveUp(Outcome reason) {
        if (outcome != Outcome::Superseded) {
            outcome = reason;
        }
        engine.reset();
        Wake();
    }
    void Wake() {
        if (loop != nullptr) {
            loop->quit();
        }
    }
};

void TMediaPlayer::Open() {
    Close();
    const QString path = fileName_;
    try {
        CheckLocalFile(path);
    } catch (const EMCIDeviceError& error) {
        Log(QStringLiteral("cannot open: ") + QString::fromUtf8(error.what()));
        throw;
    }

    auto pending = std::make_shared<PendingOpen>();
    pending->engine = std::make_unique<gst::Engine>(path);
    // Before the engine links the sound, or at the latest as it does: the level holds from
    // the first sound on.
    pending->engine->SetSoundLevel(soundLevel_, soundMuted_);
    const std::weak_ptr<PendingOpen> weak = pending;
    connect(
        pending->engine.get(), &gst::Engine::Prepared, this,
        [weak] {
            if (const auto open = weak.lock()) {
                open->Answer(PendingOpen::Outcome::Prepared);
            }
        },
        Qt::QueuedConnection);
    connect(
        pending->engine.get(), &gst::Engine::PrepareFailed, this,
        [weak](const QString& message) {
            if (const auto open = weak.lock()) {
                open->Answer(PendingOpen::Outcome::Failed, message);
            }
        },
        Qt::QueuedConnection);
    pendingOpen_ = pending;
    const QPointer<TMediaPlayer> device(this);
    {
        // The window goes on while the engine works: every handler may run in here, this
        // device's own commands and opens among them (see the header).
        QEventLoop loop;
        pending->loop = &loop;
        // An open started from a posted event (a queued call, a zero timer) runs while Qt is
        // delivering the posted events; events queued behind that one, a repaint among them,
        // would then wait in this loop until something else is posted, which may be only when
        // the engine answers. Posting one call wakes the loop to deliver them at once.
        QMetaObject::invokeMethod(
            &loop, [] {}, Qt::QueuedConnection);
        loop.exec();
        pending->loop = nullptr;
    }
    if (!device) {
        throw EMCIOpenSuperseded(); // destroyed meanwhile: nothing of it may be touched
    }
    if (pending->outcome == PendingOpen::Outcome::Preparing) {
        // The loop ended without an answer: the program is quitting, and the open goes too.
        SupersedeOpen();
    }
    switch (pending->outcome) {
    case PendingOpen::Outcome::Superseded:
        throw EMCIOpenSuperseded();
    case PendingOpen::Outcome::Cancelled:
        Log(QStringLiteral("the open was cancelled"));
        throw EMCIOpenCancelled();
    case PendingOpen::Outcome::Failed:
        pendingOpen_.reset();
        Log(QStringLiteral("cannot open: ") + pending->message);
        throw EMCIDeviceError(pending->message.toStdString());
    case PendingOpen::Outcome::Preparing:
    case PendingOpen::Outcome::Prepared:
        break;
    }
    pendingOpen_.reset();
    TakeEngine(std::move(pending->engine), path);
}

void TMediaPlayer::TakeEngine(std::unique_ptr<gst::Engine> engine, const QString& path) {
    const gst::MediaInfo& info = engine->Info();
    for (const QString& mended : info.headerMended) {
        Log(QStringLiteral("the file's header was mended: ") + mended);
    }
    soundProblem_ = info.soundProblem;
    if (!soundProblem_.isEmpty()) {
        Log(soundProblem_);
    }
    isAvi_ = IsAviFile(path);
    hasVideo_ = info.hasVideo;
    stillPicture_ = info.stillPicture;
    pictureEndNs_ = info.pictureEndNs;
    hasSound_ = info.hasSound;
    naturalSize_ = info.hasVideo ? info.naturalSize : QSize(0, 0);
    durationNs_ = info.durationNs;
    framesPerSecondNum_ = info.framesPerSecondNum > 0 ? info.framesPerSecondNum : 25;
    framesPerSecondDen_ = info.framesPerSecondNum > 0 ? info.framesPerSecondDen : 1;
    if (isAvi_) {
        const double frames =
            double(durationNs_) * framesPerSecondNum_ / (1e9 * framesPerSecondDen_);
        length_ = std::int32_t(info.frameCount > 0 ? info.frameCount : std::llround(frames));
    } else {
        length_ = std::int32_t(durationNs_ / 1'000'000);
    }
    mode_ = Mode::Stopped;
    position_ = 0;
    positionFollowsFrames_ = true;
    holdPicture_ = false;
    inDisplay_ = false;
    // Positions set while the file was being prepared belong to no play of it.
    startPos_.reset();
    endPos_.reset();
    awaitedRequestId_ = 0;
    minFlushEpoch_ = 0;
    noticePending_ = false;
    displayRect_ = QRect(QPoint(0, 0), naturalSize_);
    lastFrame_ = QImage();
    lastNatural_ = nullptr;
    MoveAgain();

    // Engine signals come from its worker and streaming threads, never from this one: queued
    // connections, stated rather than left to Qt to find out. The serial drops those still
    // queued for an engine that was closed since.
    const std::uint64_t serial = ++openSerial_;
    gst::Engine* raw = engine.get();
    connect(
        raw, &gst::Engine::FrameReady, this,
        [this, serial] {
            if (serial == openSerial_) {
                OnFrameReady();
            }
        },
        Qt::QueuedConnection);
    connect(
        raw, &gst::Engine::RequestApplied, this,
        [this, serial](quint64 id, quint64 epoch) {
            if (serial == openSerial_) {
                OnRequestApplied(id, epoch);
            }
        },
        Qt::QueuedConnection);
    connect(
        raw, &gst::Engine::Completed, this,
        [this, serial](quint64 playId) {
            if (serial == openSerial_) {
                OnCompleted(playId);
            }
        },
        Qt::QueuedConnection);
    connect(
        raw, &gst::Engine::Failed, this,
        [this, serial](quint64 playId, const QString& message) {
            if (serial == openSerial_) {
                OnFailed(playId, message);
            }
        },
        Qt::QueuedConnection);
    engine_ = std::move(engine);
    // The preroll picture arrived before anyone listened.
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == openSerial_) {
                OnFrameReady();
            }
        },
        Qt::QueuedConnection);
    if (hasVideo_ && display_) {
        AttachSurface();
    }
}

void TMediaPlayer::SetSoundLevel(double perceptual, bool muted) {
    soundLevel_ = perceptual;
    soundMuted_ = muted;
    if (engine_) {
        engine_->SetSoundLevel(perceptual, muted);
    }
    if (pendingOpen_ && pendingOpen_->engine) {
        pendingOpen_->engine->SetSoundLevel(perceptual, muted);
    }
}

std::optional<double> TMediaPlayer::OpenProgress() const {
    if (!pendingOpen_ || !pendingOpen_->engine) {
        return std::nullopt;
    }
    return pendingOpen_->engine->PrepareProgress();
}

void TMediaPlayer::CancelOpen() {
    if (const std::shared_ptr<PendingOpen> pending = std::move(pendingOpen_)) {
        pending->GiveUp(PendingOpen::Outcome::Cancelled);
    }
}

void TMediaPlayer::SupersedeOpen() {
    if (const std::shared_ptr<PendingOpen> pending = std::move(pendingOpen_)) {
        pending->GiveUp(PendingOpen::Outcome::Superseded);
    }
}

} // namespace reelvane
