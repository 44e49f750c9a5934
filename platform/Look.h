#pragma once
class QApplication;
namespace reelvane {
// The classic look: the "Windows" style and the button-face palette.
void ApplyClassicLook(QApplication& app);
} // namespace reelvane
