#pragma once
// A short caption over the picture (the sound level after a change): shown at the top of the
// picture for about a second, then faded out. It is a widget of its own on top of the picture
// (a child of PanelBottom, or of the driver's full-screen window), never paint on the picture,
// so "Save BMP", which takes what the picture itself paints, leaves it out.
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace reelvane {

class TPictureCaption : public QWidget {
    Q_OBJECT
public:
    // How long the caption stands at full strength, and how long it then takes to fade.
    static constexpr int kHoldMs = 900;
    static constexpr int kFadeMs = 300;

    explicit TPictureCaption(QWidget* parent = nullptr);

    // Shows `text` on `host`, centred near the top of `area` (in host coordinates), from full
    // strength again.
    void Present(const QString& text, QWidget* host, const QRect& area);
    // Takes the caption down at once.
    void Withdraw();
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Fade();

    QString text_;
    QElapsedTimer shown_;
    QTimer fade_;
    double strength_ = 1.0;
};

} // namespace reelvane
