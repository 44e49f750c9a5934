#pragma once
#include <QDialog>
#include <functional>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace reelvane {

// "About Reelvane ...": name, version and publisher.
class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    void ButtonAboutOKClick();

    // Redraws what the dialog covered in the main window.
    std::function<void()> RepaintBehind;

    QFrame* Bevel1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ButtonAboutOK = nullptr;
};

} // namespace reelvane
