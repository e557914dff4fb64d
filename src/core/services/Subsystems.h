#pragma once
// What the start-up creates of the subsystems that are built elsewhere: the hotel and the reports data
// modules, the report web server (port 8000) and the command web server (port 8001), and the
// conversion of an old ".mdb" database. Each is a narrow interface with a null implementation that
// answers "not available"; the subsystem installs its own maker when it lands.

#include <QString>
#include <functional>
#include <memory>

namespace Services {

// The hotel's and the reports' data modules: the start-up creates and frees them at fixed points.
class IDataModuleHotel {
public:
    virtual ~IDataModuleHotel() = default;
    virtual bool available() const = 0;
};
class IReportsData {
public:
    virtual ~IReportsData() = default;
    virtual bool available() const = 0;
};

// A web server of the program. A server that cannot listen stays silent (no message).
class IWebServer {
public:
    virtual ~IWebServer() = default;
    virtual bool available() const = 0;
    virtual bool Start(int port) = 0;
    virtual void Stop() = 0;
    virtual bool IsListening() const = 0;
};

// Converts a ".mdb" database into a Firebird file beside it.
class IAccessConversion {
public:
    virtual ~IAccessConversion() = default;
    virtual bool available() const = 0;
    // True when the Firebird file (FirebirdPathOf) was made; false with a message for the user.
    virtual bool ConvertAccessDatabase(const QString& mdbPath, QString* error) = 0;
};

class NullDataModuleHotel : public IDataModuleHotel {
public:
    bool available() const override { return false; }
};
class NullReportsData : public IReportsData {
public:
    bool available() const override { return false; }
};
class NullWebServer : public IWebServer {
public:
    bool available() const override { return false; }
    bool Start(int) override { return false; }
    void Stop() override {}
    bool IsListening() const override { return false; }
};
class NullAccessConversion : public IAccessConversion {
public:
    bool available() const override { return false; }
    bool ConvertAccessDatabase(const QString& mdbPath, QString* error) override;
};

// The same path with a final ".mdb" (any letter case) replaced by ".fdb".
QString FirebirdPathOf(const QString& mdbPath);

// Makers the subsystems replace; each gives its null object until then.
struct SubsystemMakers {
    std::function<std::unique_ptr<IDataModuleHotel>()> hotelData;
    std::function<std::unique_ptr<IReportsData>()> reportsData;
    std::function<std::unique_ptr<IWebServer>()> reportServer; // "TIntServer", port 8000
    std::function<std::unique_ptr<IWebServer>()> commandServer; // "TAPIServer", port 8001
};
SubsystemMakers& Makers();

IAccessConversion& AccessConversion();
// Installs a conversion (not owned); nullptr restores the null one. Returns the previous one.
IAccessConversion* SetAccessConversion(IAccessConversion* conversion);

} // namespace Services
