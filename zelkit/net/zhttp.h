#pragma once

#include <zelkit/zelkit_export.h>

#include <QIODevice>
#include <QString>
#include <QVariant>
#include <memory>

#include <zelkit/frame/component.h>

namespace zelkit {

/// Fetches one web page with a blocking HTTP GET and keeps the outcome: the page text,
/// "TIMEOUT" when no complete answer came in time, or "ERROR <number> - <description>" (among
/// them "ERROR 63 - ..." for a page larger, once decoded, than
/// platform::transferLimits().pageBytes).
///
/// Threads: may be made and used in another thread, one thread at a time. GetHTML, GetHTMLBasic
/// and WriteHTML (which writes `device` from the calling thread)
/// block the calling thread until the answer or the time limit without running its event loop: a
/// window that fetches in the GUI thread does not repaint meanwhile, so a host fetches in a worker
/// thread to keep it live.
class ZELKIT_EXPORT zHTTP : public Component {
  public:
    zHTTP();
    ~zHTTP() override;

    /// When True, GetHTML sends http:// requests through its proxy argument.
    bool UseProxy() const;
    void setUseProxy(bool useProxy);  ///< Sets UseProxy().

    /// GetHTML with `sOptHeaders` as the user agent and default values for the other headers;
    /// does nothing for an empty address.
    void GetHTMLBasic(const QString& sUrl, const QString& sOptProxy, const QString& sOptHeaders);
    /// The outcome of the last GetHTML, as a string (after WriteHTML: "" or why it failed).
    QVariant RetrievedHTML() const;
    /// Fetches the page; each empty header value is replaced by its default, and "Content-Opt"
    /// is sent only when given.
    void GetHTML(const QString& sUrl, const QString& sOptProxy, const QString& sOptHeader_UserAgent,
                 const QString& sOptHeader_Accept, const QString& sOptHeader_Language,
                 const QString& sOptHeader_Charset, const QString& sOptHeader_ContentOpt);

    /// Fetches the page as GetHTML does and writes its text to `device` in the file code page
    /// (platform::fileCodePage()) instead of keeping it: the bytes RetrievedHTML() after GetHTML
    /// gives in that code page, without holding the page as text (a UTF-8 page written as UTF-8
    /// goes out as its bytes arrive). A file (a QFileDevice that is not sequential, standard
    /// output redirected to a file among them) is written from where it stands as the page
    /// arrives; any other device gets the page in one write once it is complete. True when
    /// the page was written, with RetrievedHTML() empty. Otherwise RetrievedHTML() gives
    /// "TIMEOUT" or "ERROR <number> - <description>" as after GetHTML ("ERROR 23 - ..." when
    /// the device could not take it; the device's own error says why), and the device holds
    /// none of the page: a file is cut back to where it stood. With `refuseErrorStatus`, an
    /// answer with an HTTP status of 400 or more is not written either and gives
    /// "ERROR 22 - ...", as curl --fail has it.
    bool WriteHTML(QIODevice& device, const QString& sUrl, const QString& sOptProxy,
                   const QString& sOptHeader_UserAgent, const QString& sOptHeader_Accept,
                   const QString& sOptHeader_Language, const QString& sOptHeader_Charset,
                   const QString& sOptHeader_ContentOpt, bool refuseErrorStatus = false);

    void InitProperties() override;

    /// How long GetHTML waits for the whole answer before giving "TIMEOUT", in milliseconds
    /// (20 seconds unless changed; not persisted).
    int WaitLimitMs() const;
    void setWaitLimitMs(int ms);  ///< Sets WaitLimitMs().

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
