/*
 * Implements the proxy: each generated method lazily prepares one cached ServerCommand for its
 * MethodId, binds inputs by position, executes, then fetches out-parameters and the result.
 * Because that command is reused, running the same method again replaces whatever its previous run
 * returned.
 */
#include "core/gateway/proxim.h"

#include "core/errors.h"
#include "core/gateway/connection.h"

TServerMethods1Client::TServerMethods1Client(vk::ServerConnection* ADBXConnection)
    : TServerMethods1Client(ADBXConnection, true) {}

TServerMethods1Client::TServerMethods1Client(vk::ServerConnection* ADBXConnection,
                                             bool AInstanceOwner)
    : m_connection(ADBXConnection), m_instanceOwner(AInstanceOwner) {
    // A null or closed connection is refused before any command exists.
    if (!m_connection || !m_connection->Connected())
        throw vk::ConnectionError(QStringLiteral("Sunucu bağlantısı açık değil"));
}

// Destroying the cached commands also releases every output they still hold.
TServerMethods1Client::~TServerMethods1Client() = default;

vk::ServerCommand* TServerMethods1Client::preparedCommand(vk::MethodId id) const {
    return m_commands[static_cast<int>(id)].get();
}

vk::ServerCommand& TServerMethods1Client::prepare(vk::MethodId id) {
    auto& cmd = m_commands[static_cast<int>(id)];
    // Created on the first call of this method through this proxy; later calls reuse it.
    if (!cmd)
        cmd = std::make_unique<vk::ServerCommand>(*m_connection, vk::methodSpec(id));
    return *cmd;
}

// Every method: set the inputs at their positions, execute, read the out-parameters at theirs,
// then the result from the position after the last parameter.
#define VK_PROXY_BIND(dir, type, pname) vk::wire::T_##type::bind##dir(vk_cmd, vk_pos++, pname);
#define VK_PROXY_FETCH(dir, type, pname) vk::wire::T_##type::fetch##dir(vk_cmd, vk_pos++, pname);
// The fetch pass restarts at position 0 so each parameter reads the same position it was bound at;
// afterwards vk_pos equals the parameter count, which is the result position.
#define VK_METHOD(name, res, ...)                                                                  \
    vk::wire::R_##res::Type TServerMethods1Client::name(                                           \
        VK_PP_MAP_LIST(VK_PROXY_PARAM, __VA_ARGS__)) {                                             \
        vk::ServerCommand& vk_cmd = prepare(vk::MethodId::name);                                   \
        int vk_pos = 0;                                                                            \
        VK_PP_MAP(VK_PROXY_BIND, __VA_ARGS__)                                                      \
        vk_cmd.execute();                                                                          \
        vk_pos = 0;                                                                                \
        VK_PP_MAP(VK_PROXY_FETCH, __VA_ARGS__)                                                     \
        return vk::wire::R_##res::fetch(vk_cmd, vk_pos);                                           \
    }
#include "core/gateway/servermethods.def"
#undef VK_METHOD
