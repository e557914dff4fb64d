#pragma once
// A termination signal (SIGTERM from a shutdown, SIGINT, SIGHUP) ends the run as a normal close: every
// event loop is left, the shut-down steps write the settings and the database is detached. Without it
// the database engine's own handler takes the signal, shuts its connections and leaves the process
// running, so the next start finds a workstation that never ends.
//
// The handler only writes the signal to a pipe; the event loop reads it and asks the application to
// exit. Installing again (after the database engine has put its own handlers in) takes the signals back.

#include <QObject>

class QSocketNotifier;

namespace MainParts {

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    // Puts the handlers in (again); false when the pipe could not be made.
    bool Install();
    // A signal has asked the run to end.
    bool Requested() const { return m_requested; }

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};

} // namespace MainParts
