#pragma once
// A main window on temporary folders: its RVDECK.INI, its WIN.INI and its start directory all
// live in folders of the test's own.
#include "shell/Rvdeck.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace reelvane::test {

class LauncherTest : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    QTemporaryDir windowsDir;
    QTemporaryDir videosDir;
    QPointer<TFormLauncher> form;

    QString ProgramPath(const QString& name) const { return programDir.filePath(name); }
    QString WindowsPath(const QString& name) const { return windowsDir.filePath(name); }
    QString VideosPath(const QString& name) const { return videosDir.filePath(name); }

    // Builds the window (running its start-up) and shows it at its design size.
    TFormLauncher& MakeForm(bool show = true) {
        form = new TFormLauncher(TLauncherPlaces{programDir.path() + QLatin1Char('/'),
                                                 windowsDir.path() + QLatin1Char('/'),
                                                 videosDir.path()});
        if (show) {
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.data()));
        }
        return *form;
    }

    void TearDown() override {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Clicks a widget in the middle, as a user would.
void Click(QWidget* widget);
// Writes `text` to `path`, replacing it.
void WriteFile(const QString& path, const QByteArray& text);
QByteArray ReadFile(const QString& path);

} // namespace reelvane::test
