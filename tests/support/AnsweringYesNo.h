#pragma once
// The yes/no question of a test: installed for its lifetime, answers the scripted answers in turn and
// then the standing answer, and records every title and question it was asked.

#include "core/services/YesNo.h"

#include <QList>
#include <QStringList>

namespace TestSupport {

class AnsweringYesNo : public Services::IYesNo {
public:
    explicit AnsweringYesNo(bool yes = true) : answer(yes) { m_previous = Services::SetYesNo(this); }
    ~AnsweringYesNo() override { Services::SetYesNo(m_previous); }
    AnsweringYesNo(const AnsweringYesNo&) = delete;
    AnsweringYesNo& operator=(const AnsweringYesNo&) = delete;

    QList<bool> answers; // given first, one per question
    bool answer; // once answers is used up
    QStringList titles, questions;

    bool AskYesNo(const QString& title, const QString& question) override {
        titles << title;
        questions << question;
        return answers.isEmpty() ? answer : answers.takeFirst();
    }

private:
    Services::IYesNo* m_previous = nullptr;
};

} // namespace TestSupport
