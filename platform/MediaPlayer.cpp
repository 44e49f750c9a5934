// TMediaPlayer: closing, the transport commands and the notices; opening is in
// MediaPlayerOpen.cpp, the picture in MediaPlayerDisplay.cpp.
#include "platform/MediaPlayer.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/MediaUnits.h"
#include "platform/gst/DriverWindow.h"
#include "platform/gst/Engine.h"
#include "platform/gst/PreviewReader.h"
#include "platform/gst/VideoSurface.h"

#include <algorithm>
#include <cmath>

namespace reelvane {

namespace {

// How often a running play is checked for progress; the time allowed without any belongs to
// StallWatch.
constexpr std::chrono::milliseconds kStallCheckInterval{250};

} // namespace

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {
    stallTimer_.setInterval(kStallCheckInterval);
    connect(&stallTimer_, &QTimer::timeout, this, &TMediaPlayer::CheckStall);
    SetUpPreview();
}

TMediaPlayer::~TMediaPlayer() {
    Close();
}

bool TMediaPlayer::IsOpen() const {
    return engine_ != nullptr;
}

void TMediaPlayer::RequireOpen() const {
    if (!engine_) {
        throw EMCIDeviceError(kNoDeviceOpen);
    }
}

void TMediaPlayer::Close() {
    // Comes before the engine check, so it also happens when no engine exists yet.
    SupersedeOpen();
    if (!engine_) {
        return;
    }
    EndNotice(nvAborted);
    ++openSerial_;
    stallTimer_.stop();
    engine_.reset();
    ClosePreview();
    // The picture leaves the display with the device: the next repaint shows no frame.
    delete surface_.data();
    delete stillSurface_.data();
    if (driverWindow_) {
        driverWindow_->Release();
    }
    lastFrame_ = QImage();
    lastNatural_ = nullptr;
    hasVideo_ = false;
    stillPicture_ = false;
    hasSound_ = false;
    mode_ = Mode::Stopped;
}

// Clearing the flag first means that each pending notice is posted once, whichever of completion,
// failure, stop or a new command comes first.
void TMediaPlayer::EndNotice(TMPNotifyValues value) {
    if (noticePending_) {
        noticePending_ = false;
        PostNotice(value);
    }
}

// The handler runs from the event loop after the current command has returned, so it may give
// commands of its own. The value travels with the call and is stored just before the signal: when
// a superseded and a successful notice are queued together, each handler call sees its own.
void TMediaPlayer::PostNotice(TMPNotifyValues value) {
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            notifyValue_ = value;
            emit OnNotify(this);
        },
        Qt::QueuedConnection);
}

// Needs an open engine. Ids rise by one with each request; one with a seek is also remembered in
// awaitedRequestId_ until OnRequestApplied hears of it or of a later one. Without a seek only the
// playing state is sent.
std::uint64_t TMediaPlayer::Send(bool withSeek, bool playing, std::int64_t startNs,
                                 std::int64_t stopNs, double rate, bool isPlay) {
    const std::uint64_t id = ++nextRequestId_;
    std::optional<gst::SeekRequest> seek;
    if (withSeek) {
        seek = gst::SeekRequest{gst::Segment{startNs, stopNs, rate}, isPlay, id};
        awaitedRequestId_ = id;
    }
    engine_->Request(id, seek, playing);
    return id;
}

std::int64_t TMediaPlayer::SeekTimeNs(std::int32_t position) const {
    const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
    // The last frame starts one frame before the end; a position past it shows that frame.
    const std::int64_t lastFrameNs = std::max<std::int64_t>(
        0, isAvi_ ? units.ToNs(std::max(0, length_ - 1)) : durationNs_ - units.FrameNs());
    return std::clamp<std::int64_t>(units.ToNs(position), 0, lastFrameNs);
}

// For standing still, where the pictures may end before the medium does. With pictures up to 4 s
// and frames of 40 ms, a seek to 5 s goes to 3.96 s.
std::int64_t TMediaPlayer::StandingSeekNs(std::int32_t position) const {
    const std::int64_t ns = SeekTimeNs(position);
    if (!hasVideo_ || stillPicture_ || pictureEndNs_ <= 0) {
        return ns;
    }
    const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
    return std::min(ns, std::max<std::int64_t>(0, pictureEndNs_ - units.FrameNs()));
}

void TMediaPlayer::Play() {
    if (IsOpening()) {
        return; // a command from before the file is ready would act on nothing
    }
    RequireOpen();
    const std::int32_t from = startPos_.value_or(position_);
    const std::int32_t to = endPos_.value_or(length_);
    // The positions set beforehand serve one play only. A call that returns or throws above leaves
    // them for the next.
    startPos_.reset();
    endPos_.reset();
    StartPlay(from, to);
}

void TMediaPlayer::StartPlay(std::int32_t from, std::int32_t to) {
    from = std::clamp(from, 0, length_);
    to = std::clamp(to, 0, length_);
    EndNotice(nvSuperseded);
    const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
    const std::int64_t halfFrameNs = units.FrameNs() / 2;
    std::uint64_t id = 0;
    holdPicture_ = false;
    // noticePending_ stays false here, so a completion the engine reports for this id is ignored
    // by OnCompleted and the notice posted below is the only one.
    if (from == to) {
        // Nothing to play: the device stands on the end position and reports completion.
        id = Send(true, false, StandingSeekNs(to));
        mode_ = Mode::Stopped;
        position_ = to;
        positionFollowsFrames_ = false;
        playId_ = id;
        PostNotice(nvSuccessful);
        PlayEnded();
        return;
    }
    if (to > from) {
        // A stop half a frame after the end position includes the end frame.
        const std::int64_t stopNs = to >= length_ ? -1 : units.ToNs(to) + halfFrameNs;
        // An end position at 400 ms with 40 ms frames gives a stop at 420 ms; a play to the end of
        // the medium passes -1, an open stop.
        id = Send(true, true, SeekTimeNs(from), stopNs, 1.0, true);
    } else {
        // Backwards the stop is where play begins; an open stop would make the sink wait
        // out the time from the end of the medium first.
        const std::int64_t stopNs = durationNs_ > 0
                                        ? std::min(units.ToNs(from) + halfFrameNs, durationNs_)
                                        : units.ToNs(from) + halfFrameNs;
        // The segment keeps its lower time first in both directions; the negative rate makes play
        // run from its stop down to its start.
        id = Send(true, true, units.ToNs(to), stopNs, -1.0, true);
    }
    mode_ = Mode::Playing;
    MoveAgain();
    position_ = from;
    positionFollowsFrames_ = true;
    noticePending_ = true;
    playId_ = id;
    playEnd_ = to;
    WatchPlay(to > from);
}

void TMediaPlayer::Resume() {
    if (IsOpening()) {
        return;
    }
    RequireOpen();
    if (mode_ == Mode::Stopped) {
        Play();
        return;
    }
    // The play goes on; the resume's own notice takes the place of the play's.
    EndNotice(nvSuperseded);
    noticePending_ = true;
    mode_ = Mode::Playing;
    MoveAgain();
    holdPicture_ = false;
    // No seek, so the engine's segment and playId_ stay those of the interrupted play, and its
    // completion still matches in OnCompleted.
    Send(false, true);
    WatchPlay(playForward_);
}

// A second call continues the play. Unlike Resume it leaves the pending notice alone, so the play
// still reports once, when it ends.
void TMediaPlayer::Pause() {
    if (IsOpening()) {
        return;
    }
    RequireOpen();
    if (mode_ == Mode::Playing) {
        mode_ = Mode::Paused;
        holdPicture_ = true;
        Send(false, false);
        StandStill();
    } else if (mode_ == Mode::Paused) {
        mode_ = Mode::Playing;
        MoveAgain();
        holdPicture_ = false;
        Send(false, true);
        WatchPlay(playForward_);
    }
}

void TMediaPlayer::Stop() {
    if (IsOpening()) {
        return;
    }
    RequireOpen();
    // Posts nothing if no play is pending. position_ is left as it is, and a later Play without a
    // start position begins there.
    EndNotice(nvAborted);
    mode_ = Mode::Stopped;
    holdPicture_ = true;
    Send(false, false);
    StandStill();
}

void TMediaPlayer::Seek(std::int32_t n) {
    if (IsOpening()) {
        return;
    }
    RequireOpen();
    n = std::clamp(n, 0, length_);
    EndNotice(nvAborted);
    holdPicture_ = false;
    Send(true, false, StandingSeekNs(n));
    mode_ = Mode::Stopped;
    // The position asked for is kept even where StandingSeekNs chose an earlier picture.
    position_ = n;
    positionFollowsFrames_ = false;
    playedOut_ = false;
    StandStill();
}

void TMediaPlayer::SeekPlaying(std::int32_t n) {
    if (IsOpening()) {
        return;
    }
    RequireOpen();
    if (mode_ != Mode::Playing) {
        Seek(n);
        return;
    }
    n = std::clamp(n, 0, length_);
    // The play keeps its way: a target at or past its end ends it there.
    StartPlay(n, playForward_ ? std::max(n, playEnd_) : std::min(n, playEnd_));
}

std::int32_t TMediaPlayer::Length() const {
    RequireOpen();
    return length_;
}

// Gives 0 rather than throwing when nothing is open. While a seek is outstanding the engine is not
// asked, since its answer could still be from before the seek.
std::int32_t TMediaPlayer::Position() const {
    if (!engine_) {
        return 0;
    }
    if ((!hasVideo_ || stillPicture_) && mode_ != Mode::Stopped && awaitedRequestId_ == 0) {
        // Without moving pictures the pipeline's clock position is all there is.
        if (const auto ns = engine_->QueryPositionNs()) {
            const MediaUnits units{isAvi_, framesPerSecondNum_, framesPerSecondDen_};
            return std::clamp(units.FromNs(*ns), 0, length_);
        }
    }
    return position_;
}

void TMediaPlayer::SetStartPos(std::int32_t position) {
    // Not checked here; StartPlay clamps it to the length of the medium.
    startPos_ = position;
}
void TMediaPlayer::SetEndPos(std::int32_t position) {
    endPos_ = position;
}

void TMediaPlayer::OnRequestApplied(std::uint64_t id, std::uint64_t flushEpoch) {
    // A later id counts too: with 7 awaited, a report for 8 settles it, while one for 6 is from
    // before the seek and is ignored.
    if (awaitedRequestId_ != 0 && id >= awaitedRequestId_) {
        awaitedRequestId_ = 0;
        minFlushEpoch_ = flushEpoch;
        if (stillPicture_ && !lastFrame_.isNull() && mode_ != Mode::Playing) {
            // The one picture is the picture of every position.
            Present(gst::Frame{lastFrame_, 0, 0, lastNatural_}, position_);
        }
    }
}

void TMediaPlayer::OnCompleted(std::uint64_t playId) {
    if (!noticePending_ || playId != playId_) {
        return; // a play that was superseded or aborted already has its notice
    }
    mode_ = Mode::Stopped;
    // The exact end position, not that of the last frame shown.
    position_ = playEnd_;
    positionFollowsFrames_ = false;
    holdPicture_ = true;
    EndNotice(nvSuccessful);
    PlayEnded();
}

void TMediaPlayer::OnFailed(std::uint64_t playId, const QString& message) {
    Log(message);
    mode_ = Mode::Stopped;
    // A playId of 0 stands for whichever play is pending. The reason is stored before the notice,
    // so the handler can read it.
    if (noticePending_ && (playId == playId_ || playId == 0)) {
        failureReason_ = message;
        EndNotice(nvFailure);
    }
    StandStill();
}

// Starts the watch anew each time play begins or continues, so time spent paused does not count as
// a stall.
void TMediaPlayer::WatchPlay(bool forward) {
    playForward_ = forward;
    stallWatch_.Start(StallWatch::Clock::now());
    stallTimer_.start();
}

void TMediaPlayer::CheckStall() {
    // The timer stops itself on the first tick after a pause or an end; WatchPlay starts it again.
    if (!engine_ || mode_ != Mode::Playing || !noticePending_) {
        stallTimer_.stop();
        return;
    }
    PlayProgress progress = engine_->Progress();
    progress.engineWork = engineWork_.Sample();
    if (!stallWatch_.Stalled(StallWatch::Clock::now(), progress)) {
        return;
    }
    QString reason = QStringLiteral("The play stopped making progress: nothing moved for %1 "
                                    "seconds at position %2.")
                         .arg(std::chrono::duration<double>(stallWatch_.Bound()).count())
                         .arg(Position());
    const QString warning = engine_->LastWarning();
    if (!warning.isEmpty()) {
        reason += QStringLiteral(" The media engine's last warning: ") + warning;
    }
    FailPlay(reason);
}

void TMediaPlayer::FailPlay(const QString& reason) {
    Log(reason);
    failureReason_ = reason;
    mode_ = Mode::Stopped;
    holdPicture_ = true;
    // The engine has not reported an end itself, so it is told to stop playing here.
    Send(false, false);
    EndNotice(nvFailure);
    StandStill();
}

void TMediaPlayer::Log(const QString& problem) const {
    // The file name may hold stray bytes as lone surrogates, which have no UTF-8 form, so it is
    // made readable first.
    qWarning("Reelvane: \"%s\": %s", qUtf8Printable(ReadableName(fileName_)),
             qUtf8Printable(problem));
}

} // namespace reelvane
