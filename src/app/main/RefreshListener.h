#pragma once
// The refresh listener: workstations of one shop tell each other by UDP broadcast to rebuild the
// kitchen/bar screen ("1") or the order list ("2"). It listens on port 8001 of all IPv4 addresses
// (shared with other programs on the port) and only in the restaurant flavour with a kitchen sound
// set. Datagrams arrive through Qt's event loop on the user-interface thread; a refresh happens only
// for the page that is current.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace MainParts {

// The datagram's text: its bytes up to the first zero byte, one character per byte.
QString DatagramText(const QByteArray& datagram);

enum class RefreshKind { None, KitchenBar, OrderList };
// "1" refreshes the kitchen/bar screen, "2" the order list; any other text nothing.
RefreshKind RefreshKindOf(const QString& text);

// Applies a datagram to the current page (POSUtils::CurrentPage). Returns what was refreshed.
RefreshKind HandleDatagram(const QByteArray& datagram);

// Whether the listener runs at all: flavour 0 and a kitchen sound set.
bool RefreshListenerWanted();

class TRefreshListener : public QObject {
    Q_OBJECT
public:
    explicit TRefreshListener(QObject* parent = nullptr);
    ~TRefreshListener() override;

    // Binds and listens; false (silently inactive) when the port cannot be bound.
    bool Start(const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4), quint16 port = 8001);
    void Stop();
    bool Active() const;
    quint16 Port() const;

signals:
    // After each datagram was handled.
    void datagramHandled(MainParts::RefreshKind kind);

private:
    void readPending();
    QUdpSocket* m_socket = nullptr;
};

} // namespace MainParts
