#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include <zelkit/frame/component.h>
#include <zelkit/frame/event.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>

namespace zelkit {

/// Small utilities for hosts and for the other controls: a pause that keeps the window alive,
/// a page fetch with retries, a download, list and text operations, a log appender, file tests,
/// a random number, starting a program and the network adapter's hardware address.
///
/// Threads: any thread, one thread at a time. TimedPause runs the calling thread's event loop for
/// the whole pause. GetHTML and DownloadPage block without running it (GetHTML also waits about a
/// quarter of a second, on the pause scale, around each attempt). zDoEvents runs pending events;
/// RemoveDuplicates lets them run now and then on a long list.
class ZELKIT_EXPORT zTools : public Component {
  public:
    zTools();
    ~zTools() override;

    /// Lets pending window events run ten times.
    void zDoEvents();
    /// The file's size as decimal text, wrapped to signed 32 bits ("-1" when it does not exist,
    /// "0" for an empty path).
    QString GetFileSize(QString& FilePath);
    /// Does nothing.
    void LogToClipboard(bool blnClearEverything, const QString& sMessage);
    /// Each character through Windows-1252; upper case at the start and after a space, else lower.
    QVariant FirstCharWordCapital(const QString& strSentence);
    /// Removes later items equal to an earlier one (ignoring case and surrounding blanks).
    void RemoveDuplicates(ListModel& lstBox);
    /// Puts the items in a random order (more than 32767 items raise the overflow error).
    void RandomizeList(ListModel& lstBox);
    /// Downloads the address to the file; failures are silent and never leave a partial file.
    void DownloadPage(const QString& sUrlLocation, const QString& sFileNameDestination);
    /// Drops spaces and puts Extension before every carriage return; `who` gets the result and
    /// the lower-cased result is returned.
    QString WordsToDomains(QVariant& who, QVariant& Extension);
    /// The page at sUrl, tried up to three times; "" when every attempt failed.
    QString GetHTML(const QString& sUrl);
    /// The first non-loopback interface's hardware address as "00-1A-2B-3C-4D-5E"
    /// ("00-00-00-00-00-00" when there is none).
    QString GetMACAddress();
    /// Appends the non-empty pieces of sText to the list (only those containing the filter).
    void SplitLineToListBox(const QString& sText, const QString& sDelimiter, ListModel& lstListBox,
                            const QString& sExcludeIfDoesNotContain);
    /// Waits until the clock, in whole seconds, has moved on by secs, letting events run.
    QVariant TimedPause(int32_t secs);
    /// True when a file (or, with IsFolder, also a folder) matches the name; "*" and "?" match.
    bool PathExists(const QString& Pathname, bool IsFolder = false);
    /// Appends sMessage and CR LF to the text box.
    void LogToTextbox(const QString& sMessage, TextModel& txtBx);
    /// A random number from 0 to intMax - 1.
    int16_t GetRandomNumber(int16_t intMax);
    /// Starts the program (with the file as its last argument) and returns at once.
    QVariant LaunchApp(QString& sAppName, QString& sOptionalFilename);
    /// The number of words (runs of letters, digits, "." and "'").
    int32_t CountWords(QString& Text);

    /// Limits of each GetHTML attempt, in milliseconds (defaults 15 s to connect, 60 s in all).
    void setFetchTimeLimits(long connectMs, long totalMs);

    /// Declared for hosts; never raised.
    Event<QString> GetHtmlv2Error;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace zelkit
