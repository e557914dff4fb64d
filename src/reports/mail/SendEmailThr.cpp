/*
 * Sends one plain-text message on its own thread through SendMail::SendText; Send (or a caller)
 * fills Subject and Body, start() copies them into private members that run() reads, and the
 * finished signal schedules deleteLater so the object frees itself. Without prefs it takes
 * Preferences::Prefs() when constructed.
 */
#include "reports/mail/SendEmailThr.h"

#include "reports/mail/SendMail.h"

TSendEmailThr::TSendEmailThr(std::shared_ptr<const TPrefs> prefs)
    : m_prefs(prefs ? std::move(prefs) : Preferences::Prefs()) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

bool TSendEmailThr::SendText(const QString& subject, const QString& body) {
    return SendMail::SendText(subject, body, *m_prefs);
}

TSendEmailThr* TSendEmailThr::Send(const QString& subject, const QString& body) {
    auto* thread = new TSendEmailThr;
    thread->Subject = subject;
    thread->Body = body;
    thread->start();
    return thread;
}

void TSendEmailThr::start() {
    m_subject = Subject;
    m_body = Body;
    QThread::start();
}

void TSendEmailThr::run() { SendText(m_subject, m_body); }
