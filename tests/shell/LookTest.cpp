// The classic look on the real window and dialogs: a disabled caption is grey over a white
// etch, never the black of an enabled one.
#include "platform/Label3D.h"
#include "shell/About.h"
#include "shell/Error.h"
#include "shell/Instruct.h"
#include "support/LauncherFixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace reelvane::test {
namespace {

struct CaptionPixels {
    int dark = 0;  // black text, or its anti-aliased edge
    int grey = 0;  // the disabled grey
    int etch = 0;  // lighter than the button face: the white etch
    int total = 0; // every pixel the caption changes
};

QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return qobject_cast<QLabel*>(widget)->text();
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else {
        qobject_cast<QLabel*>(widget)->setText(text);
    }
}

// The pixels the caption adds to the control: the control drawn with its caption against
// the same control drawn without one, both without a glyph.
CaptionPixels CaptionOf(QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const QIcon icon = button ? button->icon() : QIcon();
    if (button) {
        button->setIcon(QIcon());
    }
    const QString text = TextOf(widget);
    const QImage with = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SetTextOf(widget, QString());
    const QImage without = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SetTextOf(widget, text);
    if (button) {
        button->setIcon(icon);
    }
    CaptionPixels pixels;
    EXPECT_EQ(with.size(), without.size());
    if (with.size() != without.size()) {
        return pixels;
    }
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb pixel = with.pixel(x, y);
            if (pixel == without.pixel(x, y)) {
                continue;
            }
            ++pixels.total;
            const int level = qGray(pixel);
            pixels.dark += level < 0x70;
            pixels.grey += level >= 0x78 && level <= 0x88;
            pixels.etch += level > 0xD0;
        }
    }
    return pixels;
}

// Every control with a caption in `window`; the engraved heading paints its own colours.
QList<QWidget*> CaptionedControls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool captioned =
            (qobject_cast<QAbstractButton*>(widget) ||
             (qobject_cast<QLabel*>(widget) && !qobject_cast<TRzLabel*>(widget)));
        if (captioned && widget->window() == window && !TextOf(widget).isEmpty()) {
            controls.append(widget);
        }
    }
    return controls;
}

void ExpectGreyWhenDisabled(QWidget* window) {
    const QList<QWidget*> controls = CaptionedControls(window);
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString() + " \"" + TextOf(control).toStdString() +
                     "\"");
        const bool wasEnabled = control->isEnabled();
        control->setEnabled(true);
        const CaptionPixels enabled = CaptionOf(control);
        control->setEnabled(false);
        const CaptionPixels disabled = CaptionOf(control);
        control->setEnabled(wasEnabled);
        EXPECT_GT(enabled.dark, 0) << "an enabled caption is black";
        EXPECT_GT(disabled.total, 0);
        EXPECT_EQ(disabled.dark, 0) << "no black in a disabled caption";
        EXPECT_GT(disabled.grey, 0);
        EXPECT_GT(disabled.etch, 0);
    }
}

TEST_F(LauncherTest, DisabledCaptionsAreGreyWithAWhiteEtchInTheWindowAndTheDialogs) {
    TFormLauncher& launcher = MakeForm();
    {
        SCOPED_TRACE("main window");
        ExpectGreyWhenDisabled(&launcher);
    }
    TFormAbout about(&launcher);
    TFormInstructions instructions(&launcher);
    TFormError error(&launcher);
    for (QDialog* dialog : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&instructions),
                            static_cast<QDialog*>(&error)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectGreyWhenDisabled(dialog);
        dialog->hide();
    }
}

} // namespace
} // namespace reelvane::test
