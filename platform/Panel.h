#pragma once
// TPanel: the classic bevelled panel. Painted by hand so borders and bevels sit on exact
// pixels: an optional one-pixel black single border, an outer bevel, a gap of BorderWidth in
// the panel's colour, an inner bevel, and an optional centred caption.
//
// As with the classic panel, a single border lies outside the client area: children are placed
// relative to the inside of that border (see PlaceChild and ClientLeft below).
#include "platform/Colors.h"

#include <QFrame>
#include <QString>

namespace reelvane {

enum class TBevel { None, Lowered, Raised };

struct TPanelStyle {
    TBevel inner = TBevel::None;
    TBevel outer = TBevel::Raised;
    int bevelWidth = 1;
    int borderWidth = 0;
    bool singleBorder = false;
};

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    void SetStyle(const TPanelStyle& style);
    void SetColor(TColor color);
    TColor Color() const { return color_; }
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    void SetFontColor(const QColor& color);

    // Offset of the client area from the panel's outer corner.
    int ClientOffset() const { return style_.singleBorder ? 1 : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanelStyle style_;
    TColor color_ = clBtnFace;
    QString caption_;
    QColor fontColor_ = Qt::black;
};

// Places `child` at (left, top) of its parent's client area, size width x height.
void PlaceChild(QWidget* child, int left, int top, int width, int height);
// The child's left and top in its parent's client area.
int ClientLeft(const QWidget* child);
int ClientTop(const QWidget* child);
void SetClientLeft(QWidget* child, int left);

} // namespace reelvane
