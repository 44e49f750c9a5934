#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace reelvane {

class TPanel;

// "Instructions": how to use the program.
class TFormInstructions : public QDialog {
    Q_OBJECT
public:
    explicit TFormInstructions(QWidget* parent = nullptr);
    void Button1Click();

    TPanel* Panel1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace reelvane
