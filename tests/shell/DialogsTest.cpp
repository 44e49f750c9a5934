// The three help dialogs: built per opening, fixed texts, nothing left behind.
#include "controls/Slider.h"
#include "platform/Panel.h"
#include "shell/About.h"
#include "shell/Error.h"
#include "shell/Instruct.h"
#include "support/LauncherFixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace reelvane::test {
namespace {

// Drives the help dialogs through the launcher's own menu entries and checks what the user would
// see. OpenAndClose copies a dialog's caption, size and text into a Seen while the dialog is still
// up, because the dialog may be gone once its button is clicked. The tests then compare those
// copies with a table and with a second opening. Two further tests look at the instruction lines
// on a dialog built directly, and count the paint events that closing the About box causes.
struct Seen {
    QString caption;
    QSize size;
    QString text;
    // Starts true and is only ever and-ed, so a dialog without any memo counts as locked.
    bool memoLocked = true;
};

// Opens a dialog through its menu entry, reads it, and closes it by its own button.
Seen OpenAndClose(QAction* entry, const char* closeButton) {
    Seen seen;
    DialogAnswerer answerer;
    // Registered before the trigger below, so that the answer is already waiting when the dialog
    // appears.
    answerer.Then([&](QWidget* dialog) {
        seen.caption = dialog->windowTitle();
        seen.size = dialog->size();
        for (auto* memo : dialog->findChildren<QPlainTextEdit*>()) {
            seen.text += memo->toPlainText();
            seen.memoLocked = seen.memoLocked && memo->isReadOnly() && !memo->isEnabled() &&
                              memo->focusPolicy() == Qt::NoFocus;
        }
        for (auto* label : dialog->findChildren<QLabel*>()) {
            // The bar marks where each label ends, so an expected fragment can span two labels and
            // pin down their order.
            seen.text += label->text() + QLatin1Char('|');
        }
        // The button is found by object name, not by caption, so closeButton must name a
        // QPushButton inside the dialog.
        dialog->findChild<QPushButton*>(QString::fromLatin1(closeButton))->click();
    });
    entry->trigger();
    EXPECT_TRUE(answerer.Done());
    // An object released with deleteLater() would otherwise live until the event loop next runs.
    // Delivering the deferred deletes here lets the caller check at once that nothing is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}

TEST_F(LauncherTest, HelpDialogsShowTheSameTextsEachTimeAndLeaveNothingBehind) {
    TFormLauncher& launcher = MakeForm();
    struct Row {
        QAction* entry;
        const char* button;
        const char* caption;
        QSize size;
        const char* contains;
    };
    const Row rows[] = {
        {launcher.Instructions1,
         "Button1",
         "Instructions",
         {539, 423},
         "Instructions: (supports .MOV and .AVI formats)\n**MOV files: This program is optimized "
         "for AVI files. MOV files are Apple QuickTime files, \n"},
        {launcher.ErrorMessages1,
         "Button1",
         "Error Message",
         {412, 315},
         "from our website: https://reelvane.example.org|Full Screen Problems:|"},
        {launcher.About1,
         "ButtonAboutOK",
         "About Reelvane ...",
         {346, 309},
         "Reelvane   v2.3\n\nCorvath Software"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        const Seen first = OpenAndClose(row.entry, row.button);
        const Seen second = OpenAndClose(row.entry, row.button);
        EXPECT_EQ(first.caption, QString::fromLatin1(row.caption));
        EXPECT_EQ(first.size, row.size);
        EXPECT_TRUE(first.text.contains(QString::fromLatin1(row.contains)))
            << first.text.toStdString();
        // Equal texts show that a second opening neither adds to nor loses anything from the
        // first.
        EXPECT_EQ(first.text, second.text);
        EXPECT_TRUE(first.memoLocked);
    }
    EXPECT_TRUE(launcher.FormInstructions.isNull());
    EXPECT_TRUE(launcher.FormError.isNull());
    EXPECT_TRUE(launcher.FormAbout.isNull());
    // The launcher's pointers could be cleared while a dialog still exists, so the application's
    // own list of windows is searched as well.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<TFormInstructions*>(top), nullptr);
        EXPECT_EQ(qobject_cast<TFormError*>(top), nullptr);
        EXPECT_EQ(qobject_cast<TFormAbout*>(top), nullptr);
    }
}

TEST_F(LauncherTest, InstructionsShowEveryLineInOrder) {
    TFormInstructions dialog;
    const QStringList lines = dialog.Memo1->toPlainText().split(QLatin1Char('\n'));
    // Must be an ASSERT: the indexes below reach 23, the last of 24 lines. The split keeps empty
    // lines, so the blank one counts as lines[4].
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(
        lines[5],
        QStringLiteral("1. Select an AVI or MOV video from the right panel drive & file boxes."));
    EXPECT_EQ(lines[23], QStringLiteral("and save the frame to BMP file."));
    EXPECT_EQ(dialog.Memo1->geometry().size(), QSize(506, 363));
    // The disabled colours are the ones on show, since the memo is disabled.
    EXPECT_EQ(dialog.Memo1->palette().color(QPalette::Disabled, QPalette::Base),
              QColor(0, 64, 128));
    EXPECT_EQ(dialog.Memo1->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(255, 255, 0));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints while it is being
        // counted.
        return false;
    }
};

TEST_F(LauncherTest, ClosingAboutRedrawsTheSliderAndThePictureAtOnce) {
    TFormLauncher& launcher = MakeForm();
    PaintCounter slider, picture;
    launcher.Slider1->installEventFilter(&slider);
    launcher.PanelVideo->installEventFilter(&picture);
    int sliderAtClose = -1, pictureAtClose = -1;
    DialogAnswerer answerer;
    answerer.Then([&](QWidget* dialog) {
        // Drops the paints caused by opening the dialog, leaving those from the click alone. An
        // update() would only queue a paint for later and leave the count at 0.
        slider.paints = picture.paints = 0;
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonAboutOK"))->click();
        // Counted before the event loop runs again: the redraw happened within the click.
        sliderAtClose = slider.paints;
        pictureAtClose = picture.paints;
    });
    launcher.About1->trigger();
    ASSERT_TRUE(answerer.Done());
    EXPECT_GE(sliderAtClose, 1);
    EXPECT_GE(pictureAtClose, 1);
}

} // namespace
} // namespace reelvane::test
