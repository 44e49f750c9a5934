// Full screen or window: the choice lives in WIN.INI, written on every change and read once at
// start-up; the driver's own window reads it when it presents a picture.
#include "playback/DisplayMode.h"

#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "platform/ProfileFile.h"
#include "playback/PlaybackRules.h"
#include "shell/Rvdeck.h"

namespace reelvane {

bool MeansWindow(const QString& value) {
    return value == QLatin1String(kWindowValue);
}

namespace {

// Whether WIN.INI asks for a normal window; nothing when the file cannot be read. The start-up
// step and the driver's window each decide what an unreadable file means.
std::optional<bool> ReadMeansWindow(const QString& winIni) {
    try {
        return MeansWindow(TIniFile(winIni).ReadString(QLatin1String(kDisplaySection),
                                                       QLatin1String(kDisplayKey), QString()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The box keeps its text; the settings file's own words say what the problem is.
void ReportWinIniProblem(QWidget* parent, const std::exception& error) {
    ShowInformation(parent, QStringLiteral("Unable to access WIN.INI file."),
                    ReasonLine(QString::fromUtf8(error.what())));
}

void WriteDisplayValue(const QString& winIni, const char* value) {
    TIniFile(winIni).WriteString(QLatin1String(kDisplaySection), QLatin1String(kDisplayKey),
                                 QLatin1String(value));
}

} // namespace

QString TFormLauncher::WinIniFileName() const {
    return WindowsDir + QStringLiteral("WIN.INI");
}

void TFormLauncher::ButtonFullScreenClick() {
    ButtonFullScreen->setChecked(true);
    ButtonWindow->setChecked(false);
    try {
        MediaPlayer1->SetDisplay(nullptr);
        MediaPlayer1->Close();
        PanelVideo->repaint();
        WriteDisplayValue(WinIniFileName(), kFullScreenValue);
    } catch (const std::exception& error) {
        ReportWinIniProblem(this, error);
    }
}

void TFormLauncher::ButtonWindowClick() {
    ButtonFullScreen->setChecked(false);
    ButtonWindow->setChecked(true);
    try {
        WriteDisplayValue(WinIniFileName(), kWindowValue);
    } catch (const std::exception& error) {
        ReportWinIniProblem(this, error);
    }
}

void TFormLauncher::DisplayModeStartup() {
    // An unreadable setting means full screen to the driver.
    MediaPlayer1->SetDriverWindowMode(
        [this] { return ReadMeansWindow(WinIniFileName()).value_or(false); });
    // A write killed before its rename leaves its temporary file beside WIN.INI.
    TIniFile::RemoveStaleTemporaryFiles(WinIniFileName());
    const std::optional<bool> window = ReadMeansWindow(WinIniFileName());
    if (!window) {
        // An unreadable setting shows Window checked.
        ButtonWindow->setChecked(true);
        ButtonFullScreen->setChecked(false);
    } else if (*window) {
        // Checking a button runs its handler, which writes the value back.
        ButtonWindow->setChecked(true);
    } else {
        ButtonFullScreen->setChecked(true);
    }
}

} // namespace reelvane
