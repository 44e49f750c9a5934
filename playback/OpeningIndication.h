#pragma once
// What the window shows while the device prepares a file for an open: a busy cursor at once,
// a small note in the picture area once the open takes a moment (with how far into the file
// the engine has read, when it knows), and Esc in the window to give the open up, which
// leaves the device closed with no message.
//
// Closing the window ends the open quietly, as closing the device does: the open's event loop
// then ends before the window's deletion, asked for by Quit or Exit, can be carried out under
// the handler and the control that started the open.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class QLabel;
class QWidget;

namespace reelvane {

class TMediaPlayer;

// The note's text, with the share of the file read so far when it is known.
QString OpeningNoteText(std::optional<double> progress);

class OpeningIndication : public QObject {
public:
    // Lives around one TMediaPlayer::Open: `window` is the window whose Esc gives the open
    // up, `area` the widget the note is centred in. Any of them may be gone by the time the
    // indication ends.
    OpeningIndication(TMediaPlayer& device, QWidget& window, QWidget& area);
    ~OpeningIndication() override;

    OpeningIndication(const OpeningIndication&) = delete;
    OpeningIndication& operator=(const OpeningIndication&) = delete;

    // How long an open runs before the note appears: a quick open shows only the cursor.
    static constexpr int kNoteDelayMs = 250;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    QLabel* Note();

    QPointer<TMediaPlayer> device_;
    QPointer<QWidget> window_;
    QPointer<QWidget> area_;
    QElapsedTimer clock_;
    QTimer poll_;
};

} // namespace reelvane
