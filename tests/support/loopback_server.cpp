#include "support/loopback_server.h"

namespace zktest {

LoopbackServer::LoopbackServer() {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // Until the loop runs, stop() would not reach it; binding already listens, so nothing sent
    // meanwhile is lost.
    while (!server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    server.stop();
    thread_.join();
}

QString LoopbackServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

}  // namespace zktest
