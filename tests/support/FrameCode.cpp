#include "support/FrameCode.h"

namespace reelvane::test {

namespace {

constexpr int kColumns = 5;
constexpr int kCells = 15;
constexpr int kCodeWidth = 160; // the clips are made at 160x120 and scaled from there
constexpr int kCodeHeight = 120;
constexpr int kCellSize = 32;

// Mean grey level of the middle half of cell `index`.
int CellLevel(const QImage& image, int index) {
    const double scaleX = double(image.width()) / kCodeWidth;
    const double scaleY = double(image.height()) / kCodeHeight;
    const int column = index % kColumns;
    const int row = index / kColumns;
    const int left = int((column * kCellSize + kCellSize / 4) * scaleX);
    const int top = int((row * kCellSize + kCellSize / 4) * scaleY);
    const int right = int((column * kCellSize + 3 * kCellSize / 4) * scaleX);
    const int bottom = int((row * kCellSize + 3 * kCellSize / 4) * scaleY);
    long sum = 0;
    long count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count == 0 ? -1 : int(sum / count);
}

} // namespace

int FrameNumberOf(const QImage& picture) {
    if (picture.width() < kCodeWidth / 2 || picture.height() < kCodeHeight / 2) {
        return -1;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // A level in the middle band is neither black nor white: not a code picture.
    auto bit = [&](int index) {
        const int level = CellLevel(image, index);
        return level >= 176 ? 1 : level <= 80 ? 0 : -1;
    };
    if (bit(0) != 1 || bit(1) != 0) {
        return -1;
    }
    int number = 0;
    for (int index = 2; index < kCells; ++index) {
        const int value = bit(index);
        if (value < 0) {
            return -1;
        }
        number |= value << (index - 2);
    }
    return number;
}

} // namespace reelvane::test
