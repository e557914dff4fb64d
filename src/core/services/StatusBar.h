#pragma once
// The main window's status bar as the core writes it: panel 0 holds a free status text, panel 1 the
// worker and the workstation's locations. The main window installs itself; until then (and in tests
// that install none) the null bar keeps the last texts so they can be read back.

#include <QString>

namespace Services {

class IStatusBar {
public:
    virtual ~IStatusBar() = default;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetWorkerText(const QString& text) = 0;
};

class NullStatusBar : public IStatusBar {
public:
    void SetStatusText(const QString& text) override { StatusText = text; }
    void SetWorkerText(const QString& text) override { WorkerText = text; }
    QString StatusText;
    QString WorkerText;
};

IStatusBar& StatusBar();
// Installs a status bar (not owned); nullptr restores the null one. Returns the previous one.
IStatusBar* SetStatusBar(IStatusBar* bar);

} // namespace Services

namespace POSUtils {

inline void SetStatusText(const QString& text) { Services::StatusBar().SetStatusText(text); }
// Panel 1: the worker's login, then ", sales: " and the sales location and ", stock: " and the stock
// location, each only when its name is not empty.
QString LocationsStatusText(const QString& login, const QString& salesLocation, const QString& stockLocation);
void ShowLocationsInStatus(const QString& salesLocation, const QString& stockLocation);

} // namespace POSUtils
