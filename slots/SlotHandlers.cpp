// The ten stored slots: reading and writing RVDECK.INI, the slot captions and play buttons.
#include "platform/ProfileFile.h"
#include "shell/Rvdeck.h"
#include "slots/SlotRules.h"

#include "platform/Errors.h"
#include "platform/MessageBoxes.h"

namespace reelvane {

namespace {

QLabel* SlotLabel(const TFormLauncher& form, int slot) {
    auto* label = form.findChild<QLabel*>(QStringLiteral("LabelVideo") + QString::number(slot));
    if (!label) {
        throw Exception("No label for slot " + std::to_string(slot));
    }
    return label;
}

void ShowSlot(QLabel* label, int slot, const QString& path) {
    label->setText(SlotCaption(slot, path));
    // The caption holds only the short name; the tooltip tells which file it really is.
    label->setToolTip(path);
}

} // namespace

QString TFormLauncher::SettingsFileName() const {
    return ProgramDir + QStringLiteral("RVDECK.INI");
}

QString TFormLauncher::ReadSlotPath(int slot) {
    return TIniFile(SettingsFileName()).ReadString(SlotSection(slot), SlotKey(), LastStoredPath);
}

void TFormLauncher::UpdatePlayButtons() {
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        ButtonPlayStored[slot - 1]->setEnabled(
            CaptionHasName(slot, SlotLabel(*this, slot)->text()));
    }
}

void TFormLauncher::LoadSlotCaptions() {
    try {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            ShowSlot(SlotLabel(*this, slot), slot, ReadSlotPath(slot));
        }
        UpdatePlayButtons();
    } catch (const std::exception&) {
        // Loading ends quietly: slots not reached keep their design caption.
    }
}

void TFormLauncher::StoreSelectedVideo(int slot) {
    try {
        const QString path = SelectedVideoPath();
        // The path keeps its case: file names on this system are case-sensitive.
        LastStoredPath = path;
        TIniFile(SettingsFileName()).WriteString(SlotSection(slot), SlotKey(), LastStoredPath);
        ShowSlot(SlotLabel(*this, slot), slot, ReadSlotPath(slot));
        UpdatePlayButtons();
    } catch (const std::exception&) {
        ShowInformation(this, QStringLiteral("Select video first!"));
    }
}

void TFormLauncher::PlayStoredVideo(int slot) {
    OpenAndPresentStored(ReadSlotPath(slot));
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
