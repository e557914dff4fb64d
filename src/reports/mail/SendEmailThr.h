#pragma once
// The background mail: one thread per message, started and never waited for. The creator sets Subject
// and Body, then calls start(); the thread keeps its own copy of the preferences taken when it was
// made, sends once on its own connection (SendMail::SendText) and deletes itself when done.

#include "core/prefs/Prefs.h"

#include <QThread>

#include <memory>

class TSendEmailThr : public QThread {
    Q_OBJECT
public:
    // Made "suspended": nothing runs until start(). Create it on a thread with an event loop (the
    // user-interface thread), which deletes it after it finished.
    explicit TSendEmailThr(std::shared_ptr<const TPrefs> prefs = nullptr);

    QString Subject;
    QString Body;

    // Copies Subject and Body for the thread, then starts it; later changes of the fields do not reach it.
    void start();

    // The thread's work; see SendMail::SendText.
    bool SendText(const QString& subject, const QString& body);

    // Makes, fills and starts one thread.
    static TSendEmailThr* Send(const QString& subject, const QString& body);

protected:
    void run() override;

private:
    std::shared_ptr<const TPrefs> m_prefs;
    QString m_subject;
    QString m_body;
};
