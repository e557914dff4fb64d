#pragma once
// Whether the machine reaches the internet, behind an interface so that tests and the upload and
// mail checks never depend on the network of the machine they run on.

#include <QNetworkInformation>

#include <memory>

class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual bool IsInternetConnected() = 0;
};

// Answers what it is told and counts the questions.
class FakeConnectivity final : public Connectivity {
public:
    explicit FakeConnectivity(bool online = true) : online_(online) {}
    void setOnline(bool online) { online_ = online; }
    int calls() const { return calls_; }
    bool IsInternetConnected() override {
        ++calls_;
        return online_;
    }

private:
    bool online_;
    int calls_ = 0;
};

// The system's network state (QNetworkInformation); when no backend loads or it cannot tell,
// online means an interface other than loopback is up with an address.
class SystemConnectivity final : public Connectivity {
public:
    bool IsInternetConnected() override;

    // The rule itself: backendLoaded and reachability as the backend reports them.
    static bool Decide(bool backendLoaded, QNetworkInformation::Reachability reachability, bool interfaceUp);
    static bool NonLoopbackInterfaceUp();
};
