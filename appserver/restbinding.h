#pragma once

// The REST binding of server method calls: the request forms clients send (quoted method names
// with {"_parameters":[...]}, path segments, a body holding one value), decoded by the method
// catalogue into typed inputs, and the reply {"result":[...]} or {"error":"..."}.

#include "core/errors.h"
#include "core/gateway/methodcatalogue.h"
#include "core/gateway/wirevalue.h"
#include "dispatcher.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace vk::server {

// A request the binding cannot call: the text says what is wrong with it, for the client.
class RestRequestError : public vk::Error {
public:
    RestRequestError(QString method, const QString& text)
        : vk::Error(text), m_method(std::move(method)) {}
    const QString& method() const { return m_method; } // as far as it was read; may be empty

private:
    QString m_method;
};

// A request decoded: the method it calls and one value per input parameter in declared order.
struct RestCall {
    const MethodSpec* spec = nullptr;
    QString method; // the name called
    std::vector<WireValue> inputs;
};

// target is the raw request target (path and query, still percent-encoded). Raises
// RestRequestError for any request that does not name a method with inputs of its types.
RestCall decodeRestRequest(const std::string& httpMethod, const std::string& target,
                           const std::string& body);

struct RestOutcome {
    int status = 200;
    QByteArray body;
    QString method;      // what was called, for the request log
    QString error;       // empty when the call succeeded; what went wrong otherwise (for the log)
    QString workstation; // the workstation of the login record a successful call carried
};

RestOutcome handleRestCall(Dispatcher& dispatcher, const std::string& httpMethod,
                           const std::string& target, const std::string& body,
                           const CallOrigin& origin);

} // namespace vk::server
