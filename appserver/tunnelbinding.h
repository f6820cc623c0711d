#pragma once

// The REST form of the callback tunnels: the requests of class DSAdmin on the method port.
//   GET DSAdmin/ConsumeClientChannel/<channel>/<managerId>/<callbackId>/<channels>/<token>/<answer>
//        with a channel: registers and answers {"created":true}; without one: polls.
//   ...  DSAdmin/ConsumeClientChannelTimeout/... the same with a wait in seconds before <answer>.
//   GET  DSAdmin/CloseClientChannel/<managerId>/<token>
//   POST DSAdmin/BroadcastToChannel/<channel> with the message as the body (loopback only).

#include "callbacks.h"
#include "restbinding.h"

#include <string>

namespace vk::server {

// True when the target is a request of class DSAdmin.
bool isTunnelRequest(const std::string& target);

RestOutcome handleTunnelCall(CallbackTunnels& tunnels, const std::string& httpMethod,
                             const std::string& target, const std::string& body,
                             const QString& peer);

// Whether the address is the machine's own (127.0.0.0/8, ::1, or those mapped to IPv6).
bool isLoopbackAddress(const QString& address);

} // namespace vk::server
