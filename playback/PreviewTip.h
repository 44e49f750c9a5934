#pragma once
// The slider's preview picture: a small window in the tooltip's style with the picture of a
// frame and, under it, that frame's position. It takes no focus and no mouse input.
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

namespace reelvane {

class TPreviewTip : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewTip(QWidget* parent);

    // Shows `picture` (none yet: an empty frame of the box's size) and `text`, centred on the
    // global x of `above`: standing on `above` when the screen has room over it, else hanging
    // from `below`; kept on the screen.
    void Present(const QImage& picture, const QString& text, QPoint above, QPoint below);
    const QImage& Picture() const { return picture_; }
    QString Text() const;

private:
    QLabel* image_ = nullptr;
    QLabel* text_ = nullptr;
    QImage picture_;
};

} // namespace reelvane
