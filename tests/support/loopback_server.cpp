#include "support/loopback_server.h"

namespace zktest {

LoopbackServer::LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), false) {}

LoopbackServer::LoopbackServer(const QString& certificateFile, const QString& keyFile)
    : LoopbackServer(std::make_unique<httplib::SSLServer>(certificateFile.toUtf8().constData(),
                                                          keyFile.toUtf8().constData()),
                     true) {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> impl, bool tls)
    : server_(std::move(impl)), server(*server_), tls_(tls) {
    if (!server.is_valid()) return;  // a TLS server whose files did not load: port() stays 0
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // Until the loop runs, stop() would not reach it; binding already listens, so nothing sent
    // meanwhile is lost.
    while (!server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    server.stop();
    if (thread_.joinable()) thread_.join();
}

QString LoopbackServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_)
        .arg(path);
}

}  // namespace zktest
