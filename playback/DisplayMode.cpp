// Full screen or window: the choice lives in WIN.INI, written on every change and read once at
// start-up; the driver's own window reads it when it presents a picture.
#include "playback/DisplayMode.h"

#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "platform/ProfileFile.h"
#include "shell/Rvdeck.h"

namespace reelvane {

bool MeansWindow(const QString& value) {
    return value == QLatin1String(kWindowValue);
}

namespace {

QString ReadDisplayValue(const QString& winIni) {
    return TIniFile(winIni).ReadString(QLatin1String(kDisplaySection), QLatin1String(kDisplayKey),
                                       QString());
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
    } catch (const std::exception&) {
        ShowInformation(this, QStringLiteral("Unable to access WIN.INI file."));
    }
}

void TFormLauncher::ButtonWindowClick() {
    ButtonFullScreen->setChecked(false);
    ButtonWindow->setChecked(true);
    try {
        WriteDisplayValue(WinIniFileName(), kWindowValue);
    } catch (const std::exception&) {
        ShowInformation(this, QStringLiteral("Unable to access WIN.INI file."));
    }
}

void TFormLauncher::DisplayModeStartup() {
    MediaPlayer1->SetDriverWindowMode([this] {
        try {
            return MeansWindow(ReadDisplayValue(WinIniFileName()));
        } catch (const std::exception&) {
            return false; // an unreadable setting means full screen
        }
    });
    // A write killed before its rename leaves its temporary file beside WIN.INI.
    TIniFile::RemoveStaleTemporaryFiles(WinIniFileName());
    try {
        const QString value = ReadDisplayValue(WinIniFileName());
        // Checking a button runs its handler, which writes the value back.
        if (MeansWindow(value)) {
            ButtonWindow->setChecked(true);
        } else {
            ButtonFullScreen->setChecked(true);
        }
    } catch (const std::exception&) {
        ButtonWindow->setChecked(true);
        ButtonFullScreen->setChecked(false);
    }
}

} // namespace reelvane
