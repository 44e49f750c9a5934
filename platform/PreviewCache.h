#pragma once
// The slider's preview pictures already made for the open file, by the position they were
// asked for: the exact frame's picture, or until it comes the nearest keyframe's. A few dozen
// thumbnails at most, the oldest looked-at going first.
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>

namespace reelvane {

// The largest preview picture. A picture of `width` x `height` pixels, each `parN`/`parD` as
// wide as high, is shown at the largest size inside the box with its shape kept (never below
// 1 x 1); a smaller one at its own shape and size.
inline constexpr QSize kPreviewBox{160, 120};
QSize PreviewPictureSize(int width, int height, int parN, int parD);

struct TPreviewPicture {
    QImage image;
    bool exact = false;     // the frame at the position asked for, not a keyframe before it
    std::int32_t shows = 0; // the position of the frame the picture shows
};

class PreviewCache {
public:
    explicit PreviewCache(std::size_t capacity = kCapacity) : capacity_(capacity) {}
    static constexpr std::size_t kCapacity = 64;

    // Keeps `picture` for `position`; an exact picture is never replaced by a keyframe's.
    void Put(std::int32_t position, TPreviewPicture picture);
    // The picture kept for `position`, if any; it becomes the newest looked-at.
    std::optional<TPreviewPicture> Find(std::int32_t position);
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::int32_t position;
        TPreviewPicture picture;
    };
    std::size_t capacity_;
    std::list<Entry> entries_; // the newest looked-at first
};

} // namespace reelvane
