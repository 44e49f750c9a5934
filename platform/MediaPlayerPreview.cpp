// TMediaPlayer's preview pictures: a second reader of the open file, made at the first request
// and closed with the file, and the pictures it has made.
#include "platform/MediaPlayer.h"

#include "platform/gst/Engine.h"
#include "platform/gst/PreviewReader.h"

#include <QWidget>
#include <algorithm>

namespace reelvane {

namespace {

// How long the preview's reader stays open after the pointer left the slider: a return soon
// after finds it ready; later it is opened again, which takes less than the tooltip's delay.
constexpr int kReaderLingersMs = 5000;

} // namespace

void TMediaPlayer::SetUpPreview() {
    previewLinger_.setSingleShot(true);
    previewLinger_.setInterval(kReaderLingersMs);
    connect(&previewLinger_, &QTimer::timeout, this, [this] { preview_.reset(); });
}

void TMediaPlayer::RequestPreview(std::int32_t position) {
    if (!engine_ || !hasVideo_ || previewFailed_) {
        return;
    }
    position = std::clamp(position, 0, length_);
    if (stillPicture_) {
        PreviewStill(position);
        return;
    }
    previewLinger_.stop();
    const std::optional<TPreviewPicture> kept = previewCache_.Find(position);
    if (kept) {
        emit PreviewReady(position);
    }
    if ((kept && kept->exact) || (previewUnderWay_ && position == previewPosition_)) {
        return;
    }
    if (!preview_) {
        preview_ = std::make_unique<gst::PreviewReader>(fileName_);
        // Its signals come from its own thread: queued, and dropped when they belong to a
        // file closed since.
        const std::uint64_t serial = openSerial_;
        connect(
            preview_.get(), &gst::PreviewReader::Ready, this,
            [this, serial](quint64 id, const QImage& picture, qint64 frameNs, qint64, bool exact) {
                if (serial == openSerial_) {
                    OnPreviewReady(id, picture, frameNs, exact);
                }
            },
            Qt::QueuedConnection);
        connect(
            preview_.get(), &gst::PreviewReader::Failed, this,
            [this, serial](const QString& reason) {
                if (serial == openSerial_) {
                    // The slider simply shows no pictures for this file; the log says why.
                    Log(QStringLiteral("no preview: ") + reason);
                    previewFailed_ = true;
                    previewUnderWay_ = false;
                    preview_.reset();
                }
            },
            Qt::QueuedConnection);
    }
    previewRequestId_ += 1;
    previewPosition_ = position;
    previewUnderWay_ = true;
    // The time a seek to the position shows, so the preview is the frame a seek would show
    // (past the end of a picture track shorter than the sound, its last frame). With the
    // keyframe's picture kept already, straight on to the frame's own.
    preview_->Request(previewRequestId_, StandingSeekNs(position), kept.has_value());
}

void TMediaPlayer::PreviewStill(std::int32_t position) {
    // One picture for the whole file (a picture track of a single frame, or the cover of a
    // file with sound alone) is the picture of every position, and the device holds it from
    // the open on: no reader is needed. Before it has come there is nothing to show.
    if (lastFrame_.isNull()) {
        return;
    }
    // The picture on screen may be at the panel's size: the preview's size comes from the
    // picture's own.
    const QSize size = PreviewPictureSize(naturalSize_.width(), naturalSize_.height(), 1, 1);
    previewCache_.Put(position, TPreviewPicture{lastFrame_.scaled(size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation),
                                                true, position});
    emit PreviewReady(position);
}

void TMediaPlayer::CancelPreview() {
    previewRequestId_ += 1; // what is still on its way belongs to no request
    previewUnderWay_ = false;
    if (preview_) {
        preview_->Cancel();
        previewLinger_.start();
    }
}

std::optional<TPreviewPicture> TMediaPlayer::PreviewAt(std::int32_t position) {
    return engine_ ? previewCache_.Find(position) : std::nullopt;
}

void TMediaPlayer::OnPreviewReady(std::uint64_t id, const QImage& picture, std::int64_t frameNs,
                                  bool exact) {
    if (id != previewRequestId_) {
        return; // the pointer has moved on
    }
    previewUnderWay_ = !exact;
    const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
    previewCache_.Put(
        previewPosition_,
        TPreviewPicture{picture, exact, std::clamp(units.FromNs(frameNs), 0, length_)});
    emit PreviewReady(previewPosition_);
}

void TMediaPlayer::ClosePreview() {
    previewLinger_.stop();
    preview_.reset();
    previewFailed_ = false;
    previewCache_.Clear();
    previewRequestId_ += 1;
    previewUnderWay_ = false;
}

} // namespace reelvane
