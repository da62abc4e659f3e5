#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWebEnginePage;

namespace zelkit::webengine {

// Holds a page to the library's page limit (platform::transferLimits().pageBytes), as the lite
// engine holds its transfers: Chromium tells nothing of the bytes a page has received, so while
// a navigation loads, the page is asked every few milliseconds how much its document holds
// (its text and markup, in characters), and a document past the limit stops the load.
// Chromium's parser keeps up with the network, so the document is what came; a page shown by
// Chromium's own viewers (an image, a video) builds no such document and is held by the
// engine's time limit only.
class PageSizeWatch {
  public:
    // `tooLarge` is called once, with the limit, when the watched navigation passes it.
    PageSizeWatch(QWebEnginePage* page, QObject* context, std::function<void(qint64)> tooLarge);
    ~PageSizeWatch();
    PageSizeWatch(const PageSizeWatch&) = delete;
    PageSizeWatch& operator=(const PageSizeWatch&) = delete;

    // Watches a new navigation (the one before is no longer watched).
    void start();
    void stop();

  private:
    void ask(int round);
    QWebEnginePage* page_;
    QObject* context_;
    std::function<void(qint64)> tooLarge_;
    int round_ = 0;  // the navigation watched; 0 none
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// The reason the engine's error page gives for a page past the limit: lite's, for the same
// limit ("curl error 63: Maximum file size exceeded: ...").
QString tooLargeReason(qint64 limit);

}  // namespace zelkit::webengine
