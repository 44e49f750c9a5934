#include "platform/MediaPlayer.h"

#include "platform/Errors.h"

// Placeholder until the GStreamer engine lands: every open fails.
namespace reelvane {

namespace gst {
class Engine {};
} // namespace gst

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}
TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::Open() {
    throw EMCIDeviceError("Unknown error code");
}
void TMediaPlayer::Close() {}
bool TMediaPlayer::IsOpen() const {
    return false;
}
void TMediaPlayer::RequireOpen() const {
    throw EMCIDeviceError(kNoDeviceOpen);
}
void TMediaPlayer::Play() {
    RequireOpen();
}
void TMediaPlayer::Resume() {
    RequireOpen();
}
void TMediaPlayer::Pause() {
    RequireOpen();
}
void TMediaPlayer::Stop() {
    RequireOpen();
}
void TMediaPlayer::Seek(std::int32_t) {
    RequireOpen();
}
std::int32_t TMediaPlayer::Length() const {
    RequireOpen();
    return 0;
}
std::int32_t TMediaPlayer::Position() const {
    return 0;
}
void TMediaPlayer::SetStartPos(std::int32_t) {}
void TMediaPlayer::SetEndPos(std::int32_t) {}
void TMediaPlayer::SetDisplay(QWidget*) {}
QWidget* TMediaPlayer::Display() const {
    return nullptr;
}
void TMediaPlayer::SetDisplayRect(const QRect&) {}
std::optional<QRect> TMediaPlayer::DisplayRect() const {
    return std::nullopt;
}
bool TMediaPlayer::HasVideo() const {
    return false;
}
QSize TMediaPlayer::NaturalSize() const {
    return {};
}

} // namespace reelvane
