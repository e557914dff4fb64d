/*
 * Stands in for the program's prompt service for its lifetime, puts the previous one back when
 * destroyed, and logs the text of each message by kind.
 */
#pragma once
// A prompt that answers questions as told and records what it was shown.

#include "core/services/Prompt.h"

#include <QStringList>

namespace TestSupport {

class RecordingPrompt : public Services::IPrompt {
public:
    RecordingPrompt() { m_previous = Services::SetPrompt(this); }
    ~RecordingPrompt() override { Services::SetPrompt(m_previous); }

    bool answer = true;
    QStringList questions, informations, errors;
    int busyCalls = 0, eventCalls = 0;

    // The title is ignored, and every question gets the answer that is set at the time it is
    // asked.
    bool askOkCancel(const QString&, const QString& text) override {
        questions << text;
        return answer;
    }
    void information(const QString&, const QString& text) override { informations << text; }
    void error(const QString&, const QString& text) override { errors << text; }
    void setBusy(bool) override { ++busyCalls; }
    void processEvents() override { ++eventCalls; }

private:
    Services::IPrompt* m_previous = nullptr;
};

} // namespace TestSupport
