#pragma once
// Helpers shared by the test binaries.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class QMessageBox;

namespace reelvane::test {

// The folder of generated clips, and one clip in it. A clip the generator could not make on
// this machine fails the test that asks for it, with the tool's words.
QString ClipsDir();
QString ClipPath(const QString& name);
// Why the generator could not make the clip (the tool's own words), or empty when it made it.
std::string ClipNotMade(const QString& name);

// A clip's name as a test's name ("mov-turned-90.mov": "mov_turned_90_mov").
std::string TestNameOfClip(const char* name);

// Skips the running test, naming the tool's failure, when the clip could not be made here.
#define REELVANE_SKIP_UNLESS_MADE(name)                                                            \
    if (const std::string whyNotMade = ::reelvane::test::ClipNotMade(name); !whyNotMade.empty())   \
    GTEST_SKIP() << "test clip " << QString(name).toStdString()                                    \
                 << " could not be made here: " << whyNotMade

// Answers modal dialogs that a test's action is about to open. Arm it before the blocking
// call; it polls until a modal dialog is active and hands it to the next answer in turn.
// If the expected dialogs do not all appear within the timeout, the dialog (if any) is
// closed and Finished() reports the failure, so a broken test cannot hang.
class DialogAnswerer {
public:
    using Answer = std::function<void(QWidget* dialog)>;
    explicit DialogAnswerer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~DialogAnswerer();

    // Adds an answer for the next dialog to appear.
    DialogAnswerer& Then(Answer answer);
    // Adds an answer that records a message box's caption and text, then presses its button.
    DialogAnswerer& AcceptMessageBox();

    // Texts, further lines (informative texts) and captions of the message boxes seen, in
    // order.
    QStringList Texts() const;
    QStringList Details() const;
    QStringList Captions() const;
    // True once every answer ran.
    bool Done() const;
    int Seen() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Fails the running test and closes any modal dialog that stays up unanswered for 3 s while no
// DialogAnswerer is armed. The shared test main installs it.
void InstallModalWatchdog();

// Processes events until `condition` holds or `timeout` passes; returns the condition.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace reelvane::test
