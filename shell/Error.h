#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace reelvane {

// "Error Message": advice when a video does not play.
class TFormError : public QDialog {
    Q_OBJECT
public:
    explicit TFormError(QWidget* parent = nullptr);
    void Button1Click();

    std::array<QLabel*, 5> Label{};
    QPushButton* Button1 = nullptr;
};

} // namespace reelvane
