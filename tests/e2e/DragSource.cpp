// A stand-in for a file manager in the drop tests: a small window that starts a real
// drag-and-drop (XDND under X, the data device under Wayland) of the file named on its command
// line when pressed. The test's xdotool drives the pointer. Prints "dropped" when a window took
// the drop, "refused" when none did, then stays a while: the window that took it fetches the
// file's name from here after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QString path) : path_(std::move(path)) {
        setWindowTitle(QStringLiteral("Drag source"));
        setGeometry(0, 0, 150, 100);
        // One colour no other window shows, so a test finds the window in a screenshot where
        // the compositor chose its place (Wayland tells no client where its window stands).
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        setPalette(palette);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
        QTimer::singleShot(10000, qApp, &QApplication::quit);
    }

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.show();
    return QApplication::exec();
}
