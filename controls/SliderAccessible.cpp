#include "controls/SliderAccessible.h"

#include "controls/Slider.h"

#include <QAccessibleWidget>

namespace reelvane {

namespace {

class TSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TSliderAccessible(TSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            const QString words = Words();
            return words.isEmpty() ? QString::number(Slider()->Value()) : words;
        }
        const QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Description && text.isEmpty()) {
            // Qt's desktop bridge on Linux hands a screen reader the value as a number only;
            // the words reach it as the description, which the slider has none of its own.
            return Words();
        }
        return text;
    }

    QVariant currentValue() const override { return int(Slider()->Value()); }
    // The value moves only by a drag of the thumb or by the program: an assistive tool reads
    // it, as the keyboard cannot set it either.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return int(Slider()->Maximum()); }
    QVariant minimumValue() const override { return int(Slider()->Minimum()); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TSlider* Slider() const { return static_cast<TSlider*>(widget()); }
    QString Words() const {
        return Slider()->AccessibleValueText ? Slider()->AccessibleValueText() : QString();
    }
};

} // namespace

QAccessibleInterface* SliderAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TSlider::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new TSliderAccessible(static_cast<TSlider*>(object));
    }
    return nullptr;
}

} // namespace reelvane
