#pragma once
// A listener on this machine that counts who connects to it: the address the playlists of the
// local-only tests point at.
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace reelvane::test {

class ConnectionCounter {
public:
    ConnectionCounter() {
        EXPECT_TRUE(listener_.listen(QHostAddress::LocalHost));
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = listener_.nextPendingConnection()) {
                ++connections_;
                socket->close();
            }
        });
    }
    // "http://127.0.0.1:PORT/"
    QString Url() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(listener_.serverPort());
    }
    int Connections() const { return connections_; }

private:
    QTcpServer listener_;
    int connections_ = 0;
};

} // namespace reelvane::test
