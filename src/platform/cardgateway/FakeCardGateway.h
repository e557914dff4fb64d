#pragma once
// A card gateway control for tests: records every call and answers scripted replies in order.
// Controls made by Factory() share one script, so a test keeps hold of it while the program owns
// (and frees) the controls.

#include "platform/cardgateway/CardGateway.h"

#include <QList>
#include <QStringList>

class FakeCardGateway {
public:
    struct Call {
        enum Kind { ServerConfig, ProcessTransaction } kind;
        QString text; // host list or command
        int processControl = 0;
        QString password;
        QString userTrace;
    };

    // Replies given in turn; when they run out, every further call gets defaultReply.
    QStringList replies;
    QString defaultReply = Reply(QStringLiteral("Error"), QStringLiteral("no scripted reply"));
    QList<Call> calls;
    int controlsMade = 0;
    int controlsFreed = 0;

    // A factory for SetCardGatewayFactory whose controls answer from this script.
    CardGatewayFactory Factory(std::shared_ptr<FakeCardGateway> self);

    // A reply document with CmdStatus, TextResponse and extra elements (already XML).
    static QString Reply(const QString& cmdStatus, const QString& textResponse, const QString& extra = {});

    QString Next();
};
