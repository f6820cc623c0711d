#include "core/gateway/connect.h"

#include "core/dialogs.h"
#include "core/foreground.h"
#include "core/gateway/connection.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {

std::function<void(int)> g_retryWait;

constexpr int kConnectAttempts = 11;
constexpr int kConnectPauseMs = 500;
// Each attempt may take this long to connect, so that a server that drops packets is given up
// within 20 s in all, not the 60 s that eleven full connect time-outs would take.
constexpr int kAttemptConnectTimeoutMs = 1200;
static_assert(kConnectAttempts * (kAttemptConnectTimeoutMs + kConnectPauseMs) < 20000);

} // namespace

namespace vk {

std::function<void(int)> setRetryWait(std::function<void(int)> wait) {
    return std::exchange(g_retryWait, std::move(wait));
}

} // namespace vk

bool EnsureConnected(vk::ServerConnection& connection, int showMessage) {
    if (connection.Connected())
        connection.Close();
    const int configured = connection.connectTimeoutMs();
    connection.setConnectTimeoutMs(std::min(configured, kAttemptConnectTimeoutMs));
    vk::runBlocking([&connection] {
        for (int failures = 0; failures < kConnectAttempts;) {
            try {
                connection.Open();
                break;
            } catch (const std::exception&) {
                connection.Close();
                if (g_retryWait)
                    g_retryWait(kConnectPauseMs);
                else
                    QThread::msleep(kConnectPauseMs);
                ++failures;
            }
        }
    });
    connection.setConnectTimeoutMs(configured);
    if (!connection.Connected() && showMessage == 1)
        ShowDialog(vk::kConnectionFailedMessage, vk::DialogKind::Error, vk::DialogButton::OK,
                   vk::DialogButton::OK);
    return connection.Connected();
}
