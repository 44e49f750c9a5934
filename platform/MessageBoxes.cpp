/*
 * Each kind of box goes through one helper that blocks until the user closes it, and Guarded turns
 * what a handler throws into such a box.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace reelvane {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
             const QString& detail = {}) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    // The box is built with NoButton, so this button with its own label is the only one.
    box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

void ShowInformation(QWidget* parent, const QString& text, const QString& detail) {
    ShowBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, detail);
}

void ShowWarning(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void ShowDefaultError(QWidget* parent, const QString& message) {
    // The full stop is added here, so messages come without one.
    ShowBox(parent, QMessageBox::Critical, QApplication::applicationName(),
            message + QLatin1Char('.'));
}

void Guarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        // An empty `handler` ends in the box too: calling it throws std::bad_function_call.
        handler();
    } catch (const std::exception& error) {
        ShowDefaultError(parent, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowDefaultError(parent, QStringLiteral("Unknown error"));
    }
}

} // namespace reelvane
