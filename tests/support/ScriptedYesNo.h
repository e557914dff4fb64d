#pragma once
// Answers the yes/no questions in turn (No when the list is used up) and records them; installed for
// its lifetime.

#include "core/services/YesNo.h"

#include <QList>
#include <QStringList>

namespace TestSupport {

class ScriptedYesNo : public Services::IYesNo {
public:
    ScriptedYesNo() { m_previous = Services::SetYesNo(this); }
    ~ScriptedYesNo() override { Services::SetYesNo(m_previous); }
    QList<bool> answers;
    QStringList questions;
    bool AskYesNo(const QString&, const QString& q) override {
        questions << q;
        return answers.isEmpty() ? false : answers.takeFirst();
    }

private:
    Services::IYesNo* m_previous = nullptr;
};

} // namespace TestSupport
