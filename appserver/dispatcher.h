#pragma once

// Runs server methods by the shared catalogue: one handler per method; methods without a
// handler answer that they are not supported here.

#include "arguments.h"

#include "core/gateway/methodcatalogue.h"
#include "core/gateway/wirevalue.h"

#include <QString>

#include <array>
#include <functional>
#include <type_traits>
#include <vector>

namespace vk::server {

class Store;

// Who calls: the client's address, and the workstation the client's session is known by (the
// one of the login record an earlier call of the session carried; empty when none did).
struct CallOrigin {
    QString peer;
    QString workstation;
};

// One call in progress: the inputs at their positions (out-parameter positions stay null),
// and the outputs the handler sets.
class Call {
public:
    Call(const MethodSpec& spec, std::vector<WireValue> values, Store& store, CallOrigin origin);

    const MethodSpec& spec() const { return m_spec; }
    Store& store() { return m_store; }
    const QString& peer() const { return m_origin.peer; } // the client's address
    const QString& sessionWorkstation() const { return m_origin.workstation; }

    // A parameter of the running method by its name in arg::<method>, e.g.
    // c.get(arg::SepetEkle2::miktar). NULL reads as the empty text, 0, false or no record.
    template <MethodId M, int P, class T>
    typename T::Value get(Arg<M, P, ArgDirection::In, T>) const {
        checkMethod(M);
        if constexpr (std::is_same_v<T, argtype::String> || std::is_same_v<T, argtype::Callback>)
            return text(P);
        else if constexpr (std::is_same_v<T, argtype::Int32>)
            return int32(P);
        else if constexpr (std::is_same_v<T, argtype::Double>)
            return real(P);
        else if constexpr (std::is_same_v<T, argtype::Boolean>)
            return boolean(P);
        else if constexpr (std::is_same_v<T, argtype::Object>)
            return record(P);
        else if constexpr (std::is_same_v<T, argtype::TSonucBilgisi>)
            return record<::TSonucBilgisi>(P);
        else
            static_assert(!sizeof(T), "no input of this type is read by handlers");
    }
    // Sets an out-parameter of the running method by its name.
    template <MethodId M, int P, class T>
    void setOut(Arg<M, P, ArgDirection::Out, T>, typename T::Value value) {
        checkMethod(M);
        if constexpr (std::is_same_v<T, argtype::Int32>)
            setOut(P, WireValue(qint64(value)));
        else
            setOut(P, WireValue(std::move(value)));
    }

    void setResult(WireValue value);
    std::vector<WireValue>& values() { return m_values; }

private:
    // By position: only through the names above.
    QString text(int pos) const;
    qint32 int32(int pos) const;
    double real(int pos) const;
    bool boolean(int pos) const;
    const TransferRecord* record(int pos) const;
    template <class R> const R* record(int pos) const {
        return dynamic_cast<const R*>(record(pos));
    }
    void setOut(int pos, WireValue value);
    void checkMethod(MethodId id) const; // a parameter of another method is a programming error

    const MethodSpec& m_spec;
    std::vector<WireValue> m_values; // parameter positions, then the result
    Store& m_store;
    CallOrigin m_origin;
};

using Handler = std::function<void(Call&)>;

class Dispatcher {
public:
    explicit Dispatcher(Store& store);

    void add(MethodId id, Handler handler);
    bool supports(MethodId id) const;

    // Runs the method. inputs holds one value per input parameter in declared order. Returns
    // the reply body {"result":[...]}. A failure raises vk::Error with the text for the client.
    QByteArray invoke(const MethodSpec& spec, std::vector<WireValue> inputs,
                      const CallOrigin& origin);

    Store& store() { return m_store; }

private:
    Store& m_store;
    std::array<Handler, kMethodCount> m_handlers;
};

// Encodes a reply body from the values at the output positions of a call.
QByteArray encodeReply(const MethodSpec& spec, const std::vector<WireValue>& values);
QByteArray encodeError(const QString& message);

} // namespace vk::server
