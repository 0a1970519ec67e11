// CDProxyModuleConnection: one module connection of a listening port in the configurator's link
// model, the abstract base of the IP and the serial connection. Its string form is one item of
// the link string ("a.b.c.d:port" or "n@code"). The user-interface thread only; owned by its
// port (CDProxyServerPort), to which it keeps a plain reference.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CDProxyConfiguration;
class CDProxyServerPort;

class CDProxyModuleConnection : public CObject {
public:
    static const CRuntimeClass classCDProxyModuleConnection;
    const CRuntimeClass* GetRuntimeClass() const override;

    explicit CDProxyModuleConnection(CDProxyServerPort* port) : m_pPort(port) {}
    ~CDProxyModuleConnection() override = default;

    // True when the connection is acceptable in the whole configuration; otherwise false and,
    // when `message` is given, the failure text.
    virtual BOOL Validate(const CDProxyConfiguration& configuration, CString* message) const = 0;
    // Appends the string form to `text`.
    virtual void AppendText(CString& text) const = 0;
    // Reads the connection from its string form (one trimmed item); true on success.
    virtual BOOL Decode(const CString& item) = 0;
    // 0 for an IP connection, 1 for a serial connection.
    virtual BOOL IsSerial() const = 0;

    // The string form alone.
    CString GetText() const;
    // The duplicate key: the string form cut before its first '@' (a serial connection's COM
    // port number, an IP connection's address-with-port text).
    CString GetKey() const;
    CDProxyServerPort* GetPort() const { return m_pPort; }

private:
    CDProxyServerPort* m_pPort;  // not owned
};
