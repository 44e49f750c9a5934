// The ten stored slots: reading and writing RVDECK.INI, the slot captions and play buttons, and
// the marking of slots whose file is gone.
#include "platform/ProfileFile.h"
#include "shell/Rvdeck.h"
#include "slots/SlotRules.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/MessageBoxes.h"
#include "platform/OffThreadWait.h"
#include "slots/FileCheck.h"

#include <QEvent>
#include <QPalette>
#include <functional>

namespace reelvane {

namespace {

QLabel* SlotLabel(const TFormLauncher& form, int slot) {
    auto* label = form.findChild<QLabel*>(QStringLiteral("LabelVideo") + QString::number(slot));
    if (!label) {
        throw Exception("No label for slot " + std::to_string(slot));
    }
    return label;
}

// ReadSlotPath on a settings file already open for this access.
QString SlotPathIn(const TIniFile& settings, int slot, const QString& lastStoredPath) {
    return settings.ReadString(SlotSection(slot), SlotKey(), lastStoredPath);
}

// Runs `activated` whenever the watched window becomes the active window again.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, std::function<void()> activated)
        : QObject(window), activated_(std::move(activated)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched == parent()) {
            activated_();
        }
        return false;
    }

private:
    std::function<void()> activated_;
};

// Greys a caption the classic way, in the button-shadow grey, or gives it back the window's
// own colours. The label stays enabled, so its tooltip shows as always.
void ShowGreyed(QLabel* label, bool greyed) {
    if (!greyed) {
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    label->setPalette(palette);
}

} // namespace

QString TFormLauncher::SettingsFileName() const {
    return SlotsDir + QStringLiteral("RVDECK.INI");
}

QString TFormLauncher::ReadSlotPath(int slot) {
    return SlotPathIn(TIniFile(SettingsFileName()), slot, LastStoredPath);
}

void TFormLauncher::UpdatePlayButtons() {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        ButtonPlayStored[slot - 1]->setEnabled(
            CaptionHasName(slot, SlotLabel(*this, slot)->text()));
    }
}

// Shows `path` in slot `slot`. The caption holds only the short name; the tooltip, and the
// play button's name for a screen reader, tell which file it really is. Names whose bytes are not
// UTF-8 are shown as a person reads them.
void TFormLauncher::ShowSlot(int slot, const QString& path) {
    QLabel* label = SlotLabel(*this, slot);
    SlotPaths[slot - 1] = path;
    label->setText(SlotCaption(slot, ReadableName(path)));
    label->setToolTip(ReadableName(path));
    ShowGreyed(label, false); // until a check finds the file missing
    ButtonPlayStored[slot - 1]->setAccessibleName(PlayButtonName(slot, ReadableName(path)));
}

void TFormLauncher::LoadSlotCaptions() {
    // A write killed before its rename leaves its temporary file beside RVDECK.INI.
    TIniFile::RemoveStaleTemporaryFiles(SettingsFileName());
    try {
        const TIniFile settings(SettingsFileName());
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            ShowSlot(slot, SlotPathIn(settings, slot, LastStoredPath));
        }
        UpdatePlayButtons();
    } catch (const EIniFileError& error) {
        // RVDECK.INI is there but is no settings file. Loading ends without a message as
        // always, but the slots say why they are not filled, and a store or play will too.
        for (QLabel* label : LabelVideo) {
            label->setToolTip(QString::fromStdString(error.what()));
        }
    } catch (const std::exception&) {
        // Loading ends quietly: slots not reached keep their design caption.
    }

    SlotFileCheck =
        new TFileCheck(this, [this](const QStringList& paths, const QList<bool>& present) {
            ShowSlotPresence(paths, present);
        });
    new ActivationWatch(this, [this] { MarkMissingSlots(); });
    MarkMissingSlots();
}

void TFormLauncher::MarkMissingSlots() {
    if (SlotFileCheck) {
        SlotFileCheck->Request(QStringList(SlotPaths.begin(), SlotPaths.end()));
    }
}

// A slot whose file is gone keeps its caption and its play button (a play still shows why it
// cannot open), greyed, with the tooltip saying so. An answer about a path the slot no longer
// shows (a store came in between) is dropped.
void TFormLauncher::ShowSlotPresence(const QStringList& paths, const QList<bool>& present) {
    for (int slot = 1; slot <= kSlotCount && slot <= paths.size(); ++slot) {
        const QString& path = paths[slot - 1];
        if (path.isEmpty() || path != SlotPaths[slot - 1]) {
            continue;
        }
        QLabel* label = SlotLabel(*this, slot);
        const bool missing = !present[slot - 1];
        ShowGreyed(label, missing);
        label->setToolTip(missing ? QStringLiteral("The file is missing: ") + ReadableName(path)
                                  : ReadableName(path));
    }
}

void TFormLauncher::StoreSelectedVideo(int slot) {
    StoresWaiting.push_back(slot);
    if (StoreRunning) {
        return; // the running store's handler runs it next
    }
    StoreRunning = true;
    while (!StoresWaiting.empty()) {
        const int next = StoresWaiting.front();
        StoresWaiting.erase(StoresWaiting.begin());
        StoreOneSlot(next); // lets no error out
    }
    StoreRunning = false;
}

void TFormLauncher::StoreOneSlot(int slot) {
    try {
        // The path keeps its case: file names on this system are case-sensitive.
        const QString path = SelectedVideoPath();
        TIniFile settings(SettingsFileName());
        // The write reads and rewrites the whole file, which a long-used one or a slow disk
        // makes slow: the window goes on painting meanwhile, and the store still ends, with
        // its caption or its message, before this handler returns.
        WaitOffThread([&] { settings.WriteString(SlotSection(slot), SlotKey(), path); });
        // Only a path that is in the file becomes the default of later slot reads.
        LastStoredPath = path;
        ShowSlot(slot, SlotPathIn(settings, slot, LastStoredPath));
        UpdatePlayButtons();
    } catch (const EIniFileError& error) {
        // The settings file refused the write: say why, not that nothing was selected.
        ShowInformation(this, QString::fromStdString(error.what()));
    } catch (const std::exception&) {
        ShowInformation(this, QStringLiteral("Select video first!"));
    }
}

void TFormLauncher::PlayStoredVideo(int slot) {
    // The slot is read after the open's first steps: a settings file that cannot be read
    // leaves the previous video closed behind its error box, as any failed open does.
    OpenAndPresentStoredFrom([this, slot] { return ReadSlotPath(slot); });
}

void TFormLauncher::ButtonStore1Click() {
    StoreSelectedVideo(1);
}
void TFormLauncher::ButtonStore2Click() {
    StoreSelectedVideo(2);
}
void TFormLauncher::ButtonStore3Click() {
    StoreSelectedVideo(3);
}
void TFormLauncher::ButtonStore4Click() {
    StoreSelectedVideo(4);
}
void TFormLauncher::ButtonStore5Click() {
    StoreSelectedVideo(5);
}
void TFormLauncher::ButtonStore6Click() {
    StoreSelectedVideo(6);
}
void TFormLauncher::ButtonStore7Click() {
    StoreSelectedVideo(7);
}
void TFormLauncher::ButtonStore8Click() {
    StoreSelectedVideo(8);
}
void TFormLauncher::ButtonStore9Click() {
    StoreSelectedVideo(9);
}
void TFormLauncher::ButtonStore10Click() {
    StoreSelectedVideo(10);
}
void TFormLauncher::ButtonPlay1Click() {
    PlayStoredVideo(1);
}
void TFormLauncher::ButtonPlay2Click() {
    PlayStoredVideo(2);
}
void TFormLauncher::ButtonPlay3Click() {
    PlayStoredVideo(3);
}
void TFormLauncher::ButtonPlay4Click() {
    PlayStoredVideo(4);
}
void TFormLauncher::ButtonPlay5Click() {
    PlayStoredVideo(5);
}
void TFormLauncher::ButtonPlay6Click() {
    PlayStoredVideo(6);
}
void TFormLauncher::ButtonPlay7Click() {
    PlayStoredVideo(7);
}
void TFormLauncher::ButtonPlay8Click() {
    PlayStoredVideo(8);
}
void TFormLauncher::ButtonPlay9Click() {
    PlayStoredVideo(9);
}
void TFormLauncher::ButtonPlay10Click() {
    PlayStoredVideo(10);
}

} // namespace reelvane
