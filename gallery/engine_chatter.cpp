#include "engine_chatter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

namespace gallery {

namespace {

QtMessageHandler previous = nullptr;

// Notes Qt WebEngine prints on every start without a GPU or as root; none is an error of ours.
bool isEngineChatter(const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category).startsWith("qt.webengine")) return true;
    static const char* const notes[] = {
        "Sandboxing disabled by user.",
        "No suitable graphics backend found",
    };
    for (const char* note : notes)
        if (message.startsWith(QLatin1String(note))) return true;
    return false;
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg && type != QtCriticalMsg && isEngineChatter(context, message)) return;
    previous(type, context, message);
}

}  // namespace

void quietenEngineChatter() {
    // Chromium's own log goes to stderr too: only its fatal messages.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    // Qt WebEngine shares OpenGL contexts with the application; said before the application
    // object exists, it does not warn of a late start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    previous = qInstallMessageHandler(filter);
}

}  // namespace gallery
