#pragma once
// The key rule of a line dialog's box (LineDialogsLogic::KeyPasses) as an event filter on a line edit.

#include "sales/linedialogs/LineDialogsLogic.h"

#include <QObject>

class QLineEdit;

class TLineKeyFilter : public QObject {
public:
    // Installs itself on the edit (owned by it).
    TLineKeyFilter(QLineEdit* edit, const LineDialogsLogic::KeyRule& rule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    LineDialogsLogic::KeyRule m_rule;
};
