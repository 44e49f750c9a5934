/*
 * Scales preview sizes and keeps the pictures in a list ordered by last use, which both Put and
 * Find search from the front.
 */
#include "platform/PreviewCache.h"

#include <algorithm>

namespace reelvane {

QSize PreviewPictureSize(int width, int height, int parN, int parD) {
    // The product is 64-bit against overflow: 720 x 576 with pixels of 16/15 becomes 768 x 576,
    // then 160 x 120 below.
    const QSize shown(std::max(1, int(std::int64_t(width) * std::max(1, parN) / std::max(1, parD))),
                      std::max(1, height));
    if (shown.width() <= kPreviewBox.width() && shown.height() <= kPreviewBox.height()) {
        return shown;
    }
    // A very flat picture, such as 4000 x 10, would scale to height 0.
    return shown.scaled(kPreviewBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void PreviewCache::Put(std::int32_t position, TPreviewPicture picture) {
    const auto kept = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.position == position; });
    if (kept != entries_.end()) {
        if (kept->picture.exact && !picture.exact) {
            return;
        }
        // Erasing first keeps one entry per position.
        entries_.erase(kept);
    }
    entries_.push_front(Entry{position, std::move(picture)});
    while (entries_.size() > capacity_) {
        entries_.pop_back();
    }
}

std::optional<TPreviewPicture> PreviewCache::Find(std::int32_t position) {
    const auto kept = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.position == position; });
    if (kept == entries_.end()) {
        return std::nullopt;
    }
    // Moves the node itself, without copying the picture.
    entries_.splice(entries_.begin(), entries_, kept);
    return entries_.front().picture;
}

} // namespace reelvane
