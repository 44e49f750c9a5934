// The Help menu: each dialog is built for one opening, shown modally, and deleted after.
#include "controls/Slider.h"
#include "platform/Panel.h"
#include "shell/About.h"
#include "shell/Error.h"
#include "shell/Instruct.h"
#include "shell/Rvdeck.h"

namespace reelvane {

namespace {

template <typename Dialog> void ShowOnce(QPointer<Dialog>& instance, Dialog* dialog) {
    instance = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

} // namespace

void TFormLauncher::Instructions1Click() {
    ShowOnce(FormInstructions, new TFormInstructions());
}

void TFormLauncher::ErrorMessages1Click() {
    ShowOnce(FormError, new TFormError());
}

void TFormLauncher::About1Click() {
    auto* about = new TFormAbout();
    about->RepaintBehind = [this] {
        Slider1->repaint();
        PanelVideo->repaint();
    };
    ShowOnce(FormAbout, about);
}

} // namespace reelvane
