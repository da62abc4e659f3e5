#pragma once

#include <zelkit/zelkit_export.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <zelkit/frame/event.h>

class QWidget;

namespace zelkit::platform {

/// The identity of a browser or of one of its frames, as completions report it. A completion
/// whose object equals Browser::Object() is the top-level document's.
using BrowserObject = const void*;

/// What a form filler reads of one element of a form.
///
/// Threads: a plain value, free to copy between threads.
struct BrowserFormControl {
    int element = -1;  ///< its All index
    QString name;      ///< its name attribute, "" when absent
    QString value;     ///< its current value, as BrowserDocument::value reads it
    QString type;      ///< its type, as BrowserDocument::type reads it
};

/// The document loaded in a browser. Elements are addressed by their index in the All
/// collection (every element in tree order, 0 being the root element). Indexes out of range
/// raise the subscript-out-of-range error; a member an element does not have raises the
/// invalid-argument error.
///
/// Threads: used in the thread of the browser that gave it. A webengine document reads and writes
/// the page through script calls, each running the event loop until Chromium answers; a lite
/// document is in memory and nothing blocks.
class ZELKIT_EXPORT BrowserDocument {
  public:
    virtual ~BrowserDocument() = default;

    /// documentElement.innerHTML: the markup inside the root element as the engine serialises it.
    virtual QString innerHTML() = 0;

    /// The number of elements in the All collection.
    virtual int allLength() = 0;
    /// The All index of the first element whose name attribute is `name`, else of the first
    /// whose id is `name`; -1 when none.
    virtual int allByName(const QString& name) = 0;

    /// The number of links (a and area elements with an href attribute).
    virtual int linksLength() = 0;
    /// The All index of link `i` (from 0, in tree order).
    virtual int link(int i) = 0;

    /// The number of forms of the page.
    virtual int formsLength() = 0;
    /// The number of elements of form `form` (from 0): its listed controls.
    virtual int formLength(int form) = 0;
    /// The All index of element `i` (from 0, in tree order) of form `form`.
    virtual int formElement(int form, int i) = 0;

    // Members of the element at All index `e`.

    /// The element's tag name, upper case for HTML elements.
    virtual QString tagName(int e) = 0;
    /// The element's name attribute, "" when absent.
    virtual QString name(int e) = 0;
    /// The element's current value as a script reads it, "" when none.
    virtual QString value(int e) = 0;
    /// Sets the element's value as a script would; a file field can only be cleared (another
    /// value raises the invalid-argument error).
    virtual void setValue(int e, const QString& value) = 0;
    /// The element's type: "text", "submit", "select-one", ...; "" when none.
    virtual QString type(int e) = 0;
    /// A link's absolute address ("" without an href attribute).
    virtual QString href(int e) = 0;
    /// Whether a check box or radio button is checked (false for any other element).
    virtual bool checked(int e) = 0;
    /// Clicks the element as a user would: links navigate, submit controls submit their form,
    /// check boxes and radio buttons toggle.
    virtual void click(int e) = 0;

    // Drop-down lists: these raise the invalid-argument error on an element that is not a list.

    /// The number of entries of the list `e`.
    virtual int optionsLength(int e) = 0;
    /// The text of entry `i` (from 0) of the list `e`.
    virtual QString optionText(int e, int i) = 0;
    /// Whether entry `i` (from 0) of the list `e` is selected.
    virtual bool optionSelected(int e, int i) = 0;
    /// Selects or deselects entry `i` (from 0) of the list `e`.
    virtual void setOptionSelected(int e, int i, bool selected) = 0;

    // Whole passes over the page in one call, for engines that reach the page through scripts;
    // the defaults call the members above.

    /// The tag name (as tagName) and name of every element of All, in order.
    virtual std::vector<std::pair<QString, QString>> tagNamesAndNames();
    /// The elements of form `form` (as formElement) with their name, value and type.
    virtual std::vector<BrowserFormControl> formControls(int form);
    /// The address of every link (as href), in order.
    virtual QStringList linkAddresses();
    /// The name and value (as name and value) of every element of All after the root whose tag
    /// name is INPUT, SELECT, TEXTAREA or FILE, in order.
    virtual std::vector<std::pair<QString, QString>> fieldNamesAndValues();
    /// Sets several values (All index, value) in order, as setValue; stops at the first that
    /// fails, raising its error, `done` being how many were set before it.
    virtual void setValues(const std::vector<std::pair<int, QString>>& values, size_t& done);
};

/// One element of a document, for readable call sites: `BrowserElement(doc, 3).Name()`.
///
/// Threads: as its BrowserDocument: the browser's thread, a webengine element's calls running the
/// event loop until Chromium answers.
class ZELKIT_EXPORT BrowserElement {
  public:
    /// The element at All index `index` of `doc`; the index is checked on each use.
    BrowserElement(std::shared_ptr<BrowserDocument> doc, int index)
        : doc_(std::move(doc)), index_(index) {}
    /// The element's All index.
    int index() const { return index_; }
    /// BrowserDocument::tagName.
    QString tagName() const { return doc_->tagName(index_); }
    /// BrowserDocument::name.
    QString Name() const { return doc_->name(index_); }
    /// BrowserDocument::value.
    QString Value() const { return doc_->value(index_); }
    /// BrowserDocument::setValue.
    void setValue(const QString& v) const { doc_->setValue(index_, v); }
    /// BrowserDocument::type.
    QString Type() const { return doc_->type(index_); }
    /// BrowserDocument::href.
    QString href() const { return doc_->href(index_); }
    /// BrowserDocument::click.
    void Click() const { doc_->click(index_); }
    /// BrowserDocument::optionsLength.
    int length() const { return doc_->optionsLength(index_); }
    /// BrowserDocument::optionText.
    QString optionText(int i) const { return doc_->optionText(index_, i); }
    /// BrowserDocument::setOptionSelected.
    void setOptionSelected(int i, bool s) const { doc_->setOptionSelected(index_, i, s); }

  private:
    std::shared_ptr<BrowserDocument> doc_;
    int index_;
};

/// An embedded web browser. Navigation is asynchronous: Navigate2 returns at once and the page
/// completes while the caller lets pending events run (platform::yieldEvents, in
/// <zelkit/platform/yield.h>); completions and new-window requests arrive as events then.
///
/// Threads: a browser belongs to the thread that made it, whose event loop loads its pages: the GUI
/// thread for the webengine engine, as Qt WebEngine requires; the lite engine needs only its
/// thread's event loop. Nothing but the webengine engine's reads of the page blocks.
class ZELKIT_EXPORT Browser {
  public:
    Browser();
    virtual ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    /// "lite" or "webengine".
    virtual QString engineName() const = 0;

    /// Starts loading `url`. `flags` bit 1 asks for a new window; `targetFrame` "_blank" too.
    /// `postData`, when not empty, is sent as a POST body. `headers` is a block of "Name:Value"
    /// lines (CR LF or LF between them) sent as they stand.
    virtual void Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                           const QByteArray& postData = {}, const QString& headers = {}) = 0;
    /// Stops loading; no completion follows.
    virtual void Stop() = 0;
    /// True while a navigation is loading.
    virtual bool Busy() = 0;
    /// The current address ("" before the first navigation).
    virtual QString LocationURL() = 0;
    /// When true the browser shows none of its own dialogs.
    virtual bool Silent() const { return silent_; }
    virtual void setSilent(bool silent) { silent_ = silent; }  ///< Sets Silent().
    /// Whether pages may run scripts (on by default). The webengine engine runs them or not;
    /// lite never runs any, but builds the document as a browser with scripting on or off does
    /// (`noscript` content). Takes effect from the next navigation.
    bool javaScriptEnabled() const { return javaScriptEnabled_; }
    /// Sets javaScriptEnabled().
    virtual void setJavaScriptEnabled(bool on) { javaScriptEnabled_ = on; }
    /// The browser's own automation object, compared with the object of completions.
    BrowserObject Object() const { return this; }
    /// The current document; nullptr before the first page.
    virtual std::shared_ptr<BrowserDocument> Document() = 0;
    /// The surface that shows the page, created on first call (nullptr when the engine has none).
    virtual QWidget* view(QWidget* parent) = 0;

    /// The time a navigation may take before the engine gives up on it, in milliseconds
    /// (default 30000); read when a navigation starts.
    int timeLimitMs() const { return timeLimitMs_; }
    void setTimeLimitMs(int ms) { timeLimitMs_ = ms; }  ///< Sets timeLimitMs().

    /// Raised when a document finishes: frames first (with their own object), then the
    /// top-level document (with Object()). A failed navigation completes with the engine's
    /// error page (platform/browser_error_page_p.h).
    Event<BrowserObject, const QString&> DocumentComplete;
    /// Raised before a new window would open (a pop-up, a link or form with a new-window
    /// target), with its address. Setting `cancel` refuses it; otherwise the address is loaded
    /// in this browser.
    Event<const QString&, bool&> NewWindow2;

  private:
    bool silent_ = false;
    bool javaScriptEnabled_ = true;
    int timeLimitMs_ = 30'000;
};

/// An address as the engines read it: one typed without a scheme ("www.example.com") is a web
/// address and gets "http://"; about: and javascript: addresses, and any with "://", stay as
/// they are.
ZELKIT_EXPORT QString withWebScheme(const QString& url);

/// Whether some browser of this process is loading a page now (Busy), for a host or a test that
/// waits on every browser at once, such as one a command made for itself.
ZELKIT_EXPORT bool anyBrowserBusy();

/// The engines this build offers.
ZELKIT_EXPORT QStringList browserEngines();
/// A new browser of the named engine; an unknown or unavailable engine raises the
/// invalid-argument error with the reason.
ZELKIT_EXPORT std::unique_ptr<Browser> createBrowser(
    const QString& engine = QStringLiteral("lite"));
/// Whether the webengine engine can run in this process; `reason` says why not (also when its
/// library cannot be loaded, or this build has none).
ZELKIT_EXPORT bool webEngineUsable(QString* reason = nullptr);
/// Loads the library of an engine now, when it is not loaded yet. The webengine engine lives in
/// libzelkit_webengine, which createBrowser loads the first time it is asked for: from the
/// folder libzelkit was loaded from, else through the loader's own search path (run path,
/// LD_LIBRARY_PATH, system folders), never from the current folder. Qt WebEngine wants to be
/// loaded before the QApplication is created: a host that will use the webengine engine calls
/// this first. False with the reason (the file looked for and the loader's error).
ZELKIT_EXPORT bool loadBrowserEngine(const QString& engine, QString* reason = nullptr);

// How an engine library offers its engine to createBrowser: it registers it when it is loaded
// (a program that links the library loads it at start).

/// Makes a new browser of a registered engine.
using BrowserMaker = std::function<std::unique_ptr<Browser>()>;
/// Whether a registered engine can run in this process; sets `reason` (when not null) if not.
using BrowserUsable = std::function<bool(QString* reason)>;
/// Registers the engine `name` for createBrowser and browserEngines; a name already registered
/// keeps its first registration.
ZELKIT_EXPORT void registerBrowserEngine(const QString& name, BrowserMaker make,
                                         BrowserUsable usable);

}  // namespace zelkit::platform
